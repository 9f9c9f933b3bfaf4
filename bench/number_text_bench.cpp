// The number texts against the C and C++ libraries' conversions, on the same values side by side,
// followed by the ratios of their times per value and whether each meets its goal. Figures only:
// the run always succeeds.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/runtime_failure.hpp"
#include "number/number_text.hpp"
#include "number_text_sets.hpp"

namespace talmeron {
namespace {

// Values processed by each benchmark in one iteration, by benchmark name.
std::map<std::string, std::size_t>& values_per_iteration() {
    static std::map<std::string, std::size_t> counts;
    return counts;
}

template <typename Operation>
void add(const std::string& operation, const InputSet& set, Operation operation_on_index) {
    const std::string name = operation + "/" + set.name;
    const std::size_t count = set.values.size();
    values_per_iteration()[name] = count;
    benchmark::RegisterBenchmark(
        name.c_str(), [count, operation_on_index](benchmark::State& state) {
            for (auto _ : state) {
                for (std::size_t i = 0; i < count; ++i) {
                    operation_on_index(i);
                }
            }
            state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                                    static_cast<std::int64_t>(count));
        });
}

void register_set(const InputSet& set) {
    const std::vector<double>& values = set.values;
    const std::vector<std::string>& free_texts = set.free_texts;
    const std::vector<std::string>& library_texts = set.library_texts;

    add("decimal_form", set,
        [&values](std::size_t i) { benchmark::DoNotOptimize(decimal_form(values[i])); });
    add("format_free", set,
        [&values](std::size_t i) { benchmark::DoNotOptimize(format_free(values[i])); });
    add("format_picture", set, [&values](std::size_t i) {
        benchmark::DoNotOptimize(format_picture("###.##", values[i]));
    });
    add("snprintf_15e", set, [&values](std::size_t i) {
        char text[32];
        benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.15e", values[i]));
        benchmark::DoNotOptimize(text);
    });
    add("snprintf_16Le", set, [&values](std::size_t i) {
        char text[40];
        benchmark::DoNotOptimize(
            std::snprintf(text, sizeof text, "%.16Le", static_cast<long double>(values[i])));
        benchmark::DoNotOptimize(text);
    });
    add("to_chars", set, [&values](std::size_t i) {
        char text[32];
        const auto result =
            std::to_chars(text, text + sizeof text, values[i], std::chars_format::scientific, 15);
        benchmark::DoNotOptimize(result.ptr);
        benchmark::DoNotOptimize(text);
    });
    add("parse_number", set,
        [&free_texts](std::size_t i) { benchmark::DoNotOptimize(parse_number(free_texts[i])); });
    add("strtod", set, [&library_texts](std::size_t i) {
        benchmark::DoNotOptimize(std::strtod(library_texts[i].c_str(), nullptr));
    });
    add("from_chars", set, [&library_texts](std::size_t i) {
        const std::string& text = library_texts[i];
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(result.ptr);
        benchmark::DoNotOptimize(value);
    });
}

// The console report as usual, and beside it the CPU time per value of every benchmark: the
// median of its repetitions, or the average of its runs when there are no aggregates.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            const auto count = values_per_iteration().find(name);
            if (run.error_occurred || count == values_per_iteration().end()) {
                continue;
            }
            const double per_value = run.GetAdjustedCPUTime() /
                                     benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9 /
                                     static_cast<double>(count->second);
            Times& times = times_[name];
            if (run.run_type == Run::RT_Iteration) {
                times.run_sum += per_value;
                ++times.runs;
            } else if (run.aggregate_name == "median" && run.aggregate_unit == benchmark::kTime) {
                times.median = per_value;
            }
        }
    }

    // Nanoseconds per value, or a negative number when the benchmark did not run.
    double per_value(const std::string& name) const {
        const auto times = times_.find(name);
        if (times == times_.end()) {
            return -1;
        }
        return times->second.median > 0 ? times->second.median
                                        : times->second.run_sum / times->second.runs;
    }

private:
    struct Times {
        double run_sum = 0;
        int runs = 0;
        double median = -1;
    };
    std::map<std::string, Times> times_;
};

struct Goal {
    const char* ours;
    const char* theirs;
    const char* theirs_label;
    double most_time; // our time over theirs
    const char* wording;
};

// The formatters against the sixteen significant digits of the libraries (the work of both is
// the sixteen-digit form), the parse against the shortest text that reads back.
constexpr Goal goals[] = {
    {"format_free", "to_chars", "std::to_chars", 1.0, "at most 1.0x"},
    {"format_picture", "to_chars", "std::to_chars", 1.0, "at most 1.0x"},
    {"parse_number", "from_chars", "std::from_chars", 1.0, "at most 1.0x"},
    {"format_free", "snprintf_15e", "snprintf(\"%.15e\")", 0.2, "at least 5x faster (<= 0.2x)"},
    {"parse_number", "strtod", "strtod", 1 / 3.0, "at least 3x faster (<= 0.33x)"},
};

// The ratios also go, one tab-separated row each, to the file that TALMERON_BENCH_ROWS names, for
// the terminal benchmark to show in the one table of `make bench`.
void print_ratios(const CollectingReporter& reporter, const std::vector<std::string>& set_names) {
    std::ostringstream rows;
    std::ostringstream table;
    table << std::fixed << std::setprecision(2);
    table << "\nTimes per value (CPU, median of the repetitions) and our time over theirs.\n\n";
    table << std::left << std::setw(10) << "set" << std::setw(16) << "ours" << std::setw(20)
          << "against" << std::right << std::setw(10) << "ours ns" << std::setw(12) << "theirs ns"
          << std::setw(8) << "ratio"
          << "  " << std::left << std::setw(30) << "goal"
          << "result\n";
    for (const std::string& set_name : set_names) {
        for (const Goal& goal : goals) {
            const double ours = reporter.per_value(std::string(goal.ours) + "/" + set_name);
            const double theirs = reporter.per_value(std::string(goal.theirs) + "/" + set_name);
            table << std::left << std::setw(10) << set_name << std::setw(16) << goal.ours
                  << std::setw(20) << goal.theirs_label << std::right;
            if (ours <= 0 || theirs <= 0) {
                table << std::setw(30) << ""
                      << "  " << std::left << std::setw(30) << goal.wording << "not run\n";
                continue;
            }
            const double ratio = ours / theirs;
            const char* result = ratio <= goal.most_time ? "met" : "missed";
            table << std::setw(10) << ours << std::setw(12) << theirs << std::setw(7) << ratio
                  << "x"
                  << "  " << std::left << std::setw(30) << goal.wording << result << '\n';
            rows << goal.ours << " against " << goal.theirs_label << ", " << set_name << " values\t"
                 << std::fixed << std::setprecision(2) << ratio << "x (" << ours << " ns against "
                 << theirs << " ns)\t" << goal.wording << '\t' << result << '\n';
        }
    }
    std::cout << table.str() << std::flush;
    if (const char* path = std::getenv("TALMERON_BENCH_ROWS")) {
        std::ofstream(path) << rows.str();
    }
}

} // namespace
} // namespace talmeron

int main(int argc, char** argv) {
    using namespace talmeron;
    // Fifteen repetitions in random order across the benchmarks, their aggregates alone, unless
    // the command line says otherwise: run one after the other, ours and theirs would meet
    // different loads on a busy machine, and the ratio would move with the load.
    std::vector<char*> arguments(argv, argv + argc);
    auto given = [&arguments](std::string_view flag) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [flag](const char* a) { return std::string_view(a).starts_with(flag); });
    };
    std::string repetitions = "--benchmark_repetitions=15";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions")) {
        arguments.push_back(repetitions.data());
        if (!given("--benchmark_report_aggregates_only")) {
            arguments.push_back(aggregates.data());
        }
    }
    if (!given("--benchmark_enable_random_interleaving")) {
        arguments.push_back(interleaving.data());
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    const InputSet sets[] = {random_set(), navigator_set()};
    for (const InputSet& set : sets) {
        register_set(set);
    }
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_ratios(reporter, {sets[0].name, sets[1].name});
    benchmark::Shutdown();
    return 0;
}
