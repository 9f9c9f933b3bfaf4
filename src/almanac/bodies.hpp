// The bodies the almanac knows: the Sun, the Moon, the four navigational planets and the
// catalogue's stars, found by name or number as a navigator types them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace talmeron {

enum class BodyKind { sun, moon, venus, mars, jupiter, saturn, star };

struct Body {
    BodyKind kind;
    std::string_view name;
    int star = -1; // index into star_catalogue for a star
};

// Every body, the Sun, the Moon and the planets first, then the stars in the catalogue's order.
std::span<const Body> all_bodies();

struct BodyLookup {
    std::optional<Body> body;
    std::vector<std::string_view> candidates; // the names an ambiguous text fits
};

// A body by its name in any case, spaces and apostrophes aside, by an unambiguous start of it,
// or by a star's number; an exact name wins over a longer one it begins ("Deneb", "Denebola").
BodyLookup find_body(std::string_view text);

bool is_star(const Body& body);

} // namespace talmeron
