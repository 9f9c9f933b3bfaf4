// The almanac's figures: one apparent place per body, the marks of a day (the goal: under 5 ms
// with the Moon), and talmeron-nav almanac from start to exit (the goal: under 10 ms). Figures
// only: the run always succeeds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include "almanac/events.hpp"

// Two of the three benchmarks time library calls inside this process, and the third starts another
// program and waits for it to end. The in-process ones look up the body and build the date before
// the timing loop, so that work stays out of the figures. Each BENCHMARK_CAPTURE line ties one
// body name to a shared function, which makes a new body one more line.
extern char** environ;

namespace talmeron {
namespace {

Instant christmas() {
    return instant_at(*utc_date({2026, 12, 25, 14, 30, 0}), 0, {});
}

void position_of(benchmark::State& state, const char* name) {
    const Body body = *find_body(name).body;
    Instant instant = christmas();
    for (auto _ : state) {
        benchmark::DoNotOptimize(position(body, instant));
        instant.tt.fraction += 1e-6; // a new moment each time, nothing cached
        // Both scales take the same step, so the difference between them stays the one instant_at
        // gave.
        instant.ut1.fraction += 1e-6;
    }
}
BENCHMARK_CAPTURE(position_of, sun, "Sun")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(position_of, moon, "Moon")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(position_of, venus, "Venus")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(position_of, mars, "Mars")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(position_of, jupiter, "Jupiter")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(position_of, saturn, "Saturn")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(position_of, sirius, "Sirius")->Unit(benchmark::kMicrosecond);

void events_of_a_day(benchmark::State& state, const char* name) {
    const Body body = *find_body(name).body;
    const JulianDate date = *utc_date({2026, 12, 25, 0, 0, 0});
    for (auto _ : state) {
        benchmark::DoNotOptimize(day_events(body, date, {50, 0}, {true, 5}, {}));
    }
}
BENCHMARK_CAPTURE(events_of_a_day, sun, "Sun")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(events_of_a_day, moon, "Moon")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(events_of_a_day, sirius, "Sirius")->Unit(benchmark::kMillisecond);

void nav_almanac_start_to_exit(benchmark::State& state) {
    char program[] = TALMERON_NAV_BINARY;
    char command[] = "almanac";
    char body[] = "moon";
    // The array must end with a null pointer, and its strings are local arrays because a literal
    // does not convert to char*.
    char* argv[] = {program, command, body, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 of the child goes to /dev/null, so its output does not mix with the benchmark
    // report.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start talmeron-nav");
            break;
        }
        int status = 0;
        // Waiting puts the child's whole life inside the iteration and reaps it, so no zombies
        // pile up over many iterations.
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}
// The work happens in a child process, which this process's own CPU clock does not count, so wall
// time is used.
BENCHMARK(nav_almanac_start_to_exit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace talmeron

BENCHMARK_MAIN();
