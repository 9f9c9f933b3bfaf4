// The terminal edition under hostile conditions: signals that come early, inherited masks and
// stops of every kind, background jobs under a job-control shell, a terminal that takes no output
// or was left non-blocking, a keyboard buffer that fills while the program is held, and terminals
// that are shorter, another than the keyboard's, or in an 8-bit locale.
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

using std::chrono::milliseconds;

const std::string first_row = "ENTER LATITUDE (DEG)  [ 30 ] ? ";

std::string proc_file(pid_t pid, const char* name) {
    return read_file("/proc/" + std::to_string(pid) + "/" + name);
}

char process_state(pid_t pid) {
    const std::string status = proc_file(pid, "status");
    const std::size_t at = status.find("State:\t");
    return at == std::string::npos ? '?' : status[at + 7];
}

bool wait_for_state(PtySession& session, pid_t pid, char state) {
    return session.wait_until([&] { return process_state(pid) == state; });
}

// On a terminal that answers the keyboard protocol's query, with the flags pushed.
std::unique_ptr<PtySession> start_speaking_the_protocol(PtyOptions options = {}) {
    auto session = start_talmeron(std::move(options));
    session->type("\x1b[?0u");
    EXPECT_TRUE(session->wait_until(
        [&] { return session->output().find("\x1b[>27u") != std::string::npos; }));
    EXPECT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    return session;
}

// An interrupt before the program is under way (here while its first write waits for a stopped
// terminal) is a break request like any other, not the end of the process.
TEST(Hostile, AnInterruptInTheFirstMomentsIsABreak) {
    PtyOptions options;
    options.output_stopped = true;
    options.environment = {"NO87=first words"};
    auto session = start_talmeron(options);
    ASSERT_TRUE(session->wait_until([&] {
        return proc_file(session->pid(), "syscall").rfind(std::to_string(SYS_write) + " ", 0) == 0;
    })) << "never waited in its first write";
    session->send_signal(SIGINT);
    session->resume_output();
    ASSERT_TRUE(session->wait_for_text("*Break*")) << session->screen();
    ASSERT_TRUE(session->wait_for_text("Hit any key to return to system"));
    session->type("x");
    expect_clean_exit(*session);
}

// Started with the signals it handles blocked, the program still breaks, repaints and ends.
TEST(Hostile, AnInheritedSignalMaskIsNotKept) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        PtyOptions options;
        options.blocked_signals = {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH};
        auto session = start_talmeron(options);
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        const std::size_t before_resize = session->output().size();
        session->resize(90, 25);
        ASSERT_TRUE(session->wait_until([&] {
            return session->output().find("\x1b[2J", before_resize) != std::string::npos;
        })) << "the resize was not seen";
        session->send_signal(signal_number);
        if (signal_number == SIGINT) {
            ASSERT_TRUE(session->wait_for_text("*Break*"));
            session->type("x");
            expect_clean_exit(*session);
        } else {
            const auto exit = session->wait_exit(milliseconds(3000));
            ASSERT_TRUE(exit);
            EXPECT_EQ(exit->signal, SIGTERM);
            expect_terminal_given_back(*session);
        }
    }
}

// Every stop a handler can see gives the terminal back (the keyboard flags popped), and a
// continue takes it again.
TEST(Hostile, EveryStopGivesTheTerminalBack) {
    for (const int stop : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        SCOPED_TRACE(stop);
        PtyOptions options;
        options.as_foreground_job = true;
        auto session = start_speaking_the_protocol(options);
        session->type("4");
        ASSERT_TRUE(session->wait_for_row(9, first_row + "4"));
        session->send_signal(stop);
        ASSERT_TRUE(wait_for_state(*session, session->pid(), 'T'));
        session->settle();
        expect_terminal_given_back(*session);
        const std::size_t stopped_at = session->output().size();
        session->send_signal(SIGCONT);
        ASSERT_TRUE(session->wait_until([&] {
            return !(session->terminal_modes().c_lflag & ICANON) &&
                   session->output().find("\x1b[>27u", stopped_at) != std::string::npos &&
                   session->output().find("\x1b[2J", stopped_at) != std::string::npos;
        }));
        session->type("5\r");
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
        EXPECT_EQ(session->row_trimmed(9), first_row + "45");
    }
}

// A job-control shell on the terminal runs `script`, in which $T is the program.
std::unique_ptr<PtySession> start_shell(const std::string& script) {
    PtyOptions options;
    options.arguments = {"-c", "set -m; " + script};
    options.environment = {std::string("T=") + TALMERON_BINARY};
    return std::make_unique<PtySession>("/bin/bash", options);
}

// The process id that the script printed after "job ".
pid_t job_pid(PtySession& session) {
    EXPECT_TRUE(session.wait_for_text("job "));
    const std::string screen = session.screen();
    return static_cast<pid_t>(std::atoi(screen.c_str() + screen.find("job ") + 4));
}

// In the background the program stops when it takes the terminal, as any program that sets a
// terminal's modes does there, and a kill (SIGTERM or SIGHUP, then SIGCONT, as the shell's kill
// sends them to a stopped job) ends it: at start, and after the job was put in the background.
TEST(Hostile, AStoppedBackgroundJobEndsWhenKilled) {
    struct Case {
        const char* name;
        bool brought_to_the_foreground_first;
        int signal_number;
    };
    for (const Case c : {Case{"started in the background", false, SIGTERM},
                         Case{"stopped, then put in the background", true, SIGHUP}}) {
        SCOPED_TRACE(c.name);
        // The shell's wait returns at a stop: the job's end is waited for by its process id.
        auto session = start_shell(
            R"("$T" & echo "job $!"; )" +
            std::string(c.brought_to_the_foreground_first ? "fg >/dev/null; bg >/dev/null; " : "") +
            R"(while kill -0 $! 2>/dev/null; do sleep 0.05; done; wait $!; echo "status $?")");
        const pid_t program = job_pid(*session);
        ASSERT_GT(program, 0);
        if (c.brought_to_the_foreground_first) {
            ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)")) << session->screen();
            ASSERT_EQ(kill(program, SIGTSTP), 0); // fg returns; the script's bg follows
        }
        ASSERT_TRUE(wait_for_state(*session, program, 'T')) << session->screen();
        session->settle(milliseconds(300)); // the shell's bg, and the stop it comes to
        ASSERT_EQ(process_state(program), 'T');
        ASSERT_EQ(kill(program, c.signal_number), 0);
        ASSERT_EQ(kill(program, SIGCONT), 0);
        ASSERT_TRUE(session->wait_for_text("status " + std::to_string(128 + c.signal_number),
                                           milliseconds(3000)))
            << session->screen();
        session->wait_exit();
        expect_modes_given_back(*session);
    }
}

// A background job whose reads would fail (SIGTTIN and SIGTTOU ignored) cannot read a query's
// answer: none is asked, and nothing is left for the shell to read as its next command line
// (what the shell reads is shown in hexadecimal).
TEST(Hostile, NoQueryIsLeftToTheShell) {
    auto session = start_shell(R"(trap '' TTIN TTOU; "$T" & echo "job $!"; wait $!; )"
                               R"(stty -icanon -echo min 0 time 5; )"
                               R"(echo "read[$(head -c 64 | od -An -tx1 | tr -d ' \n')]")");
    const pid_t program = job_pid(*session);
    ASSERT_GT(program, 0);
    // Drawn from the background, as the shell lets it; it may end at a failed read.
    session->wait_until([&] {
        return prompt_waits(*session, "ENTER LATITUDE (DEG)") || process_state(program) != 'S';
    });
    session->settle(milliseconds(300));
    kill(program, SIGTERM);
    ASSERT_TRUE(session->wait_for_text("read[", milliseconds(5000))) << session->screen();
    session->wait_exit();
    EXPECT_NE(session->screen().find("read[]"), std::string::npos) << session->screen();
}

// While the terminal takes no output the program waits in its write; a signal that ends a
// process still ends it at once, and the modes are given back.
TEST(Hostile, AnEndingSignalWhileTheTerminalTakesNoOutput) {
    for (const int signal_number : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        auto session = start_talmeron();
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        session->stop_output();
        session->type("123");
        session->resize(100, 30);           // a whole frame to write
        session->settle(milliseconds(300)); // the program waits in its write by now
        session->send_signal(signal_number);
        const auto exit = session->wait_exit(milliseconds(3000));
        session->resume_output();
        ASSERT_TRUE(exit) << "still running with the terminal's output stopped";
        EXPECT_EQ(exit->signal, signal_number);
        expect_modes_given_back(*session);
    }
}

// A terminal left non-blocking by an earlier program: a write it cannot take yet is waited for,
// not lost, and reads that find nothing are no end of the keyboard.
TEST(Hostile, ANonBlockingTerminalLosesNoBytes) {
    PtyOptions options;
    options.non_blocking = true;
    auto session = start_talmeron(options);
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->stop_output();
    session->type("1234");
    session->settle(milliseconds(300));
    session->resume_output();
    ASSERT_TRUE(session->wait_for_row(9, first_row + "1234")) << session->screen();
    session->type("\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
}

// A transcript into a non-blocking pipe that is read slowly: every pass reaches it, whole.
TEST(Hostile, ANonBlockingPipeGetsTheWholeTranscript) {
    const std::string fifo = temporary_path("transcript");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);
    PtyOptions options;
    options.stdout_path = fifo;
    options.non_blocking = true;
    auto session = start_talmeron(options);
    std::string transcript;
    auto last_read = PtySession::Clock::now();
    // A slow reader: 512 bytes every 50 ms at most, slower than the program writes.
    const auto read_some = [&] {
        if (PtySession::Clock::now() - last_read < milliseconds(50)) {
            return;
        }
        last_read = PtySession::Clock::now();
        char bytes[512];
        const ssize_t n = read(reader, bytes, sizeof bytes);
        if (n > 0) {
            transcript.append(bytes, static_cast<std::size_t>(n));
        }
    };
    constexpr int passes = 16; // over 6,000 bytes
    std::size_t typed_at = 0;
    int typed_row = 0;
    for (int pass = 1; pass <= passes; ++pass) {
        SCOPED_TRACE(pass);
        for (int entry = 1; entry <= 7; ++entry) { // six entries, then DO AGAIN
            // Each entry on the next row, or on the first once the screen is cleared.
            ASSERT_TRUE(session->wait_until([&] {
                read_some();
                return session->output().find("\x1b[?25h") != std::string::npos &&
                       session->cursor_visible() && session->cursor_column() == 1 &&
                       (session->cursor_row() == typed_row + 1 ||
                        (session->cursor_row() == 1 &&
                         session->output().find("\x1b[2J", typed_at) != std::string::npos));
            })) << "entry "
                << entry << " at " << session->cursor_row() << "," << session->cursor_column()
                << "\n"
                << session->screen();
            typed_at = session->output().size();
            typed_row = session->cursor_row();
            session->type(entry == 7 && pass == passes ? "n\r" : "\r");
        }
    }
    expect_clean_exit(*session);
    for (std::size_t before = 0; before == 0 || transcript.size() > before;) {
        before = transcript.size();
        last_read = {};
        read_some();
    }
    close(reader);
    unlink(fifo.c_str());
    std::size_t count = 0;
    for (std::size_t at = 0; (at = transcript.find("DO AGAIN (Y/n)? ", at)) != std::string::npos;
         ++at) {
        ++count;
    }
    EXPECT_GT(transcript.size(), 4096u); // more than the pipe holds
    EXPECT_EQ(count, static_cast<std::size_t>(passes)) << transcript;
    EXPECT_EQ(transcript.substr(transcript.size() - 3), "n\r\n");
}

// Made shorter than the screen before the end, the terminal still gets the shell's prompt on a
// line of its own below the program's last text.
TEST(Hostile, TheWayOutIsBelowTheLastTextOnAShorterTerminal) {
    auto session = start_talmeron();
    enter_pass(*session, {"40", "30", "S", "15", "30", "S"});
    ASSERT_TRUE(wait_for_prompt(*session, "DO AGAIN (Y/n)"));
    const int prompt_row = session->cursor_row();
    session->resize(80, prompt_row); // the prompt on the bottom row
    session->settle();
    session->type("n\r");
    expect_clean_exit(*session);
    EXPECT_EQ(session->cursor_column(), 1);
    EXPECT_EQ(session->row_trimmed(session->cursor_row()), "") << session->screen();
    EXPECT_EQ(session->row_trimmed(session->cursor_row() - 1).substr(0, 14), "DO AGAIN (Y/n)")
        << session->screen();
}

// The screen on another terminal than the keyboard's: its output processing off while the
// program draws, and given back.
TEST(Hostile, TheScreensTerminalGetsItsModesToo) {
    int screen_master = -1;
    int screen_side = -1;
    ASSERT_EQ(openpty(&screen_master, &screen_side, nullptr, nullptr, nullptr), 0);
    fcntl(screen_master, F_SETFL, O_NONBLOCK);
    PtyOptions options;
    options.stdout_path = ttyname(screen_side);
    auto session = start_talmeron(options);
    std::string drawn;
    const auto read_screen = [&] {
        char bytes[4096];
        for (ssize_t n; (n = read(screen_master, bytes, sizeof bytes)) > 0;) {
            drawn.append(bytes, static_cast<std::size_t>(n));
        }
    };
    termios modes{};
    ASSERT_TRUE(session->wait_until([&] {
        read_screen();
        return drawn.find("ENTER LATITUDE (DEG)") != std::string::npos &&
               tcgetattr(screen_side, &modes) == 0 && (modes.c_oflag & OPOST) == 0;
    })) << "the screen's terminal still processes output";
    EXPECT_EQ(drawn.find("\r\r\n"), std::string::npos);
    session->send_signal(SIGTERM);
    ASSERT_TRUE(session->wait_exit());
    ASSERT_EQ(tcgetattr(screen_side, &modes), 0);
    EXPECT_NE(modes.c_oflag & OPOST, 0u);
    close(screen_side);
    close(screen_master);
}

// A folder for LOCPATH that holds the Latin-1 locale en_US.ISO-8859-1; empty when it could not
// be built.
std::string latin1_locales() {
    const std::string locales = temporary_path("locales");
    mkdir(locales.c_str(), 0700);
    const std::string build =
        "localedef -i en_US -f ISO-8859-1 " + locales + "/en_US.ISO-8859-1 >/dev/null 2>&1";
    return std::system(build.c_str()) == 0 ? locales : std::string();
}

// Each glyph in the locale's own character set: the degree sign is byte 0xB0 in Latin-1 and
// the raw byte 248 of the PC character set in the C locale, as the manual says.
TEST(Hostile, TheDegreeSignInTheLocalesCharacterSet) {
    const std::string locales = latin1_locales();
    ASSERT_FALSE(locales.empty())
        << "localedef could not build a Latin-1 locale (Debian package locales)";
    struct Case {
        const char* lang;
        const char* degree;
        const char* not_written;
    };
    for (const Case c : {Case{"en_US.ISO-8859-1", "\xB0", "\xF8"}, Case{"C", "\xF8", "\xB0"}}) {
        SCOPED_TRACE(c.lang);
        PtyOptions options;
        options.environment = {"LOCPATH=" + locales, std::string("LANG=") + c.lang};
        auto session = start_talmeron(options);
        enter_pass(*session, {"40", "30", "S", "15", "30", "S"});
        // Read as UTF-8, the terminal's screen is no guide past such a byte: the bytes are.
        ASSERT_TRUE(session->wait_until(
            [&] { return session->output().find("DO AGAIN (Y/n)") != std::string::npos; }));
        session->settle();
        const std::string& out = session->output();
        EXPECT_NE(out.find(std::string(" 40") + c.degree + "30.0'"), std::string::npos);
        EXPECT_EQ(out.find(c.not_written), std::string::npos);
        session->type("n\r");
        expect_clean_exit(*session);
    }
    std::filesystem::remove_all(locales);
}

// The first frame, ASCII alone, is drawn before the locale's files are read: the same bytes in
// UTF-8, in Latin-1 and in the C locale, up to the prompt that waits. The keys are then read in
// the locale's character set: e acute in UTF-8 is typed and echoed, while in Latin-1 its two
// bytes are Alt with the characters below them, as a terminal without UTF-8 sends them.
TEST(Hostile, TheFirstFrameIsTheSameInEveryLocale) {
    const std::string locales = latin1_locales();
    ASSERT_FALSE(locales.empty())
        << "localedef could not build a Latin-1 locale (Debian package locales)";
    struct Case {
        const char* lang;
        const char* echo; // of the e acute typed in UTF-8; refused with a beep where none
    };
    std::string first_frame;
    for (const Case c :
         {Case{"C.UTF-8", "\xC3\xA9"}, Case{"en_US.ISO-8859-1", ""}, Case{"C", ""}}) {
        SCOPED_TRACE(c.lang);
        PtyOptions options;
        options.environment = {"LOCPATH=" + locales, std::string("LANG=") + c.lang};
        auto session = start_talmeron(options);
        ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
        session->settle();
        if (first_frame.empty()) {
            first_frame = session->output();
        }
        EXPECT_EQ(session->output(), first_frame);
        session->type("\xC3\xA9");
        session->type("7");
        ASSERT_TRUE(session->wait_until([&] { return session->output().back() == '7'; }));
        std::string echoed = session->output().substr(first_frame.size());
        const bool beeped = std::erase(echoed, '\a') > 0;
        EXPECT_EQ(echoed, std::string(c.echo) + "7");
        EXPECT_EQ(beeped, *c.echo == '\0');
    }
    std::filesystem::remove_all(locales);
}

// Mouse reports of a terminal left in X10 mouse mode and cursor position reports are the
// terminal's replies: nothing is typed, nothing beeps.
TEST(Hostile, MouseAndCursorReportsAreNoKeys) {
    auto session = start_talmeron();
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    const int bells = session->bells();
    session->type("1\x1b[M !!\x1b[M#\xff\x80\x1b[12;40R2");
    ASSERT_TRUE(session->wait_for_row(9, first_row + "12")) << session->screen();
    session->settle();
    EXPECT_EQ(session->row_trimmed(9), first_row + "12");
    EXPECT_EQ(session->bells(), bells);
}

} // namespace
} // namespace talmeron::e2e
