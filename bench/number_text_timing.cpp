// The three number-text ratios of number_text_bench without the benchmark library, for a build
// that has none (the arm64 one, run under qemu-user, where only the ratios mean anything): the
// same value sets, each operation timed over the whole set, the median of fifteen repetitions.
// Prints the ratios and appends them, one tab-separated row each, to the file that
// TALMERON_BENCH_ROWS names. Figures only: the run always succeeds.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/runtime_failure.hpp"
#include "number/number_text.hpp"
#include "number_text_sets.hpp"

namespace talmeron {
namespace {

// Kept where the optimiser cannot drop the work that produced it.
volatile std::uint64_t sink = 0;

void keep(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    sink = sink + bits;
}

// Nanoseconds per value of passes over the set, about 80,000 values in all, long enough to time.
template <typename Operation>
double per_value(std::size_t count, Operation operation) {
    const std::size_t passes = std::max<std::size_t>(1, 81920 / count);
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < count; ++i) {
            operation(i);
        }
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / (static_cast<double>(passes) * static_cast<double>(count));
}

struct Figures {
    double format_free, format_picture, parse_number, to_chars, from_chars;
};

Figures measure_once(const InputSet& set) {
    const std::size_t count = set.values.size();
    Figures f{};
    f.format_free = per_value(count, [&set](std::size_t i) {
        sink = sink + static_cast<unsigned char>(format_free(set.values[i]).view()[1]);
    });
    f.format_picture = per_value(count, [&set](std::size_t i) {
        sink = sink + format_picture("###.##", set.values[i]).size();
    });
    f.to_chars = per_value(count, [&set](std::size_t i) {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, set.values[i],
                                          std::chars_format::scientific, 15);
        sink = sink + static_cast<unsigned char>(text[1]) + (result.ptr - text);
    });
    f.parse_number =
        per_value(count, [&set](std::size_t i) { keep(parse_number(set.free_texts[i])); });
    f.from_chars = per_value(count, [&set](std::size_t i) {
        const std::string& text = set.library_texts[i];
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        keep(value);
    });
    return f;
}

// The median of fifteen repetitions of each, every repetition timing all five one after the
// other, so that a change of load in the middle of the run meets ours and theirs alike.
Figures measure(const InputSet& set) {
    constexpr int repetitions = 15;
    std::vector<Figures> runs;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
        runs.push_back(measure_once(set));
    }
    const auto median = [&runs](double Figures::*figure) {
        std::vector<double> times;
        for (const Figures& run : runs) {
            times.push_back(run.*figure);
        }
        std::nth_element(times.begin(), times.begin() + repetitions / 2, times.end());
        return times[repetitions / 2];
    };
    return {median(&Figures::format_free), median(&Figures::format_picture),
            median(&Figures::parse_number), median(&Figures::to_chars),
            median(&Figures::from_chars)};
}

} // namespace
} // namespace talmeron

int main(int argc, char** argv) {
    using namespace talmeron;
    const char* platform = argc > 1 ? argv[1] : "this build";
    std::string rows;
    for (const InputSet& set : {random_set(), navigator_set()}) {
        const Figures f = measure(set);
        const struct {
            const char* ours;
            double ours_ns;
            const char* theirs;
            double theirs_ns;
        } ratios[] = {
            {"format_free", f.format_free, "std::to_chars", f.to_chars},
            {"format_picture", f.format_picture, "std::to_chars", f.to_chars},
            {"parse_number", f.parse_number, "std::from_chars", f.from_chars},
        };
        for (const auto& r : ratios) {
            const double ratio = r.ours_ns / r.theirs_ns;
            char row[256];
            std::snprintf(
                row, sizeof row, "%s against %s, %s values, %s\t%.2fx\tat most 1.0x\t%s\n", r.ours,
                r.theirs, set.name.c_str(), platform, ratio, ratio <= 1.0 ? "met" : "missed");
            std::fputs(row, stdout);
            rows += row;
        }
    }
    if (const char* path = std::getenv("TALMERON_BENCH_ROWS")) {
        std::ofstream(path, std::ios::app) << rows;
    }
    return 0;
}
