// The software extended type against the x87 in one program: a whole solver pass and the four
// functions in both, and the functions of the software type through
// __float128 instead of its own series, the other way the platform could give them. Prints a
// table (of the medians, with --benchmark_repetitions), and appends its rows to the file that
// TALMERON_BENCH_ROWS names for the one table of `make bench`. Figures only: the run always
// succeeds.
#include <quadmath.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/soft_extended.hpp"
#include "x87_bits.hpp"

namespace talmeron::working_type_bench {
// Registers the benchmarks of both working types and the __float128 variants, runs them through a
// reporter that prints them and keeps a time per item by name, then turns those times into rows of
// ratios. Names are the only link between the steps: print_figures looks up strings such as
// "sin/soft" and "sin/float128", so a renamed or filtered-out benchmark shows as "not run" instead
// of failing. Registration must come before the run, and the run before print_figures.
void register_benchmarks(const std::string& type_name);
}
namespace talmeron_soft::working_type_bench {
void register_benchmarks(const std::string& type_name);
}

namespace talmeron {
namespace {

using testing::soft_from_x87;
using testing::x87_from_soft;

// The argument widens to __float128 without loss, and the cast to long double rounds the result
// back to the x87's 64-bit significand. Both conversions are part of the time measured, as a
// caller would pay for them too.
template <__float128 (*Function)(__float128)>
SoftExtended through_float128(SoftExtended x) {
    return soft_from_x87(static_cast<long double>(Function(x87_from_soft(x))));
}

// The function is a template argument, so each instantiation gets its own captureless lambda with
// a direct call in it. The name must be one that print_figures looks up.
template <SoftExtended (*Function)(SoftExtended)>
void register_float128(const char* name) {
    benchmark::RegisterBenchmark(name, [](benchmark::State& state) {
        // The arguments of the working type's own benchmarks: degrees over degrees_per_radian.
        std::vector<SoftExtended> arguments;
        for (const double degrees :
             {0.5, 12.25, 23.0, 30.0, 40.5, 51.5, 66.56, 89.9, 117.8, 359.99}) {
            // The division is done in the software type and before the timing loop; 30 degrees
            // becomes about 0.5236.
            arguments.push_back(SoftExtended{degrees} / SoftExtended{57.295779513082323});
        }
        for (auto _ : state) {
            for (const SoftExtended x : arguments) {
                benchmark::DoNotOptimize(Function(x));
            }
        }
        // This sets the items_per_second counter that CollectingReporter reads; without it the
        // benchmark would be left out of the table. One iteration counts as ten items, one per
        // argument.
        state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                                static_cast<std::int64_t>(arguments.size()));
    });
}

// The console report as usual, and the CPU time per item of each benchmark beside it.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, their median; otherwise the one run.
        for (const Run& run : runs) {
            const auto rate = run.counters.find("items_per_second");
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Failed runs and aggregates other than the median, such as the mean and standard
            // deviation, are passed over. A rate of zero is too, since it is divided by below.
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median) ||
                rate == run.counters.end() || rate->second.value <= 0) {
                continue;
            }
            const std::string name = run.run_name.str();
            // A median replaces whatever is stored, and once one is stored a single run no longer
            // overwrites it. Without a median the latest run stands.
            if (median || medians_.count(name) == 0) {
                // The rate is per second, so 50,000,000 items per second become 1e9 / 5e7 = 20 ns.
                nanoseconds_[name] = 1e9 / rate->second.value;
            }
            if (median) {
                medians_.insert(name);
            }
        }
    }

    double per_item(const std::string& name) const {
        const auto found = nanoseconds_.find(name);
        // The -1 stands for a benchmark with no figure; print_figures tests for values of zero or
        // less before it divides or judges.
        return found == nanoseconds_.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> nanoseconds_;
    std::set<std::string> medians_;
};

// One row of the table. The fields ours and theirs hold benchmark names to look up, not times.
struct Comparison {
    std::string measure;
    std::string ours;
    std::string theirs;
    std::string theirs_label;
    double most_slow_down; // our time over theirs; 0 for no goal
    std::string wording;
};

void print_figures(const CollectingReporter& reporter) {
    std::vector<Comparison> comparisons = {
        {"solver pass, software type against the x87", "solver_pass/soft", "solver_pass/x87", "x87",
         4, "within 4x (<= 4x)"},
    };
    for (const char* what : {"sin", "cos", "tan", "atan"}) {
        comparisons.push_back({std::string(what) + ", software type against the x87",
                               std::string(what) + "/soft", std::string(what) + "/x87", "x87", 0,
                               "-"});
    }
    // Here the __float128 route takes the place of ours and the type's own series that of theirs,
    // so a ratio above 1 means the series is faster.
    for (const char* what : {"sin", "cos", "tan", "atan"}) {
        comparisons.push_back({std::string(what) + " through __float128 against the type's own",
                               std::string(what) + "/float128", std::string(what) + "/soft",
                               "its own", 0, "-"});
    }

    std::ostringstream rows;
    std::cout << std::fixed << std::setprecision(2)
              << "\nThe software extended type: times per item (CPU), ratio our time over "
                 "theirs\n\n";
    // Writes each row twice: padded for the console, and tab-separated into rows for the file. The
    // width applies only to the next item written, so it is set again for each column.
    auto row = [&](const std::string& measure, const std::string& value, const std::string& goal,
                   const std::string& result) {
        std::cout << std::left << std::setw(58) << measure << std::setw(42) << value
                  << std::setw(24) << goal << result << '\n';
        rows << measure << '\t' << value << '\t' << goal << '\t' << result << '\n';
    };
    for (const Comparison& c : comparisons) {
        const double ours = reporter.per_item(c.ours);
        const double theirs = reporter.per_item(c.theirs);
        if (ours <= 0 || theirs <= 0) {
            row(c.measure, "not run", c.wording, "-");
            continue;
        }
        std::ostringstream value;
        // With 300 ns against 100 ns this gives "3.00x (300.00 ns against 100.00 ns)", which meets
        // a goal of 4.
        value << std::fixed << std::setprecision(2) << ours / theirs << "x (" << ours
              << " ns against " << theirs << " ns)";
        const std::string result =
            c.most_slow_down <= 0 ? "-" : (ours / theirs <= c.most_slow_down ? "met" : "missed");
        row(c.measure, value.str(), c.wording, result);
    }
    const double pass = reporter.per_item("solver_pass/soft");
    std::ostringstream value;
    value << std::fixed << std::setprecision(2) << pass << " ns";
    // This goal is an absolute time, not a ratio: 2 us is the 2000 ns compared against. When the
    // benchmark did not run, pass is -1 and the text built from it is not shown.
    row("solver pass, software type", pass > 0 ? value.str() : "not run", "< 2 us",
        pass <= 0 ? "-" : (pass < 2000 ? "met" : "missed"));
    const double x87_pass = reporter.per_item("solver_pass/x87");
    std::ostringstream x87_value;
    x87_value << std::fixed << std::setprecision(2) << x87_pass << " ns";
    row("solver pass, x87", x87_pass > 0 ? x87_value.str() : "not run", "-", "-");

    if (const char* path = std::getenv("TALMERON_BENCH_ROWS")) {
        // Append mode keeps the rows already in the file. The temporary stream closes at the end
        // of the statement, which flushes them.
        std::ofstream(path, std::ios::app) << rows.str();
    }
}

} // namespace
} // namespace talmeron

int main(int argc, char** argv) {
    using namespace talmeron;
    // Takes the library's own flags out of argv, so a filter or a repetition count given there
    // governs the run below.
    benchmark::Initialize(&argc, argv);
    working_type_bench::register_benchmarks("x87");
    talmeron_soft::working_type_bench::register_benchmarks("soft");
    register_float128<through_float128<sinq>>("sin/float128");
    register_float128<through_float128<cosq>>("cos/float128");
    register_float128<through_float128<tanq>>("tan/float128");
    register_float128<through_float128<atanq>>("atan/float128");
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    print_figures(reporter);
    benchmark::Shutdown();
    return 0;
}
