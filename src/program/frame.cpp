#include "program/frame.hpp"

#include <cstdio>
#include <exception>

#include "core/messages.hpp"
#include "core/program_end.hpp"

namespace talmeron {

namespace {

// The pause before the wait for a key: 200 x 1000 empty iterations.
void pause_before_wait() {
    volatile int countdown = 200 * 1000;
    while (countdown > 0) {
        countdown = countdown - 1;
    }
}

std::string_view base_name(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A line of its own between two line ends, then the way out.
// A start-up failure ends at once; every other failure waits for the user's key.
[[noreturn]] void report(Console& console, std::uint16_t code, std::string_view text) {
    console.put_line_end();
    console.put_text(text);
    console.put_line_end();
    leave_program(console, 0,
                  code < message::first_start_up_failure ? ExitWait::for_key : ExitWait::none);
}

[[noreturn]] void report_break(Console& console) {
    console.discard_typed_ahead();
    console.put_text(message_text(message::break_text));
    leave_program(console, 0, ExitWait::for_key);
}

} // namespace

std::string code_address(const FailureSite& site) {
    // FNV-1a over the file's name and the line: stable across builds and checkouts.
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](std::string_view bytes) {
        for (char c : bytes) {
            hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
        }
    };
    mix(base_name(site.file));
    mix(std::to_string(site.line));
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(hash >> 16),
                  static_cast<unsigned>(hash & 0xFFFF));
    return text;
}

std::string failure_report(const RuntimeFailure& failure) {
    std::string report(message_text(failure.error_number));
    report += message_text(message::in);
    report += message_text(message::line);
    if (failure.label != no_line_label) {
        report += std::to_string(failure.label);
        report += message_text(message::of);
    } else {
        report += message_text(message::no_line_number);
    }
    report += message_text(message::module);
    std::string name(module_name.substr(0, 8));
    name.resize(8, ' ');
    report += name;
    report += message_text(message::at_address);
    report += code_address(failure.site);
    return report;
}

std::optional<std::string_view> no87_text(const std::optional<std::string>& no87) {
    const std::size_t first = no87 ? no87->find_first_not_of(' ') : std::string::npos;
    if (first == std::string::npos) {
        return std::nullopt;
    }
    return std::string_view(*no87).substr(first);
}

void start_program(Console& console, const std::optional<std::string>& no87,
                   const std::function<void()>& dialogue) {
    try {
        if (const std::optional<std::string_view> text = no87_text(no87)) {
            console.put_text(*text);
            console.put_line_end();
        }
        dialogue();
        end_program();
    } catch (const ProgramEnding&) {
        leave_program(console, 0, ExitWait::none);
    } catch (const ProgramInterrupted&) {
        report_break(console);
    } catch (const RuntimeFailure& failure) {
        report(console, failure.error_number, failure_report(failure));
    } catch (const std::exception&) {
        // No room (memory, a descriptor, a thread) or a fault of the library: never an end by
        // std::terminate with the terminal raw, but the report of a machine without room.
        report(console, message::out_of_memory, message_text(message::out_of_memory));
    }
}

void leave_program(Console& console, int status, ExitWait wait) {
    if (wait == ExitWait::for_key && console.flags().input_is_console &&
        console.flags().output_is_console) {
        console.put_line_end();
        console.put_text(message_text(message::exit_prompt));
        pause_before_wait();
        console.wait_for_any_key();
        console.put_line_end();
    }
    console.present();
    throw ProgramExit{status};
}

} // namespace talmeron
