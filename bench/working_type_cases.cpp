// What runs in the working type, timed: a whole solver pass and the four functions. (The number
// texts are left out: they scale on integer fields, the same code under either type.) This file is
// built twice, once with the x87's long double and once, under the namespace talmeron_soft, with
// the software type, so that one program times both side by side.
#include <cstddef>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "solution/angles.hpp"
#include "solution/pass.hpp"

namespace talmeron::working_type_bench {

namespace {

struct Pass {
    double lat;
    const char* lat_sign;
    double dec;
    const char* dec_sign;
};

// Passes as navigators enter them: same names, a latitude below the declination, contrary
// names, a latitude of 0.
const Pass passes[] = {
    {30, "N", 23, "N"},      {40.5, "S", 15.5, "S"}, {20, "N", 23, "N"}, {10, "S", 20, "S"},
    {51.5, "N", 12.25, "N"}, {0, "N", 23, "N"},      {30, "N", 23, "S"}, {35, "S", 10, "N"},
    {52, "N", 20, "S"},      {60, "N", 40, "S"},
};

// The four functions on the radian arguments the solver meets.
std::vector<ext> function_arguments() {
    std::vector<ext> arguments;
    for (const double degrees : {0.5, 12.25, 23.0, 30.0, 40.5, 51.5, 66.56, 89.9, 117.8, 359.99}) {
        arguments.push_back(radians(degrees));
    }
    return arguments;
}

template <typename Step>
void run(benchmark::State& state, std::size_t count, Step step) {
    for (auto _ : state) {
        for (std::size_t i = 0; i < count; ++i) {
            step(i);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(count));
}

template <typename Function>
void register_function(const std::string& name, Function function) {
    benchmark::RegisterBenchmark(name.c_str(), [function](benchmark::State& state) {
        static const std::vector<ext> arguments = function_arguments();
        run(state, arguments.size(),
            [&](std::size_t i) { benchmark::DoNotOptimize(function(arguments[i])); });
    });
}

} // namespace

// Registers each benchmark as "<what>/<type_name>".
void register_benchmarks(const std::string& type_name) {
    benchmark::RegisterBenchmark(("solver_pass/" + type_name).c_str(), [](benchmark::State& state) {
        run(state, std::size(passes), [](std::size_t i) {
            const Pass& p = passes[i];
            CrossingResult result;
            solve_pass(p.lat, p.lat_sign, p.dec, p.dec_sign, result);
            benchmark::DoNotOptimize(result);
        });
    });
    register_function("sin/" + type_name, [](ext x) { return sine(x); });
    register_function("cos/" + type_name, [](ext x) { return cosine(x); });
    register_function("tan/" + type_name, [](ext x) { return tangent(x); });
    register_function("atan/" + type_name, [](ext x) { return arctangent(x); });
}

} // namespace talmeron::working_type_bench
