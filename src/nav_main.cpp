// talmeron-nav's entry: the arguments and the clock in, the two texts and the exit status out.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "nav/nav.hpp"

// The clock is read once, here, and handed to run_nav as a value.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    // std::tm counts years from 1900 and months from 0, so 126 and 11 become 2026 and 12. Its
    // seconds may reach 60 in a leap second and are held to 59.
    const talmeron::CivilTime civil{
        utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
        utc.tm_hour,        utc.tm_min,     static_cast<double>(std::min(utc.tm_sec, 59))};
    const talmeron::NavOutcome outcome = talmeron::run_nav(arguments, civil);
    std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
    std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
    // Buffered output may fail only when flushed, so a failure found here replaces the command's
    // own status with 1.
    if (std::fflush(stdout) != 0) {
        std::perror("talmeron-nav: standard output");
        return 1;
    }
    return outcome.status;
}
