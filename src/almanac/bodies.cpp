/*
 * Builds one table of bodies, six of the solar system followed by the catalogue's stars, and
 * searches it for what a user typed. The table is filled once during static initialization, and
 * each star entry keeps its catalogue index, through which its number is read. A text that is
 * wholly an integer is matched against star numbers only; anything else is compared by folded
 * name.
 */
#include "almanac/bodies.hpp"

#include <array>
#include <cctype>
#include <charconv>

#include "almanac/star_catalogue.hpp"

namespace talmeron {

namespace {

constexpr std::size_t solar_system_count = 6;

std::array<Body, solar_system_count + star_count> make_bodies() {
    std::array<Body, solar_system_count + star_count> bodies{{
        {BodyKind::sun, "Sun"},
        {BodyKind::moon, "Moon"},
        {BodyKind::venus, "Venus"},
        {BodyKind::mars, "Mars"},
        {BodyKind::jupiter, "Jupiter"},
        {BodyKind::saturn, "Saturn"},
    }};
    for (std::size_t i = 0; i < star_count; ++i) {
        bodies[solar_system_count + i] = {BodyKind::star, star_catalogue[i].name,
                                          static_cast<int>(i)};
    }
    return bodies;
}

const std::array<Body, solar_system_count + star_count> bodies = make_bodies();

// Letters and digits in lower case: "Al Na'ir", "al nair" and "ALNAIR" are one name.
std::string folded(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The character functions are undefined for a negative char, so each byte is made unsigned
        // first.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) != 0) {
            out.push_back(static_cast<char>(std::tolower(u)));
        }
    }
    return out;
}

} // namespace

std::span<const Body> all_bodies() {
    return bodies;
}

bool is_star(const Body& body) {
    return body.kind == BodyKind::star;
}

BodyLookup find_body(std::string_view text) {
    BodyLookup lookup;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be consumed: "12" is a number, while "12a" goes on to the name search.
    if (error == std::errc{} && end == text.data() + text.size()) {
        for (const Body& body : bodies) {
            // The star test comes first because the other bodies hold -1, which the cast would
            // turn into a huge index.
            if (is_star(body) &&
                star_catalogue[static_cast<std::size_t>(body.star)].number == number &&
                number > 0) {
                lookup.body = body;
            }
        }
        return lookup;
    }
    const std::string wanted = folded(text);
    // An empty string begins every name, so without this a text of punctuation alone would make
    // every body a candidate.
    if (wanted.empty()) {
        return lookup;
    }
    for (const Body& body : bodies) {
        const std::string name = folded(body.name);
        if (name == wanted) {
            lookup.body = body;
            // Longer names met earlier in the table may already be listed.
            lookup.candidates.clear();
            return lookup;
        }
        if (name.starts_with(wanted)) {
            lookup.candidates.push_back(body.name);
        }
    }
    if (lookup.candidates.size() == 1) {
        // The full name equals its own entry once folded, so this second call ends at the exact
        // match.
        lookup.body = find_body(lookup.candidates.front()).body;
        lookup.candidates.clear();
    }
    return lookup;
}

} // namespace talmeron
