// The harness itself, proved against small standard programs whose behaviour is known.
#include "pty_session.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <system_error>

namespace talmeron::e2e {
namespace {

using namespace std::chrono_literals;

// Runs `script` with /bin/sh -c, overwriting any arguments the caller put in `options`. PtySession
// can be neither copied nor moved, so the return must construct it in place, directly in the
// caller's variable; a named local returned here would not compile. Exceptions from the
// constructor pass through to the test.
PtySession shell(const std::string& script, PtyOptions options = {}) {
    options.arguments = {"-c", script};
    return PtySession("/bin/sh", std::move(options));
}

// A file name in the test's temporary directory, removed when the test ends.
class TempFile {
public:
    // Only composes the name; the file appears when a test or a child writes it. The process id
    // keeps test processes running side by side apart, but two objects with the same `name` in one
    // process would share a path.
    explicit TempFile(const std::string& name)
        : path_(std::filesystem::path(::testing::TempDir()) /
                ("pty_session_" + std::to_string(getpid()) + "_" + name)) {}
    // A file that was never created is no error here: remove() just returns false.
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }
    // Reads the file afresh at each call, in binary so that line ends come back as written. A file
    // that cannot be opened gives an empty string.
    std::string contents() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path path_;
};

// Counts occurrences that do not overlap: "aa" is found in "aaaa" at 0 and then, searching on from
// 2, at 2, which makes 2. `needle` must not be empty, or the search would stay at the same place
// for ever.
size_t count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++n;
    }
    return n;
}

// What /proc says of a process: its state letter, its process group and the terminal's
// foreground process group.
struct ProcessStatus {
    char state;
    pid_t group;
    pid_t foreground_group;
};

// Nothing when the process has no entry in /proc any more, that is, once it has ended and been
// reaped. A zombie still has its entry and is returned with state 'Z'.
std::optional<ProcessStatus> process_status(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    // The command name stands in parentheses and may itself hold blanks and parentheses, so the
    // fields are counted from the last ')': in "12 (a) b) S 1 12" the state is S, not b.
    if (!std::getline(stat, text) || text.rfind(')') == std::string::npos) {
        return std::nullopt;
    }
    // The fields after the command name: state ppid pgrp session tty_nr tpgid ...
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    ProcessStatus status{};
    pid_t parent = 0, session = 0;
    int tty = 0;
    // Parent, session and tty are read just to get past them to the fields wanted. Reading a char
    // skips blanks, so the state comes out right although the text starts with one.
    fields >> status.state >> parent >> status.group >> session >> tty >> status.foreground_group;
    return status;
}

// Polls up to 200 times, 10 ms apart, so for about 2 s, then asks once more for the result. A
// condition that held in the loop is thus evaluated again: it must have no side effects and stay
// true once it is. Nothing here reads a session's terminal, so a child blocked on a full one makes
// no progress meanwhile.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 200 && !condition(); ++i) {
        usleep(10000);
    }
    return condition();
}

// A zombie counts as gone: it runs no more code, and its entry stays until its parent waits for
// it, which may be later than the test looks.
bool process_gone(pid_t pid) {
    const auto status = process_status(pid);
    return !status || status->state == 'Z';
}

bool eventually_gone(pid_t pid) {
    return eventually([pid] { return process_gone(pid); });
}

TEST(PtySession, ScreenRowsCursorAndOutputShowWhatTheProgramWrote) {
    // "─" is a three-byte character, "中" a double-width one: a cell is not a byte nor a column.
    PtySession s = shell(R"(printf 'hello\n\342\224\200x\344\270\255y')");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_EQ(s.row(1), "hello" + std::string(75, ' '));
    EXPECT_EQ(s.row_trimmed(2), "─x中y");
    // The text fills five columns (1 + 1 + 2 + 1), so 75 blanks complete the 80, and the cursor
    // below stands in column 6.
    EXPECT_EQ(s.row(2), "─x中y" + std::string(75, ' '));
    EXPECT_EQ(s.row(3), std::string(80, ' '));
    // 25 rows are joined by 24 newlines: one after "hello", and 23 for the empty rows 3 to 25.
    EXPECT_EQ(s.screen(), "hello\n─x中y" + std::string(23, '\n'));
    EXPECT_EQ(s.cursor_row(), 2);
    EXPECT_EQ(s.cursor_column(), 6);
    // The program wrote a bare '\n'; the terminal's line discipline made it "\r\n". The hex
    // escapes end where they should because neither x nor y is a hexadecimal digit.
    EXPECT_EQ(s.output(), "hello\r\n\xe2\x94\x80x\xe4\xb8\xady");
    EXPECT_TRUE(s.wait_for_row(1, "hello"));
    // Costs no ten-second timeout, since the program has already closed the terminal.
    EXPECT_FALSE(s.wait_for_row(1, "hell")) << "a row must match as a whole";
    EXPECT_TRUE(s.wait_for_text("lo\n─x")) << "text may run across rows";
    EXPECT_EQ(s.rows(), 25);
    EXPECT_EQ(s.columns(), 80);
    EXPECT_THROW(s.row(0), std::out_of_range);
    EXPECT_THROW(s.row(26), std::out_of_range);
}

TEST(PtySession, ExitIsReportedAsStatusOrSignal) {
    struct Case {
        const char* script;
        PtySession::Exit expected;
    };
    // $$ is the shell's own process id, so the last two scripts kill the shell itself. The member
    // of Exit that does not apply is expected to be 0.
    const Case cases[] = {
        {"exit 0", {true, 0, 0}},
        {"exit 3", {true, 3, 0}},
        {"kill -TERM $$", {false, 0, SIGTERM}},
        {"kill -HUP $$", {false, 0, SIGHUP}},
    };
    for (const bool as_job : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.script) + (as_job ? " as a job" : ""));
            PtyOptions options;
            options.as_foreground_job = as_job;
            PtySession s = shell(c.script, options);
            const auto exit = s.wait_exit();
            ASSERT_TRUE(exit);
            EXPECT_EQ(exit->exited, c.expected.exited);
            EXPECT_EQ(exit->status, c.expected.status);
            EXPECT_EQ(exit->signal, c.expected.signal);
            EXPECT_FALSE(s.send_signal(SIGTERM)) << "a reaped child must not be signalled";
        }
    }
}

TEST(PtySession, ProgramLeadsTheForegroundProcessGroup) {
    for (const bool as_job : {false, true}) {
        SCOPED_TRACE(as_job ? "as a job" : "as the session leader");
        PtyOptions options;
        options.as_foreground_job = as_job;
        // The read keeps the shell alive while /proc is looked at.
        PtySession s = shell("echo ready; read x", options);
        ASSERT_TRUE(s.wait_for_row(1, "ready"));
        const auto status = process_status(s.pid());
        ASSERT_TRUE(status);
        EXPECT_EQ(status->group, s.pid());
        EXPECT_EQ(status->foreground_group, s.pid());
    }
}

TEST(PtySession, AForegroundJobCanBeStoppedAndContinued) {
    PtyOptions options;
    options.as_foreground_job = true;
    PtySession s = shell("echo ready; read x; echo got $x", options);
    ASSERT_TRUE(s.wait_for_row(1, "ready"));
    ASSERT_TRUE(s.send_signal(SIGTSTP));
    EXPECT_TRUE(eventually([&] { return process_status(s.pid()).value().state == 'T'; }));
    s.type("on\r"); // waits in the terminal while the job is stopped
    // The full 200 ms must pass: the stopped shell cannot take the line, though the terminal
    // already holds it.
    EXPECT_FALSE(s.wait_for_text("got", 200ms));
    ASSERT_TRUE(s.send_signal(SIGCONT));
    // Row 1 is "ready", row 2 the echo of the typed "on", row 3 the shell's answer.
    ASSERT_TRUE(s.wait_for_row(3, "got on")) << s.screen();
    const auto exit = s.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->status, 0);
}

TEST(PtySession, OutputWrittenJustBeforeExitIsNotLost) {
    // Far more than the terminal buffers: the child can only finish if it is read meanwhile.
    PtySession s = shell("head -c 300000 /dev/zero | tr '\\0' x; printf '\\r\\nlast line'; exit 3");
    const auto exit = s.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 3);
    EXPECT_EQ(count(s.output(), "x"), 300000u);
    // printf's own "\r\n" leaves the terminal as "\r\r\n", so just the end of the stream is
    // compared.
    EXPECT_TRUE(s.output().ends_with("\r\nlast line"));
    // 300000 characters fill 3750 rows of 80 and scroll the screen, so the last line is found by
    // the cursor and not by a fixed row number.
    EXPECT_EQ(s.row_trimmed(s.cursor_row()), "last line");
}

TEST(PtySession, OutputOfAProgramThatHasAlreadyEndedIsRead) {
    PtySession s = shell("printf 'written before the end'; exit 3");
    ASSERT_TRUE(eventually_gone(s.pid())); // a zombie now, nothing of its output read yet
    const auto exit = s.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 3);
    EXPECT_EQ(s.row_trimmed(1), "written before the end");
}

TEST(PtySession, ChildStartsWithDefaultSignalHandling) {
    // What this process ignores or blocks must not leak into the program under test.
    struct sigaction ignore {};
    // An ignored signal stays ignored across exec, and so does a blocked one stay blocked. If
    // either leaked, the shell's kill would do nothing and it would exit with status 0 instead of
    // dying by the signal.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGTERM, &ignore, &previous), 0);
    sigset_t blocked, old_mask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(sigprocmask(SIG_BLOCK, &blocked, &old_mask), 0);
    PtySession ignored = shell("kill -TERM $$");
    PtySession masked = shell("kill -USR1 $$");
    const auto ignored_exit = ignored.wait_exit();
    const auto masked_exit = masked.wait_exit();
    // Restored before the assertions: a failing ASSERT returns at once and would leave the later
    // tests with SIGTERM ignored and SIGUSR1 blocked.
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    sigaction(SIGTERM, &previous, nullptr);
    ASSERT_TRUE(ignored_exit);
    ASSERT_TRUE(masked_exit);
    EXPECT_EQ(ignored_exit->signal, SIGTERM);
    EXPECT_EQ(masked_exit->signal, SIGUSR1);
}

TEST(PtySession, ChildHoldsOnlyItsOwnTerminal) {
    // Neither another session's terminal nor anything this process inherited reaches the child.
    PtySession other("/bin/cat");
    // Opened without O_CLOEXEC, so exec alone would not close it in the child.
    const int stray = open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    // The trailing command keeps the shell from replacing itself with ls. $$ would then be ls,
    // whose own descriptor for reading the directory would show up in the list.
    PtySession s = shell("ls -1 /proc/$$/fd; true");
    close(stray);
    ASSERT_TRUE(s.wait_exit());
    // The seven characters are three numbers, their newlines and the newline after an empty fourth
    // row, which shows that there is no fourth descriptor.
    EXPECT_EQ(s.screen().substr(0, 7), "0\n1\n2\n\n");
}

TEST(PtySession, BellsAreCounted) {
    PtySession s = shell(R"(printf 'a\ab\a\a')");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_EQ(s.bells(), 3);
    EXPECT_EQ(s.row_trimmed(1), "ab");
}

TEST(PtySession, ChildSeesTheTerminalSizeItWasGiven) {
    struct Case {
        int columns, rows;
        const char* expected;
    };
    // stty prints rows before columns, the reverse of the order in Case.
    for (const Case c : {Case{80, 25, "25 80"}, Case{132, 43, "43 132"}, Case{40, 10, "10 40"}}) {
        SCOPED_TRACE(c.expected);
        PtyOptions options;
        options.columns = c.columns;
        options.rows = c.rows;
        PtySession s = shell("stty size", options);
        ASSERT_TRUE(s.wait_exit());
        EXPECT_EQ(s.row_trimmed(1), c.expected);
        EXPECT_EQ(s.columns(), c.columns);
        EXPECT_EQ(s.rows(), c.rows);
    }
}

TEST(PtySession, ResizeSignalsTheChildAndResizesTheScreen) {
    // The shell runs a trap once the current foreground command has ended, hence the short sleeps.
    PtySession s = shell("trap 'stty size' WINCH; echo ready; while :; do sleep 0.02; done");
    ASSERT_TRUE(s.wait_for_row(1, "ready")) << s.screen();
    s.resize(100, 30);
    ASSERT_TRUE(s.wait_for_row(2, "30 100")) << s.screen();
    // Blank cells are one byte each, so the byte count equals the 100 columns here.
    EXPECT_EQ(s.row(30).size(), 100u);
    EXPECT_THROW(s.row(31), std::out_of_range);
}

TEST(PtySession, TypedBytesAndEncodedKeysReachTheChild) {
    PtyOptions options;
    options.arguments = {"-v"}; // cat shows control characters as the echo does
    PtySession s("/bin/cat", options);
    s.type("abc\r"); // the line discipline echoes the line, then cat writes it back
    ASSERT_TRUE(s.wait_for_row(2, "abc")) << s.screen();
    EXPECT_EQ(s.row_trimmed(1), "abc");

    s.press_char('x');
    s.press_char('a', VTERM_MOD_CTRL); // Ctrl+A: byte 0x01, echoed as ^A
    s.press(VTERM_KEY_UP);             // echoed as ^[[A
    s.press(VTERM_KEY_ENTER);
    // Row 3 is the echo and row 4 cat's copy; both spell control bytes with a caret, so the two
    // rows match.
    ASSERT_TRUE(s.wait_for_row(4, "x^A^[[A")) << s.screen();
    EXPECT_EQ(s.row_trimmed(3), "x^A^[[A");

    s.type("\x04"); // end of file at the start of a line
    const auto exit = s.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->status, 0);
}

TEST(PtySession, LargeInputDoesNotDeadlock) {
    // cat's copy overflows the terminal's output buffer, and cat stops reading, unless writing
    // and reading are interleaved. Without echo (which the kernel may drop under such a flood)
    // every line must come back exactly once.
    constexpr int lines = 2000;
    std::string input;
    for (int line = 0; line < lines; ++line) {
        // Starting at 10000 gives each number five digits, and with the blank after it no marker
        // can be found inside another. Each line is 99 characters plus '\r', 200000 bytes in all.
        std::string text = "line " + std::to_string(10000 + line) + " ";
        text.resize(99, '.');
        input += text + "\r";
    }
    // "ready" comes after stty, so nothing is typed while echo is still on.
    PtySession s = shell("stty -echo; echo ready; exec cat");
    ASSERT_TRUE(s.wait_for_row(1, "ready"));
    s.type(input);
    s.type("\x04");
    const auto exit = s.wait_exit();
    ASSERT_TRUE(exit) << "cat did not finish";
    EXPECT_EQ(exit->status, 0);
    for (int line = 0; line < lines; ++line) {
        const std::string marker = "line " + std::to_string(10000 + line) + " ";
        ASSERT_EQ(count(s.output(), marker), 1u) << marker;
    }
}

TEST(PtySession, TerminalRepliesGoBackToTheChild) {
    // A device-attributes query is answered by the terminal, as a real one would.
    PtySession s = shell("stty -icanon -echo; printf '\\033[c'; head -c 7 | tr '\\033' E");
    ASSERT_TRUE(s.wait_exit());
    // The reply is ESC [ ? 1 ; 2 c, exactly the seven bytes head waits for. It has no newline, so
    // canonical mode would hold it back, and echo would put it on the screen a second time.
    EXPECT_EQ(s.row_trimmed(1), "E[?1;2c");
}

TEST(PtySession, CursorShapeAndVisibilityFollowTheProgram) {
    struct Case {
        const char* sequence;
        bool visible;
        int shape;
        bool blinking;
    };
    // The strings are raw so that the backslashes reach the shell's printf, which turns \033 into
    // the escape byte. In the sequences ending in "q", 2 is a block, 3 and 4 an underline, 6 a
    // bar; odd numbers blink. The case with two of them shows that the block comes back after
    // another shape.
    const Case cases[] = {
        {"", true, VTERM_PROP_CURSORSHAPE_BLOCK, true},
        {R"(\033[?25l)", false, VTERM_PROP_CURSORSHAPE_BLOCK, true},
        {R"(\033[?25l\033[?25h)", true, VTERM_PROP_CURSORSHAPE_BLOCK, true},
        {R"(\033[4 q)", true, VTERM_PROP_CURSORSHAPE_UNDERLINE, false},
        {R"(\033[3 q)", true, VTERM_PROP_CURSORSHAPE_UNDERLINE, true},
        {R"(\033[4 q\033[2 q)", true, VTERM_PROP_CURSORSHAPE_BLOCK, false},
        {R"(\033[6 q)", true, VTERM_PROP_CURSORSHAPE_BAR_LEFT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        PtySession s = shell(std::string("printf '") + c.sequence + "'");
        ASSERT_TRUE(s.wait_exit());
        EXPECT_EQ(s.cursor_visible(), c.visible);
        EXPECT_EQ(s.cursor_shape(), c.shape);
        EXPECT_EQ(s.cursor_blinking(), c.blinking);
    }
}

TEST(PtySession, AlternateScreenIsTrackedAndKeptApart) {
    // The read holds the program on the alternate screen until the test has looked at it.
    PtySession s = shell(R"(printf 'main\033[?1049hother'; read x; printf '\033[?1049l')");
    // The alternate screen starts blank, with the cursor where it was.
    ASSERT_TRUE(s.wait_for_row(1, "    other")) << s.screen();
    EXPECT_TRUE(s.alternate_screen());
    s.type("\r");
    ASSERT_TRUE(s.wait_exit());
    EXPECT_FALSE(s.alternate_screen());
    EXPECT_EQ(s.row_trimmed(1), "main");
}

TEST(PtySession, EnvironmentStartsCleanAndTakesChanges) {
    ASSERT_EQ(setenv("TALMERON_E2E_PROBE", "leaked", 1), 0);
    // ${NAME-none}, without a colon, gives "none" just for an unset variable, so a removed one can
    // be told from an empty one.
    const std::string script =
        R"(echo "[$TERM][${LANG-none}][${TALMERON_E2E_PROBE-none}][${EXTRA-none}]"; echo "$PATH")";
    struct Case {
        std::vector<std::string> environment;
        const char* expected;
    };
    // Entries take effect in order: "EXTRA=1" followed by "EXTRA" leaves it unset. The first '='
    // ends the name, so "EXTRA=a=b" has the value a=b.
    const Case cases[] = {
        {{}, "[xterm-256color][C.UTF-8][none][none]"},
        {{"EXTRA=a=b", "TERM=dumb"}, "[dumb][C.UTF-8][none][a=b]"},
        {{"LANG"}, "[xterm-256color][none][none][none]"},
        {{"EXTRA=1", "EXTRA"}, "[xterm-256color][C.UTF-8][none][none]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        PtyOptions options;
        options.columns = 1000; // PATH must fit on one row
        options.environment = c.environment;
        PtySession s = shell(script, options);
        ASSERT_TRUE(s.wait_exit());
        EXPECT_EQ(s.row_trimmed(1), c.expected);
        EXPECT_EQ(s.row_trimmed(2), std::getenv("PATH"));
    }
    unsetenv("TALMERON_E2E_PROBE");
    PtyOptions nameless;
    nameless.environment = {"=x"};
    EXPECT_THROW(shell("true", nameless), std::invalid_argument);
}

TEST(PtySession, RedirectedStandardStreamsLeaveTheTerminalInPlace) {
    TempFile out("stdout");
    TempFile in("stdin");
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the child opens it.
    std::ofstream(in.path()) << "from the file\n";
    PtyOptions options;
    options.stdout_path = out.path();
    options.stdin_path = in.path();
    PtySession s = shell(R"(read line; echo "got $line"; echo "on the tty" > /dev/tty; )"
                         R"(echo "on stderr" >&2; [ -t 0 ] || echo "stdin not a tty" > /dev/tty)",
                         options);
    const auto exit = s.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->status, 0);
    // A plain '\n': what goes to the file does not pass through the terminal's line discipline.
    EXPECT_EQ(out.contents(), "got from the file\n");
    // Cuts the newlines of the empty rows below. On a blank screen npos + 1 wraps to 0, and the
    // result is an empty string.
    EXPECT_EQ(s.screen().substr(0, s.screen().find_last_not_of('\n') + 1),
              "on the tty\non stderr\nstdin not a tty");
}

TEST(PtySession, ProgramsThatCannotStartAreReported) {
    struct Case {
        const char* program;
        PtyOptions options;
        int error;
    };
    PtyOptions missing_directory;
    missing_directory.stdout_path = "/nonexistent/dir/out";
    PtyOptions missing_input;
    missing_input.stdin_path = "/nonexistent/in";
    PtyOptions as_job;
    as_job.as_foreground_job = true;
    // The expected values are the errno of the open or exec that failed in the child. As a job the
    // program starts below the session leader, and its failure must still reach the constructor.
    const Case cases[] = {
        {"/nonexistent/program", {}, ENOENT},     {"/etc/passwd", {}, EACCES}, // not executable
        {"/bin/true", missing_directory, ENOENT}, {"/bin/true", missing_input, ENOENT},
        {"/nonexistent/program", as_job, ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        try {
            PtySession s(c.program, c.options);
            ADD_FAILURE() << "started";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), c.error) << e.what();
        }
    }
}

TEST(PtySession, TerminalModesAreTheChildSides) {
    // The final sleep keeps the child side open while its modes are read; the destructor kills it,
    // so the test does not wait for it.
    PtySession s = shell("echo before; read x; stty -icanon -echo; echo after; sleep 10");
    ASSERT_TRUE(s.wait_for_row(1, "before")) << s.screen();
    termios modes = s.terminal_modes();
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
    s.type("\r");
    // "after" is printed once stty has finished, so seeing it means the new modes are in force.
    ASSERT_TRUE(s.wait_for_text("after")) << s.screen();
    modes = s.terminal_modes();
    EXPECT_EQ(modes.c_lflag & ICANON, 0u);
    EXPECT_EQ(modes.c_lflag & ECHO, 0u);
}

TEST(PtySession, WaitsTimeOutWhenNothingComes) {
    PtySession s("/bin/cat");
    const auto start = PtySession::Clock::now();
    EXPECT_FALSE(s.wait_for_text("never", 200ms));
    EXPECT_FALSE(s.wait_for_row(1, "never", 100ms));
    EXPECT_FALSE(s.wait_exit(100ms));
    // The three timeouts add up: 200 + 100 + 100 ms.
    EXPECT_GE(PtySession::Clock::now() - start, 400ms);

    // Once the program has gone, waiting for text it never wrote ends at once.
    s.type("\x04");
    ASSERT_TRUE(s.wait_exit());
    const auto after_exit = PtySession::Clock::now();
    EXPECT_FALSE(s.wait_for_text("never"));
    // Well below the default timeout of 10 s, so the wait ended because the terminal was closed.
    EXPECT_LT(PtySession::Clock::now() - after_exit, 1s);
    EXPECT_THROW(s.type("late"), std::runtime_error);
}

TEST(PtySession, SettleWaitsForTheOutputToPause) {
    PtySession s = shell("for i in 1 2 3 4 5; do printf $i; sleep 0.05; done; sleep 10");
    // The digits come about 50 ms apart, well within the 400 ms of quiet asked for, so settle()
    // cannot return between two of them.
    EXPECT_TRUE(s.settle(400ms));
    EXPECT_EQ(s.row_trimmed(1), "12345");

    PtySession busy = shell("while :; do printf .; sleep 0.01; done");
    // A dot about every 10 ms leaves no pause of 300 ms, so the 800 ms limit ends the wait.
    EXPECT_FALSE(busy.settle(300ms, 800ms));
}

TEST(PtySession, SignalsReachTheChild) {
    PtySession s = shell("trap 'echo got INT' INT; echo ready; while :; do sleep 0.02; done");
    ASSERT_TRUE(s.wait_for_row(1, "ready"));
    EXPECT_TRUE(s.send_signal(SIGINT));
    ASSERT_TRUE(s.wait_for_row(2, "got INT")) << s.screen();
    // The trap caught SIGINT, so the shell is still running; SIGKILL below cannot be trapped.
    EXPECT_FALSE(s.wait_exit(50ms));
    EXPECT_TRUE(s.send_signal(SIGKILL));
    const auto exit = s.wait_exit();
    ASSERT_TRUE(exit);
    EXPECT_FALSE(exit->exited);
    EXPECT_EQ(exit->signal, SIGKILL);
}

TEST(PtySession, EndingTheSessionEndsTheProgramAndItsHelpers) {
    for (const bool as_job : {false, true}) {
        SCOPED_TRACE(as_job ? "as a job" : "as the session leader");
        PtyOptions options;
        options.as_foreground_job = as_job;
        pid_t child = 0;
        pid_t helper = 0;
        {
            // The helper ignores the hangup that closing the terminal sends.
            PtySession s = shell("trap '' HUP; sleep 30 & echo $!; wait", options);
            ASSERT_TRUE(s.wait_until([&] { return !s.row_trimmed(1).empty(); }));
            helper = std::stoi(s.row_trimmed(1));
            child = s.pid();
            // Without a live helper here, finding it gone later would prove nothing.
            ASSERT_FALSE(process_gone(helper));
        }
        EXPECT_TRUE(eventually_gone(child));
        // The helper would sleep for 30 s, far longer than the 2 s or so eventually() polls, so it
        // cannot pass by ending by itself.
        EXPECT_TRUE(eventually_gone(helper));
    }
}

} // namespace
} // namespace talmeron::e2e
