// The terminal given back on every way out, stops and continues, resize storms, and a long session.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

// Every signal that ends a process by default: the terminal given back first, then the end that
// signal brings, as a Unix program ends.
TEST(Reliability, SignalsThatEndTheProcess) {
    const rlimit no_core{0, 0}; // the faults would leave core files behind
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
    const int signals[] = {SIGHUP,    SIGQUIT, SIGTERM, SIGALRM,   SIGUSR1, SIGUSR2,  SIGXCPU,
                           SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR,  SIGTRAP,  SIGSYS,
                           SIGSEGV,   SIGABRT, SIGBUS,  SIGFPE,    SIGILL,  SIGRTMIN, SIGRTMAX};
    for (const int signal_number : signals) {
        SCOPED_TRACE(signal_number);
        auto session = start_talmeron();
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        session->type("12");
        ASSERT_TRUE(session->wait_until([&] { return session->cursor_column() == 34; }));
        session->send_signal(signal_number);
        const auto exit = session->wait_exit();
        ASSERT_TRUE(exit);
        EXPECT_FALSE(exit->exited);
        EXPECT_EQ(exit->signal, signal_number);
        expect_terminal_given_back(*session);
        // The last screen stays, the cursor below it.
        EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)  [ 30 ] ? 12");
        EXPECT_EQ(session->cursor_row(), 10);
        EXPECT_EQ(session->cursor_column(), 1);
    }
}

// A write beyond the file size limit fails, as a write to a full disk does: the program goes on.
TEST(Reliability, TheFileSizeLimitOnlyFailsTheTranscript) {
    const std::string path = temporary_path("fsz");
    PtyOptions options;
    options.arguments = {"-c", std::string("ulimit -f 0; exec ") + TALMERON_BINARY + " >" + path};
    PtySession session("/bin/sh", options);
    for (int row = 1; row <= 6; ++row) {
        ASSERT_TRUE(wait_for_entry_row(session, row)) << session.screen();
        session.type("\r");
    }
    ASSERT_TRUE(session.wait_until([&] { return session.row_trimmed(1).empty(); }));
    ASSERT_TRUE(wait_for_entry_row(session, 1));
    session.type("n\r");
    expect_clean_exit(session);
    std::remove(path.c_str());
}

char process_state(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("State:", 0) == 0 && line.size() > 7) {
            return line[7];
        }
    }
    return '?';
}

// A fault inside the process runs in the thread that faulted: here the input thread, which the
// kernel lists after the main thread.
TEST(Reliability, AFaultInTheInputThread) {
    for (int signal_number : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(signal_number);
        auto session = start_talmeron();
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        pid_t input_thread = 0;
        for (const auto& entry : std::filesystem::directory_iterator(
                 "/proc/" + std::to_string(session->pid()) + "/task")) {
            const pid_t tid = std::stoi(entry.path().filename());
            if (tid != session->pid()) {
                input_thread = tid;
            }
        }
        ASSERT_NE(input_thread, 0);
        ASSERT_EQ(syscall(SYS_tgkill, session->pid(), input_thread, signal_number), 0);
        const auto exit = session->wait_exit();
        ASSERT_TRUE(exit);
        EXPECT_FALSE(exit->exited);
        EXPECT_EQ(exit->signal, signal_number);
        expect_terminal_given_back(*session);
    }
}

TEST(Reliability, StoppedFromOutsideAndContinued) {
    PtyOptions options;
    options.as_foreground_job = true;
    auto session = start_talmeron(options);
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type("4");
    ASSERT_TRUE(session->wait_for_row(9, "ENTER LATITUDE (DEG)  [ 30 ] ? 4"));
    session->send_signal(SIGTSTP);
    // As a shell does, continue only once the job has stopped.
    ASSERT_TRUE(session->wait_until([&] {
        return process_state(session->pid()) == 'T' &&
               session->cursor_shape() == VTERM_PROP_CURSORSHAPE_BLOCK;
    }));
    expect_terminal_given_back(*session);
    const std::size_t stopped_at = session->output().size();
    session->send_signal(SIGCONT);
    // Raw mode again and everything drawn afresh.
    ASSERT_TRUE(session->wait_until([&] {
        return !(session->terminal_modes().c_lflag & ICANON) &&
               session->output().find("\x1b[2J", stopped_at) != std::string::npos &&
               session->cursor_visible();
    }));
    EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)  [ 30 ] ? 4");
    session->type("5\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    EXPECT_EQ(session->row_trimmed(9), "ENTER LATITUDE (DEG)  [ 30 ] ? 45");
}

TEST(Reliability, AHangupIgnoredAtStartStaysIgnored) {
    PtyOptions options;
    options.arguments = {"-c", std::string("trap '' HUP; exec ") + TALMERON_BINARY};
    PtySession session("/bin/sh", options); // as nohup starts it
    ASSERT_TRUE(wait_for_prompt(session, "ENTER LATITUDE (DEG)"));
    session.send_signal(SIGHUP);
    session.type("7\r");
    ASSERT_TRUE(wait_for_prompt(session, "ENTER LATITUDE (MIN)"));
    session.send_signal(SIGTERM);
    const auto exit = session.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->signal, SIGTERM);
    expect_terminal_given_back(session);
}

TEST(Reliability, ResizeStormsWhileTyping) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    std::string typed;
    for (int i = 0; i < 120; ++i) {
        session->resize(i % 2 == 0 ? 100 : 80, i % 3 == 0 ? 30 : 25);
        const char c = static_cast<char>('a' + i % 26);
        session->type(std::string(1, c));
        typed += c;
    }
    session->resize(80, 25);
    ASSERT_TRUE(session->wait_until([&] {
        return (session->row(9) + session->row(10)).find(typed.substr(0, 40)) != std::string::npos;
    })) << session->screen();
    session->settle();
    const std::string rows = session->row(9) + session->row(10);
    EXPECT_EQ(rows.substr(31, 120), typed);
    session->type("\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
}

// Random keys of every kind, on terminals large and small, with resizes between them: whatever
// the program makes of them, it ends the way it should and gives the terminal back.
TEST(Reliability, RandomKeysOnTerminalsOfEverySize) {
    static const std::string long_number(300, '9');
    static const std::string keys[] = {"7",
                                       "a",
                                       " ",
                                       ",",
                                       "\"",
                                       "\r",
                                       "\x7f",
                                       "\t",
                                       "\x14",
                                       "\x12",
                                       "\x0b",
                                       "\x0e",
                                       "\x05",
                                       "\x15",
                                       "\x02",
                                       "\x06",
                                       "\x1c",
                                       "\x1d",
                                       "\x1e",
                                       "\x0a",
                                       "\x07",
                                       "\xc3\xa9",
                                       "\xff",
                                       "\x1b[A",
                                       "\x1b[D",
                                       "\x1b[C",
                                       "\x1b[H",
                                       "\x1b[F",
                                       "\x1b[2~",
                                       "\x1b[3~",
                                       "\x1b[1;5D",
                                       "\x1b[1;5C",
                                       "\x1b[5~",
                                       "\x1bOP",
                                       "\x1b[24~",
                                       "\x1b[200~pasted\r2\x1b[201~",
                                       "\x1b[97;5u",
                                       "\x1b[57361;5u",
                                       "\x1b[99;9999;1u",
                                       "\x1b]0;x\x07",
                                       "\x1b[?1;2c",
                                       long_number};
    std::mt19937 random(4242);
    const std::pair<int, int> sizes[] = {{80, 25}, {20, 5}, {132, 43}, {40, 3}};
    for (int run = 0; run < 24; ++run) {
        SCOPED_TRACE(run);
        PtyOptions options;
        options.columns = sizes[run % 4].first;
        options.rows = sizes[run % 4].second;
        options.environment = {"TALMERON_PRINTER=/dev/null"};
        auto session = start_talmeron(options);
        if (run % 2 == 1) {
            session->type("\x1b[?0u"); // a terminal that speaks the keyboard protocol
        }
        // Once the program has the terminal (its first prompt drawn): typed before, Ctrl+\ would
        // still be the terminal's quit key.
        ASSERT_TRUE(session->wait_until(
            [&] { return session->output().find("\x1b[?25h") != std::string::npos; }));
        bool ended = false;
        for (int k = 0; k < 300 && !ended; ++k) {
            if (random() % 40 == 0) {
                session->resize(20 + static_cast<int>(random() % 100),
                                3 + static_cast<int>(random() % 40));
            }
            try {
                session->type(keys[random() % std::size(keys)]);
            } catch (const std::runtime_error&) {
                ended = true; // the program has ended and closed the terminal
            }
        }
        // Whatever state it is in, this ends it: a Ctrl+C ends a pause or breaks, a second breaks
        // or ends the wait for a key, a last key ends that wait (a failure may have ended it
        // already).
        try {
            for (const char* key : {"\x03", "\x03", "x"}) {
                session->settle(std::chrono::milliseconds(100));
                session->type(key);
            }
        } catch (const std::runtime_error&) {
        }
        const auto exit = session->wait_exit();
        ASSERT_TRUE(exit) << session->screen();
        EXPECT_TRUE(exit->exited) << "signal " << exit->signal << "\n" << session->screen();
        EXPECT_EQ(exit->status, 0);
        // A key typed after the program gave the terminal back is the terminal's own: echoed, and
        // for its interrupt and quit characters the kernel throws away the output this test has
        // not read yet, the program's last bytes among them. Then only the modes can be checked.
        const std::string& out = session->output();
        if (out.find("^\\") != std::string::npos || out.find("^C") != std::string::npos) {
            expect_modes_given_back(*session);
        } else {
            expect_terminal_given_back(*session);
        }
    }
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

std::string deg_min(int degrees, int minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d°%02d.0'", degrees, minutes);
    return text;
}

// Two thousand passes typed with random entries: numbers, junk, long entries, edits. Every echo
// line must show what was typed (no key lost), and resident memory must stay flat.
TEST(Reliability, TwoThousandPasses) {
    PtyOptions options;
    // Under AddressSanitizer freed memory is held back in a quarantine, which would grow the
    // resident size without a leak; without it the measure means the same in both builds.
    options.environment = {"ASAN_OPTIONS=quarantine_size_mb=0:thread_local_quarantine_size_kb=0"};
    auto session = start_talmeron(options);
    std::mt19937 random(20261222);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    long memory_early = 0;
    long memory_late = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int pass = 1; pass <= 2000; ++pass) {
        SCOPED_TRACE(pass);
        int values[4];
        std::string names[2];
        for (int entry = 0; entry < 6; ++entry) {
            ASSERT_TRUE(wait_for_prompt(*session, entry_prompts[entry])) << session->screen();
            if (entry == 2 || entry == 5) {
                static const char* choices[] = {"N", "S", "n", "s"};
                names[entry / 3] = choices[pick(4)];
                session->type(names[entry / 3] + "\r");
                continue;
            }
            int& value = values[entry < 2 ? entry : entry - 1];
            value = pick(entry % 3 == 0 ? 90 : 60);
            const std::string number = std::to_string(value);
            switch (pick(5)) {
            case 0: // junk first, erased by Ctrl+U, or now and then by Esc, which waits to
                    // stand alone
                session->type("junk text, erased");
                ASSERT_TRUE(session->wait_until([&] {
                    return session->row(session->cursor_row()).find("erased") != std::string::npos;
                }));
                if (pass % 50 == 0) {
                    session->press(VTERM_KEY_ESCAPE);
                } else {
                    session->type("\x15");
                }
                ASSERT_TRUE(wait_for_prompt(*session, entry_prompts[entry]));
                session->type(number + "\r");
                break;
            case 1: // a long entry of blanks around the number
                session->type(std::string(60, ' ') + number + std::string(100, ' ') + "\r");
                break;
            case 2: // typed with an edit: an extra digit deleted
                session->type(number + "9");
                session->press(VTERM_KEY_BACKSPACE);
                session->type("\r");
                break;
            case 3: // letters read as 0
                value = 0;
                session->type("abc\r");
                break;
            default:
                session->type(number + "\r");
                break;
            }
        }
        ASSERT_TRUE(wait_for_prompt(*session, "DO AGAIN (Y/n)")) << session->screen();
        const auto upper = [](std::string name) {
            return name == "n" ? "N" : name == "s" ? "S" : name;
        };
        const std::string lat = upper(names[0]);
        const std::string dec = upper(names[1]);
        const std::string expected = " LAT = " + deg_min(values[0], values[1]) + " " + lat +
                                     ",  DEC = " + deg_min(values[2], values[3]) + " " + dec +
                                     ",  " + (lat == dec ? "SAME NAME" : "CONTRARY NAME");
        ASSERT_EQ(session->row_trimmed(1), expected);
        if (pass == 100) {
            memory_early = resident_kib(session->pid());
        }
        if (pass == 2000) {
            memory_late = resident_kib(session->pid());
        }
        session->type(pass == 2000 ? "n\r" : "\r");
    }
    const auto exit = session->wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 0);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("2000 passes in %.1f s; resident memory %ld KiB at pass 100, %ld KiB at 2000\n",
                seconds, memory_early, memory_late);
    EXPECT_GT(memory_early, 0);
    EXPECT_LT(memory_late - memory_early, 512); // flat: no leak
}

} // namespace
} // namespace talmeron::e2e
