// The page's almanac: talmeron-nav's commands run in the page, so that the page's records are the
// terminal tool's --json documents, written by the same code.
#include <emscripten.h>

#include <string>
#include <string_view>
#include <vector>

#include "almanac/bodies.hpp"
#include "nav/nav.hpp"

using namespace talmeron;

// One talmeron-nav command line, its arguments one a line (UTF-8), at the moment `now` (UTC).
// Returns the exit status, a line feed, then the standard output, or the standard error when the
// command failed; the text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char*
talmeron_nav(const char* lines, int year, int month, int day, int hour, int minute, double second) {
    std::vector<std::string> arguments;
    std::string_view rest(lines);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        arguments.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    const NavOutcome outcome = run_nav(arguments, {year, month, day, hour, minute, second});
    static std::string answer;
    answer =
        std::to_string(outcome.status) + "\n" + (outcome.status == 0 ? outcome.out : outcome.err);
    return answer.c_str();
}

// The almanac's bodies by the names it knows them, one a line, in its order.
extern "C" EMSCRIPTEN_KEEPALIVE const char* talmeron_bodies() {
    static std::string names;
    names.clear();
    for (const Body& body : all_bodies()) {
        names.append(body.name).push_back('\n');
    }
    return names.c_str();
}
