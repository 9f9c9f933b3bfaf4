// What talmeron costs a terminal, measured through the pseudo-terminal driver of the end-to-end
// tests: the bytes it writes up to its first prompt and for each key of an entry, its start-up
// time against a static hello world, and its peak resident memory. Figures only: the run always
// succeeds, whatever they are.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>
#include <vterm.h>

#include "prompt_waits.hpp"
#include "pty_session.hpp"

namespace talmeron {
namespace {

using e2e::prompt_waits;
using e2e::PtySession;
using std::chrono::milliseconds;

// Both talmeron and the curses program are waited on with this text, so each has to draw it for
// its figures to be taken.
constexpr std::string_view first_prompt = "ENTER LATITUDE (DEG)";
constexpr std::string_view repeat_prompt = "DO AGAIN (Y/n)";
constexpr std::string_view hello_text = "hello, world";
// Long enough for the figures to settle, short enough that the entry stays on its row.
constexpr std::string_view typed_text = "12345.6789-abcdefghijklmnopqrstuvwxyzABC";
// Together with the 40 characters of typed_text these counts fix where the entry stands after each
// series: 40 typed, 45 with the blanks, 35 after the backspaces, and the cursor at index 25 after
// the left moves.
constexpr int blanks = 5;
// More than the blanks, so the series erases both kinds: the five blanks first, then C, B, A, z
// and y. It must not exceed the 45 characters standing there, or pop_back would meet an empty
// text.
constexpr int backspaces = 10;
// At most the 35 characters left by then, since EntryState::index is unsigned and would wrap below
// zero.
constexpr int left_moves = 10;
constexpr int inserted = 10;
// Odd, so when no round fails the median is one real run, the 21st in order, and not the mean of
// two.
constexpr int timing_runs = 41;
// These rounds run first and their times are dropped, though a time-out in one still counts as a
// failure.
constexpr int warm_up_runs = 3;
// Quiet time after a key's effect is on the screen, to catch anything written after it.
constexpr milliseconds key_quiet{50};

// The default paths are macros that the build has to define. The command line can replace the
// first two, but not the curses program.
struct Settings {
    std::string talmeron = TALMERON_BINARY;
    std::string hello = HELLO_BINARY;
    std::string curses = CURSES_BINARY;
    bool verbose = false;
};

// Turns control bytes and bytes from 0x7f up into visible escapes, so that printing them does not
// drive the reader's own terminal: ESC [ K comes out as \e[K, and the two UTF-8 bytes of an e with
// an acute accent as \xc3\xa9.
std::string escaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, 0xc3 would otherwise reach snprintf as a negative int and print as
        // ffffffc3.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case 0x1b:
            out += "\\e";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte >= 0x7f) {
                // The text is always four characters and a terminating null, as the byte is at
                // most 0xff.
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", byte);
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out;
}

// False means that the wait ended without the prompt; the callers turn that into an exception or
// an empty result.
bool wait_for_prompt(PtySession& session, std::string_view prompt) {
    return session.wait_until([&] { return prompt_waits(session, prompt); });
}

// Sorts its own copy, so the caller's vector keeps its order; the timing vectors rely on that to
// stay paired by round. The values must not be empty. An even count gives the mean of the middle
// two: 3, 1, 10, 2 sorts to 1, 2, 3, 10 and gives 2.5 for doubles, but 2 for an integer type.
template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Peak resident set of a running process in KiB, from /proc/<pid>/status.
std::optional<long> peak_resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        if (line.rfind("VmHWM:", 0) == 0) {
            // stol skips the blanks before the number and stops at the unit after it: "VmHWM:
            // 1234 kB" gives 1234.
            return std::stol(line.substr(6));
        }
    }
    // Reached when the file could not be opened, as for a process already gone, or has no such
    // line; the table then says "not read".
    return std::nullopt;
}

// One line of the table, already formatted as text. A "-" stands for a goal or verdict that the
// measure does not have.
struct Row {
    std::string measure;
    std::string value;
    std::string goal;
    std::string verdict;
};

std::string verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Takes a double because a median can fall between two sizes. The default stream format drops
// needless decimals, so 40 gives "40 bytes" and 1.5 gives "1.5 bytes".
std::string bytes_text(double bytes) {
    std::ostringstream out;
    out << bytes << (bytes == 1 ? " byte" : " bytes");
    return out.str();
}

// What the program wrote for one key, once `shown` holds and the output has been quiet; nothing
// when the key's effect never reached the screen.
std::optional<std::string> key_bytes(PtySession& session, const std::function<void()>& send,
                                     const std::function<bool()>& shown) {
    // Taken before the key goes out, so that everything the program writes in answer lies after
    // this offset, even what arrives during the wait.
    const std::size_t before = session.output().size();
    send();
    // The screen is tested first and the quiet awaited after it: quiet alone could also be a
    // program that has not yet begun to answer.
    if (!session.wait_until(shown, milliseconds(5000))) {
        return std::nullopt;
    }
    session.settle(key_quiet, milliseconds(5000));
    return session.output().substr(before);
}

// A series of one kind of key: the bytes of each, in order.
struct KeySeries {
    // Becomes the row's title in the table and the heading of the escaped bytes; run puts "curses:
    // " before it for the curses program.
    std::string name;
    std::vector<std::string> bytes;
    std::string failure; // why the series stopped early, if it did
};

// The entry as the editor should show it, to know when each key has taken effect.
struct EntryState {
    // Row and start column are where the cursor waited at the first prompt. They stay fixed, so
    // the entry must neither wrap nor scroll.
    int row = 0;
    int start_column = 0; // the column of the entry's first character
    std::string text;
    // Characters to the left of the cursor. An entry that starts in column 23 with index 40
    // expects the cursor in column 63.
    std::size_t index = 0;

    // Holds when both the cursor and the text are where the model has them. The comparison runs to
    // the end of the row, so a character left behind after the entry, say by a Backspace not yet
    // drawn, makes it false.
    bool shown_on(const PtySession& session) const {
        if (session.cursor_row() != row ||
            session.cursor_column() != start_column + static_cast<int>(index)) {
            return false;
        }
        // Blanks at the end show as nothing; the cursor tells that they were taken.
        std::string cells = session.row(row).substr(static_cast<std::size_t>(start_column - 1));
        // For a row of blanks find_last_not_of gives npos, and npos + 1 is 0, so everything is
        // erased; an empty or blank text is cut to nothing by the same sum below, and the two
        // compare equal.
        cells.erase(cells.find_last_not_of(' ') + 1);
        return cells == text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

// Filled from the top down by measure_entry, which returns at the first failed series; the later
// ones then keep no bytes and appear as "not measured".
struct EntryFigures {
    std::size_t to_prompt = 0;   // bytes until the first prompt waited with its cursor
    std::size_t to_settled = 0;  // bytes until start-up output stopped
    std::string startup;         // those bytes
    std::optional<long> hwm_kib; // at the first prompt
    KeySeries typed{"typed character at the end", {}, {}};
    KeySeries blank{"blank typed at the end", {}, {}};
    KeySeries backspace{"Backspace at the end", {}, {}};
    KeySeries left{"Left arrow", {}, {}};
    KeySeries ins{"Ins key", {}, {}};
    KeySeries middle{"character typed in the middle, insert mode", {}, {}};
};

void run_series(
    PtySession& session, EntryState& entry, KeySeries& series, int count,
    const std::function<void()>& send, const std::function<void()>& expect,
    const std::function<bool()>& extra = [] { return true; }) {
    // Testing the failure here also turns later calls on a failed series into no-ops, which the
    // loop over typed_text needs, as it calls once for each character.
    for (int i = 0; i < count && series.failure.empty(); ++i) {
        // The model moves first, because shown_on compares the screen with the entry as it will be
        // after the key. After a failure the model is therefore one key ahead of the screen and no
        // longer fit for use.
        expect();
        std::optional<std::string> bytes =
            key_bytes(session, send, [&] { return entry.shown_on(session) && extra(); });
        if (!bytes) {
            // Counted from the bytes kept and not from i, which is 0 in every call for a series
            // fed one key at a time: with six keys measured, the failure names key 7.
            series.failure = "key " + std::to_string(series.bytes.size() + 1) +
                             " never showed; screen:\n" + session.screen();
            return;
        }
        series.bytes.push_back(*bytes);
    }
}

// The entry's edits on `program`; insert mode shows as the block cursor only where the program
// shapes its cursor.
EntryFigures measure_entry(const std::string& program, bool block_cursor_in_insert_mode) {
    EntryFigures figures;
    PtySession session(program);
    if (!wait_for_prompt(session, first_prompt)) {
        throw std::runtime_error("the first prompt never showed; screen:\n" + session.screen());
    }
    // Read before the settling below, so the difference to to_settled is what the program still
    // wrote once its prompt was waiting.
    figures.to_prompt = session.output().size();
    session.settle(milliseconds(300));
    figures.to_settled = session.output().size();
    figures.startup = session.output();
    // Read before any key is sent, so that the memory used for editing stays out of this figure.
    figures.hwm_kib = peak_resident_kib(session.pid());

    // The program itself tells where its entry begins: the cursor waits there, with no text yet.
    EntryState entry{session.cursor_row(), session.cursor_column(), "", 0};
    // Each series starts where the one before left the entry, so the first failure ends them.
    const auto failed = [&] {
        return !figures.typed.failure.empty() || !figures.blank.failure.empty() ||
               !figures.backspace.failure.empty() || !figures.left.failure.empty() ||
               !figures.ins.failure.empty() || !figures.middle.failure.empty();
    };
    // Each character is a series of one key, since the expected text differs every time; all of
    // them add to the same figures.typed. The lambdas hold c by reference, which is sound because
    // they run before the call returns.
    for (const char c : typed_text) {
        run_series(
            session, entry, figures.typed, 1, [&] { session.type(std::string_view(&c, 1)); },
            [&] {
                entry.text += c;
                ++entry.index;
            });
    }
    if (failed()) {
        return figures;
    }
    run_series(
        session, entry, figures.blank, blanks, [&] { session.type(" "); },
        [&] {
            entry.text += ' ';
            ++entry.index;
        });
    if (failed()) {
        return figures;
    }
    // Takes the entry from 45 characters back to 35, ending in x.
    run_series(
        session, entry, figures.backspace, backspaces, [&] { session.press(VTERM_KEY_BACKSPACE); },
        [&] {
            entry.text.pop_back();
            --entry.index;
        });
    if (failed()) {
        return figures;
    }
    // Only the index changes, from 35 to 25, which puts the cursor on the o with ten characters
    // from there to the end.
    run_series(
        session, entry, figures.left, left_moves, [&] { session.press(VTERM_KEY_LEFT); },
        [&] { --entry.index; });
    if (failed()) {
        return figures;
    }
    // Insert mode shows as the block cursor.
    run_series(
        session, entry, figures.ins, 1, [&] { session.press(VTERM_KEY_INS); }, [] {},
        [&] {
            // Ins changes neither text nor cursor position, so shown_on holds even before the key
            // is handled. The cursor shape is the only visible sign; where it is not tested, the
            // bytes are just what arrives until the output falls quiet.
            return !block_cursor_in_insert_mode ||
                   session.cursor_shape() == VTERM_PROP_CURSORSHAPE_BLOCK;
        });
    // Types P to Y in front of the o. Each key pushes the same ten characters one column to the
    // right, so every sample redraws a tail of equal length.
    for (int i = 0; i < inserted && !failed(); ++i) {
        const char c = static_cast<char>('P' + i);
        run_series(
            session, entry, figures.middle, 1, [&] { session.type(std::string_view(&c, 1)); },
            [&] {
                entry.text.insert(entry.index, 1, c);
                ++entry.index;
            });
    }
    return figures;
}

// Peak resident memory after a whole pass: six entries taken as they stand, the report drawn, the
// program waiting at the repeat question.
std::optional<long> peak_after_pass(const Settings& settings) {
    // A session of its own, so the editing done for the entry figures does not raise this peak.
    PtySession session(settings.talmeron);
    const std::string_view prompts[] = {
        "ENTER LATITUDE (DEG)",    "ENTER LATITUDE (MIN)",    "ENTER LATITUDE SIGN (N/S)",
        "ENTER DECLINATION (DEG)", "ENTER DECLINATION (MIN)", "ENTER DECLINATION SIGN (N/S)"};
    // The array must follow the order in which the program asks. Enter is sent only once its
    // prompt waits, so no key is typed ahead.
    for (const std::string_view prompt : prompts) {
        if (!wait_for_prompt(session, prompt)) {
            throw std::runtime_error("the prompt \"" + std::string(prompt) +
                                     "\" never showed; screen:\n" + session.screen());
        }
        session.type("\r");
    }
    if (!wait_for_prompt(session, repeat_prompt)) {
        throw std::runtime_error("the repeat question never showed; screen:\n" + session.screen());
    }
    session.settle(milliseconds(100));
    // The kernel's figure is a high-water mark, so one reading at the end covers the whole pass,
    // but it has to be taken while the process still waits at the question.
    return peak_resident_kib(session.pid());
}

// Seconds from the exec of the program until `drawn` holds on its screen; nothing on a time-out.
// The terminal's opening and the fork before it are this harness's, not the program's.
std::optional<double> time_to_screen(const std::string& program,
                                     const std::function<bool(PtySession&)>& drawn) {
    PtySession session(program);
    if (!drawn(session)) {
        return std::nullopt;
    }
    // The clock is read before the session is destroyed, so ending the program is not part of the
    // time.
    return std::chrono::duration<double>(PtySession::Clock::now() - session.exec_time()).count();
}

// The three vectors have equal lengths, and an index means the same round in each; run subtracts
// them element by element.
struct Timing {
    std::vector<double> talmeron;
    std::vector<double> curses; // the same prompt through curses
    std::vector<double> hello;
    int failures = 0;
};

Timing measure_start_up(const Settings& settings) {
    const auto prompt_drawn = [](PtySession& s) { return wait_for_prompt(s, first_prompt); };
    const auto hello_drawn = [](PtySession& s) { return s.wait_for_text(hello_text); };
    Timing timing;
    // Alternated, so that a change in the machine's load falls on all alike.
    for (int run = 0; run < warm_up_runs + timing_runs; ++run) {
        const std::optional<double> t = time_to_screen(settings.talmeron, prompt_drawn);
        const std::optional<double> c = time_to_screen(settings.curses, prompt_drawn);
        const std::optional<double> h = time_to_screen(settings.hello, hello_drawn);
        // One time-out discards the whole round. Keeping the other two times would shift the
        // vectors against each other.
        if (!t || !c || !h) {
            ++timing.failures;
            continue;
        }
        if (run >= warm_up_runs) {
            timing.talmeron.push_back(*t);
            timing.curses.push_back(*c);
            timing.hello.push_back(*h);
        }
    }
    return timing;
}

// Gives a median row and a maximum row, each with its own verdict: sizes 1, 1, 1 and 4 against a
// goal of 1 meet it in the median and miss it in the maximum. A series that stopped early is still
// reported from the keys it has, and the count in brackets shows how many.
void add_series_rows(std::vector<Row>& rows, const KeySeries& series,
                     std::optional<std::size_t> goal) {
    if (series.bytes.empty()) {
        rows.push_back({series.name, "not measured", goal ? "<= " + bytes_text(*goal) : "-", "-"});
        return;
    }
    std::vector<std::size_t> sizes;
    for (const std::string& b : series.bytes) {
        sizes.push_back(b.size());
    }
    // Converted to double so that the mean of two middle sizes keeps its half: 1 and 2 give 1.5,
    // where integers would give 1.
    const double mid = median(std::vector<double>(sizes.begin(), sizes.end()));
    const std::size_t most = *std::max_element(sizes.begin(), sizes.end());
    const std::string over = " (" + std::to_string(sizes.size()) + ")";
    const std::string goal_text = goal ? "<= " + bytes_text(static_cast<double>(*goal)) : "-";
    // With one sample, as for the Ins key, median and maximum are the same, so one row is enough.
    if (sizes.size() == 1) {
        rows.push_back({series.name, bytes_text(static_cast<double>(most)), goal_text,
                        goal ? verdict(most <= *goal) : "-"});
        return;
    }
    rows.push_back({series.name + ", median" + over, bytes_text(mid), goal_text,
                    goal ? verdict(mid <= static_cast<double>(*goal)) : "-"});
    rows.push_back({series.name + ", max" + over, bytes_text(static_cast<double>(most)), goal_text,
                    goal ? verdict(most <= *goal) : "-"});
}

// The median, with the range of the runs so that a noisy machine shows.
std::string milliseconds_text(const std::vector<double>& seconds) {
    // Needs at least one run, as both iterators are dereferenced below; run checks for that first.
    const auto [least, most] = std::minmax_element(seconds.begin(), seconds.end());
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << median(seconds) * 1000 << " ms (" << *least * 1000
        << "-" << *most * 1000 << ")";
    return out.str();
}

std::string kib_text(std::optional<long> kib) {
    if (!kib) {
        return "not read";
    }
    std::ostringstream out;
    // For example, 1536 becomes "1536 KiB (1.50 MiB)".
    out << *kib << " KiB (" << std::fixed << std::setprecision(2) << *kib / 1024.0 << " MiB)";
    return out.str();
}

void print_table(const std::vector<Row>& rows) {
    // The lengths of the headings "measure", "value" and "goal", the least each column needs. The
    // last column is not padded, so it has no width.
    std::size_t widths[3] = {7, 5, 4};
    for (const Row& row : rows) {
        widths[0] = std::max(widths[0], row.measure.size());
        widths[1] = std::max(widths[1], row.value.size());
        widths[2] = std::max(widths[2], row.goal.size());
    }
    const auto line = [&](const std::string& a, const std::string& b, const std::string& c,
                          const std::string& d) {
        // setw lasts for one field only and is repeated, while std::left stays set on std::cout
        // and also aligns the key numbers that print_bytes writes later.
        std::cout << std::left << std::setw(static_cast<int>(widths[0])) << a << "  "
                  << std::setw(static_cast<int>(widths[1])) << b << "  "
                  << std::setw(static_cast<int>(widths[2])) << c << "  " << d << '\n';
    };
    line("measure", "value", "goal", "result");
    line(std::string(widths[0], '-'), std::string(widths[1], '-'), std::string(widths[2], '-'),
         "------");
    for (const Row& row : rows) {
        line(row.measure, row.value, row.goal, row.verdict);
    }
}

void print_bytes(const KeySeries& series, bool verbose) {
    if (series.bytes.empty()) {
        return;
    }
    // Compares sizes, not contents: keys that echo different characters count as alike here, and
    // the first stands for them all.
    const bool same_size =
        std::all_of(series.bytes.begin(), series.bytes.end(),
                    [&](const std::string& b) { return b.size() == series.bytes[0].size(); });
    // When the sizes differ every key is listed even without -v, so the one that cost more can be
    // found.
    if (verbose || !same_size) {
        std::cout << series.name << ":\n";
        for (std::size_t i = 0; i < series.bytes.size(); ++i) {
            std::cout << "  " << std::setw(2) << i + 1 << "  \"" << escaped(series.bytes[i])
                      << "\"\n";
        }
    } else {
        std::cout << series.name << ", the first of " << series.bytes.size() << " of that size: \""
                  << escaped(series.bytes[0]) << "\"\n";
    }
}

// The number text's ratios, when the number text benchmark left them in TALMERON_BENCH_ROWS.
void add_number_text_rows(std::vector<Row>& rows) {
    const char* path = std::getenv("TALMERON_BENCH_ROWS");
    std::ifstream in(path == nullptr ? "" : path);
    std::string line;
    // Each line holds measure, value, goal and verdict separated by tabs; a field absent at the
    // end of a line stays empty. A file that cannot be opened ends the loop at once and adds no
    // rows.
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Row row;
        std::getline(fields, row.measure, '\t');
        std::getline(fields, row.value, '\t');
        std::getline(fields, row.goal, '\t');
        std::getline(fields, row.verdict, '\t');
        rows.push_back(row);
    }
}

// Each measurement has its own try block, so one that throws becomes a note and the others still
// reach the table. Nothing is printed until all have finished.
int run(const Settings& settings) {
    std::vector<Row> rows;
    add_number_text_rows(rows);
    std::vector<std::string> notes;
    constexpr long memory_goal_kib = 4 * 1024;

    std::optional<EntryFigures> entry;
    try {
        entry = measure_entry(settings.talmeron, true);
    } catch (const std::exception& error) {
        notes.push_back(std::string("entry figures: ") + error.what());
    }
    std::optional<EntryFigures> curses;
    try {
        curses = measure_entry(settings.curses, false);
    } catch (const std::exception& error) {
        notes.push_back(std::string("curses figures: ") + error.what());
    }
    if (entry) {
        rows.push_back({"bytes until the first prompt", bytes_text(entry->to_prompt), "-", "-"});
        rows.push_back(
            {"bytes until start-up output stopped", bytes_text(entry->to_settled), "-", "-"});
        // The goals are in bytes per key: one for a character or blank at the end, three for a
        // Backspace. The series without a goal are shown for information only.
        add_series_rows(rows, entry->typed, 1);
        add_series_rows(rows, entry->blank, 1);
        add_series_rows(rows, entry->backspace, 3);
        add_series_rows(rows, entry->left, std::nullopt);
        add_series_rows(rows, entry->ins, std::nullopt);
        add_series_rows(rows, entry->middle, std::nullopt);
        for (const KeySeries* series : {&entry->typed, &entry->blank, &entry->backspace,
                                        &entry->left, &entry->ins, &entry->middle}) {
            if (!series->failure.empty()) {
                notes.push_back(series->name + ": " + series->failure);
            }
        }
    }
    if (curses) {
        rows.push_back({"curses: bytes until the prompt", bytes_text(curses->to_prompt), "-", "-"});
        // The pointers are not const because the name is changed, and that comes before the rows
        // are added so that table and notes both carry the prefix.
        for (KeySeries* series : {&curses->typed, &curses->blank, &curses->backspace, &curses->left,
                                  &curses->ins, &curses->middle}) {
            series->name = "curses: " + series->name;
            add_series_rows(rows, *series, std::nullopt);
            if (!series->failure.empty()) {
                notes.push_back(series->name + ": " + series->failure);
            }
        }
    }

    try {
        const Timing timing = measure_start_up(settings);
        // Testing one vector is enough, as all three are filled together; past this point the
        // medians have something to work on.
        if (timing.talmeron.empty()) {
            notes.push_back("start-up time: no run reached its screen");
        } else {
            const double t = median(timing.talmeron);
            const double h = median(timing.hello);
            const std::string runs = " (" + std::to_string(timing.talmeron.size()) + ")";
            // The times are in seconds, so 0.002 is the 2 ms of the goal text.
            rows.push_back({"start to first prompt, median" + runs,
                            milliseconds_text(timing.talmeron), "< 2 ms", verdict(t < 0.002)});
            rows.push_back({"curses: start to the same prompt, median" + runs,
                            milliseconds_text(timing.curses), "-", "-"});
            rows.push_back({"static hello world to its line, median" + runs,
                            milliseconds_text(timing.hello), "-", "-"});
            // Each run less the hello world of its own round: steadier than either time, since
            // a busy machine slows the exec and the pseudo-terminal of both alike.
            std::vector<double> over_hello;
            for (std::size_t run = 0; run < timing.talmeron.size(); ++run) {
                over_hello.push_back(timing.talmeron[run] - timing.hello[run]);
            }
            std::ostringstream over;
            over << std::fixed << std::setprecision(2) << median(over_hello) * 1000 << " ms";
            rows.push_back({"start to first prompt less the hello world's, median" + runs,
                            over.str(), "-", "-"});
            std::ostringstream ratio;
            ratio << std::fixed << std::setprecision(2) << t / h << "x";
            // The verdict uses the unrounded times: 3.004 ms against 1 ms prints as "3.00x" and is
            // still missed.
            rows.push_back(
                {"start-up against hello world", ratio.str(), "<= 3x", verdict(t <= 3 * h)});
        }
        // Stands outside the branch above, so that if every round timed out both notes appear.
        if (timing.failures > 0) {
            notes.push_back("start-up time: " + std::to_string(timing.failures) +
                            " run(s) timed out and were left out");
        }
    } catch (const std::exception& error) {
        notes.push_back(std::string("start-up time: ") + error.what());
    }

    // The bound is strict: exactly 4096 KiB misses the goal. A figure that could not be read gets
    // "-" and no verdict.
    const auto memory_row = [&](const std::string& name, std::optional<long> kib) {
        rows.push_back({name, kib_text(kib), "< 4 MiB",
                        kib ? verdict(*kib < memory_goal_kib) : std::string("-")});
    };
    if (entry) {
        memory_row("peak resident memory at the first prompt", entry->hwm_kib);
    }
    try {
        memory_row("peak resident memory after a pass", peak_after_pass(settings));
    } catch (const std::exception& error) {
        notes.push_back(std::string("memory after a pass: ") + error.what());
    }

    std::cout << "terminal_bench: " << settings.talmeron << " on an 80x25 pseudo-terminal, "
              << "TERM=xterm-256color, LANG=C.UTF-8\n\n";
    print_table(rows);
    if (entry) {
        std::cout << "\nBytes written, escaped:\n";
        if (settings.verbose) {
            std::cout << "start-up: \"" << escaped(entry->startup) << "\"\n";
        }
        // Only talmeron's bytes are listed; the curses program appears in the table alone.
        for (const KeySeries* series : {&entry->typed, &entry->blank, &entry->backspace,
                                        &entry->left, &entry->ins, &entry->middle}) {
            print_bytes(*series, settings.verbose);
        }
    }
    for (const std::string& note : notes) {
        std::cout << "\nnote: " << note << '\n';
    }
    return 0;
}

} // namespace
} // namespace talmeron

int main(int argc, char** argv) {
    talmeron::Settings settings;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-v" || arg == "--verbose") {
            settings.verbose = true;
        } else if (arg == "-h" || arg == "--help") {
            // Leaves before anything is measured, even if paths came earlier on the command line.
            std::cout << "usage: terminal_bench [-v] [talmeron [hello]]\n";
            return 0;
        } else {
            paths.emplace_back(arg);
        }
    }
    // Paths count by position, so replacing the hello world means naming talmeron too; from the
    // third on they are ignored.
    if (!paths.empty()) {
        settings.talmeron = paths[0];
    }
    if (paths.size() > 1) {
        settings.hello = paths[1];
    }
    try {
        return talmeron::run(settings);
    } catch (const std::exception& error) {
        std::cerr << "terminal_bench: " << error.what() << '\n';
        return 0; // a benchmark reports; it does not fail
    }
}
