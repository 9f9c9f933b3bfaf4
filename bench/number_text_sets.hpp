// The value sets both number-text benchmarks time: random doubles over the whole range and the
// program's own kind, each with the texts that parse_number and the libraries read back.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/runtime_failure.hpp"
#include "number/number_text.hpp"

namespace talmeron {

// Values in each set: more than a branch predictor learns. Timed again and again over a few
// thousand texts, a recent core learns the whole sequence of branches of a reader that goes digit
// by digit, which then seems faster than on texts it meets once; this many it cannot learn.
constexpr std::size_t set_size = 65536;

struct InputSet {
    std::string name;
    std::vector<double> values;
    std::vector<std::string> free_texts; // what parse_number reads back
    // The shortest text that reads back as the value, what strtod and from_chars read.
    std::vector<std::string> library_texts;
};

// Only values whose free text reads back are kept, so that every benchmark of a set runs on the
// same values: the free text of a double just below the largest one rounds beyond the range.
inline InputSet make_set(std::string name, const std::vector<double>& candidates) {
    InputSet set{std::move(name), {}, {}, {}};
    for (double value : candidates) {
        const std::string free_text(format_free(value).view());
        try {
            parse_number(free_text);
        } catch (const RuntimeFailure&) {
            continue;
        }
        char library_text[32];
        const auto end = std::to_chars(library_text, library_text + sizeof library_text, value).ptr;
        set.values.push_back(value);
        set.free_texts.push_back(free_text);
        set.library_texts.emplace_back(library_text, end);
    }
    return set;
}

// Uniform bit patterns: every binary exponent equally likely, subnormals included.
inline InputSet random_set() {
    std::mt19937_64 generator(0x5EC7A47);
    std::vector<double> values;
    while (values.size() < set_size) {
        const std::uint64_t bits = generator();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    return make_set("random", values);
}

// The program's own kind: angles of 0 to 360 degrees and minutes of 0 to 60 with two to four
// decimals, as the dialogue reads them and the report shows them.
inline InputSet navigator_set() {
    std::mt19937_64 generator(0xA4C1E);
    std::vector<double> values;
    constexpr double units[] = {100, 1000, 10000};
    while (values.size() < set_size) {
        const double unit = units[generator() % 3];
        const double top = values.size() % 2 == 0 ? 360 : 60;
        values.push_back(static_cast<double>(generator() % static_cast<std::uint64_t>(top * unit)) /
                         unit);
    }
    return make_set("navigator", values);
}

} // namespace talmeron
