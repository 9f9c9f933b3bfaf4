// Runs the key scripts of cases.json on the terminal edition, on a pseudo-terminal read back
// through libvterm, and writes what its screen showed at each snapshot as JSON, for the browser
// tests to compare with the page row by row.
//
//     terminal_screens PROGRAM CASES.json OUT.json
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "core/cp437.hpp"
#include "prompt_waits.hpp"
#include "pty_session.hpp"

namespace {

using nlohmann::json;
using talmeron::e2e::prompt_waits;
using talmeron::e2e::PtyOptions;
using talmeron::e2e::PtySession;

// Ends the current case with a message. It does not derive from std::exception, so main needs a
// separate handler for it.
struct Failure {
    std::string what;
};

// Counts occurrences that do not overlap, so "aa" is found twice in "aaaa". The text must not be
// empty, because the search moves on by its length.
std::size_t count_of(const PtySession& session, const std::string& text) {
    const std::string screen = session.screen();
    std::size_t count = 0;
    for (std::size_t at = screen.find(text); at != std::string::npos;
         at = screen.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

// Binary mode keeps the printer's control bytes unchanged. A file that cannot be opened reads as
// an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What went to the printer, as the page's printer panel shows it: control codes as they are,
// every other byte as its glyph.
std::string printer_text(const std::string& bytes) {
    std::string text;
    for (char c : bytes) {
        // Where char is signed, a byte such as 0x82 would be negative and pass the test for
        // control codes; the cast prevents that.
        const auto code = static_cast<std::uint8_t>(c);
        if (code < 32) {
            text += c;
        } else {
            // The glyph is appended as UTF-8, which the JSON writer requires: it throws on strings
            // holding other bytes.
            talmeron::append_utf8(text, talmeron::cp437_glyph(code));
        }
    }
    return text;
}

// Keys by name, as the browser tests name them for puppeteer: "Home", "Ctrl+ArrowLeft", "Ctrl+t".
void press(PtySession& session, const std::string& name, bool keyboard_protocol) {
    int modifiers = VTERM_MOD_NONE;
    std::string key = name;
    // Takes one modifier off the front per round. A plus sign at the start or end of what remains
    // is not a separator, so "Ctrl++" becomes Ctrl with the key "+".
    for (;;) {
        const std::size_t plus = key.find('+');
        if (plus == std::string::npos || plus == 0 || plus + 1 == key.size()) {
            break;
        }
        const std::string held = key.substr(0, plus);
        // The throw is an operand of the conditional, so an unknown modifier ends the case instead
        // of being dropped.
        modifiers |= held == "Ctrl"    ? VTERM_MOD_CTRL
                     : held == "Alt"   ? VTERM_MOD_ALT
                     : held == "Shift" ? VTERM_MOD_SHIFT
                                       : throw Failure{"no modifier " + held};
        key = key.substr(plus + 1);
    }
    // The keys only the keyboard protocol reports, pressed and released as the browser does.
    static const std::map<std::string, std::string> protocol_keys = {
        {"Pause", "57362"}, {"PrintScreen", "57361"}, {"ScrollLock", "57359"}};
    if (const auto found = protocol_keys.find(key); found != protocol_keys.end()) {
        if (!keyboard_protocol) {
            throw Failure{key + " needs the keyboard protocol"};
        }
        const std::string number = found->second;
        // The protocol sends modifiers as 1 plus a sum of bits: none is 1, Ctrl alone is 1 + 4 =
        // 5, and Ctrl with Shift is 6. Ctrl+Pause thus sends 57362;5 twice, the second time with
        // :3 for the release.
        const std::string mods = std::to_string(1 + (modifiers & VTERM_MOD_SHIFT ? 1 : 0) +
                                                (modifiers & VTERM_MOD_ALT ? 2 : 0) +
                                                (modifiers & VTERM_MOD_CTRL ? 4 : 0));
        session.type("\x1b[" + number + ";" + mods + "u\x1b[" + number + ";" + mods + ":3u");
        return;
    }
    static const std::map<std::string, int> named = {
        {"Enter", VTERM_KEY_ENTER},         {"Tab", VTERM_KEY_TAB},
        {"Backspace", VTERM_KEY_BACKSPACE}, {"Escape", VTERM_KEY_ESCAPE},
        {"ArrowUp", VTERM_KEY_UP},          {"ArrowDown", VTERM_KEY_DOWN},
        {"ArrowLeft", VTERM_KEY_LEFT},      {"ArrowRight", VTERM_KEY_RIGHT},
        {"Insert", VTERM_KEY_INS},          {"Delete", VTERM_KEY_DEL},
        {"Home", VTERM_KEY_HOME},           {"End", VTERM_KEY_END},
        {"PageUp", VTERM_KEY_PAGEUP},       {"PageDown", VTERM_KEY_PAGEDOWN},
    };
    // Named keys are looked up before the function keys, and a lone "F" falls through to the
    // single characters. "F10" passes 10 to the macro; letters after the F make std::stoi throw,
    // which main reports as a failed case.
    if (const auto found = named.find(key); found != named.end()) {
        session.press(found->second, modifiers);
    } else if (key.size() > 1 && key[0] == 'F') {
        session.press(VTERM_KEY_FUNCTION(std::stoi(key.substr(1))), modifiers);
    } else if (key.size() == 1) {
        session.press_char(static_cast<unsigned char>(key[0]), modifiers);
    } else {
        throw Failure{"no key " + name};
    }
}

// Rows and cursor are read at the moment of the call, so the caller must let the screen settle
// first. The printer text is everything in the file so far, not just what was added since the last
// snapshot.
json snapshot(const PtySession& session, const std::string& printer_path, bool exited) {
    json rows = json::array();
    for (int row = 1; row <= session.rows(); ++row) {
        rows.push_back(session.row(row));
    }
    // Visibility is tested first because a hidden cursor still has a shape; a visible one that is
    // not an underline is reported as "half".
    const char* shape = !session.cursor_visible()                                    ? "hidden"
                        : session.cursor_shape() == VTERM_PROP_CURSORSHAPE_UNDERLINE ? "underline"
                                                                                     : "half";
    return {
        {"rows", rows},
        {"cursor",
         {{"row", session.cursor_row()}, {"column", session.cursor_column()}, {"shape", shape}}},
        {"exited", exited},
        {"bells", session.bells()},
        {"printer", printer_text(read_file(printer_path))}};
}

// Carries out the steps in order, choosing the action by the first known key found in this chain
// of tests. The snapshots and the exited flag are references, so steps nested in a repeat add to
// the same case. A snapshot name used again replaces the earlier entry.
void run_steps(PtySession& session, const json& steps, const std::string& printer_path,
               bool keyboard_protocol, json& snapshots, bool& exited) {
    // Adds the current screen to the message, so a failed wait shows what the program displayed
    // instead.
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) {
            throw Failure{what + "\n" + session.screen()};
        }
    };
    for (const json& step : steps) {
        if (step.contains("repeat")) {
            for (int i = 0; i < step["repeat"].get<int>(); ++i) {
                run_steps(session, step["steps"], printer_path, keyboard_protocol, snapshots,
                          exited);
            }
        } else if (step.contains("answer")) {
            // The first element is the prompt and the second the reply. Waiting for the prompt
            // keeps the reply from being typed into an earlier question; the carriage return
            // stands for Enter.
            const std::string prompt = step["answer"][0];
            check(session.wait_until([&] { return prompt_waits(session, prompt); }),
                  "no prompt " + prompt);
            session.type(step["answer"][1].get<std::string>() + "\r");
        } else if (step.contains("wait_prompt")) {
            const std::string prompt = step["wait_prompt"];
            check(session.wait_until([&] { return prompt_waits(session, prompt); }),
                  "no prompt " + prompt);
        } else if (step.contains("type")) {
            const std::string text = step["type"];
            // Counted before typing, since the same text may already be on the screen and would
            // otherwise pass for the echo.
            const std::size_t before =
                step.contains("shown") ? count_of(session, step["shown"]) : 0;
            session.type(text);
            if (step.contains("shown")) {
                const std::string shown = step["shown"];
                // Only the first byte of the shown text is counted, so it should be one ASCII
                // character. Typing "2020" with "2" shown, when one "2" is already there, waits
                // until the screen holds 1 + 2 = 3 of them.
                const auto typed =
                    static_cast<std::size_t>(std::count(text.begin(), text.end(), shown[0]));
                check(
                    session.wait_until([&] { return count_of(session, shown) == before + typed; }),
                    "typed text not shown");
            }
        } else if (step.contains("press")) {
            press(session, step["press"], keyboard_protocol);
        } else if (step.contains("wait_text")) {
            check(session.wait_for_text(step["wait_text"].get<std::string>()),
                  "no text " + step["wait_text"].get<std::string>());
        } else if (step.contains("wait_row")) {
            const int row = step["wait_row"][0];
            const std::string text = step["wait_row"][1];
            check(session.wait_for_row(row, text), "row " + std::to_string(row) + " not " + text);
        } else if (step.contains("wait_cursor")) {
            const int row = step["wait_cursor"][0];
            const int column = step["wait_cursor"][1];
            // Row and column are tested in one condition, so the cursor must be at both at once,
            // not pass through each in turn.
            check(session.wait_until([&] {
                return session.cursor_row() == row && session.cursor_column() == column;
            }),
                  "cursor not at " + std::to_string(row) + "," + std::to_string(column));
        } else if (step.contains("wait_bells")) {
            const int bells = step["wait_bells"];
            check(session.wait_until([&] { return session.bells() == bells; }), "no bell");
        } else if (step.contains("settle")) {
            session.settle();
        } else if (step.contains("snapshot")) {
            // Gives output still on its way time to arrive, so the rows are not read from a
            // half-drawn screen.
            session.settle(std::chrono::milliseconds(100));
            snapshots[step["snapshot"].get<std::string>()] =
                snapshot(session, printer_path, exited);
        } else if (step.contains("wait_exit")) {
            const auto exit = session.wait_exit();
            // No exit in time, an end other than a normal exit, and a nonzero status all fail the
            // case. The flag set next appears in later snapshots.
            check(exit && exit->exited && exit->status == 0, "no clean exit");
            exited = true;
        } else {
            // A misspelled step fails the case rather than being skipped unnoticed.
            throw Failure{"unknown step " + step.dump()};
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: terminal_screens PROGRAM CASES.json OUT.json\n";
        return 2;
    }
    const std::string program = argv[1];
    // Parsed outside the try block below, so an unreadable or malformed case file ends the whole
    // run, not one case.
    const json cases = json::parse(read_file(argv[2]));
    // The process number in the name keeps runs at the same time from sharing a printer file.
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("terminal_screens." + std::to_string(getpid()));
    std::filesystem::create_directories(work);
    json out = json::object();
    int failures = 0;
    for (const json& c : cases) {
        const std::string name = c["name"];
        const std::string printer_path = (work / "printer").string();
        // All cases use the same path, so emptying the file here keeps one case's printing out of
        // the next one's snapshots.
        std::ofstream(printer_path, std::ios::trunc).close(); // the printer is never created
        PtyOptions options;
        options.environment.push_back("TALMERON_PRINTER=" + printer_path);
        if (c.contains("no87")) {
            options.environment.push_back("NO87=" + c["no87"].get<std::string>());
        }
        const bool keyboard_protocol = c.value("keyboard_protocol", false);
        // Declared outside the try block so that the snapshots taken before a failure are still
        // written out.
        json snapshots = json::object();
        try {
            // The session belongs to the try block, so it is destroyed before the next case
            // empties the printer file.
            PtySession session(program, options);
            if (keyboard_protocol) {
                // A terminal that speaks the protocol answers its query before the attributes.
                session.type("\x1b[?0u");
                // The steps may start only once the program has switched the keyboard protocol on;
                // keys sent in that form earlier could be misread.
                if (!session.wait_until(
                        [&] { return session.output().find("\x1b[>27u") != std::string::npos; })) {
                    throw Failure{"the keyboard flags were not pushed"};
                }
            }
            bool exited = false;
            run_steps(session, c["steps"], printer_path, keyboard_protocol, snapshots, exited);
        } catch (const Failure& failure) {
            std::cerr << name << ": " << failure.what << "\n";
            ++failures;
        } catch (const std::exception& error) {
            std::cerr << name << ": " << error.what() << "\n";
            ++failures;
        }
        // Stored after a failure too, so each case name has an entry, if only an empty object.
        out[name] = snapshots;
    }
    std::filesystem::remove_all(work);
    // The file is written even when cases failed; the exit status, 1 in that event, tells the
    // caller that it may be incomplete.
    std::ofstream(argv[3]) << out.dump(1) << "\n";
    return failures == 0 ? 0 : 1;
}
