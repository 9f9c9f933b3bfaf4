// The program's waits: a pause and a printer that is not ready hold the program still without
// using the processor, give way to Ctrl+Break, and always end.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "talmeron_session.hpp"

namespace talmeron::e2e {
namespace {

using std::chrono::milliseconds;

constexpr const char* ctrl_break = "\x1b[57362;5u"; // Ctrl+Pause
constexpr const char* pause_key = "\x1b[57362u";
constexpr const char* ctrl_print_screen = "\x1b[57361;5u";
const std::string first_row = "ENTER LATITUDE (DEG)  [ 30 ] ? ";

// On a terminal that answers the keyboard protocol's query, with the flags pushed.
std::unique_ptr<PtySession> start_speaking_the_protocol(PtyOptions options = {}) {
    auto session = std::make_unique<PtySession>(TALMERON_BINARY, std::move(options));
    session->type("\x1b[?0u");
    EXPECT_TRUE(session->wait_until(
        [&] { return session->output().find("\x1b[>27u") != std::string::npos; }));
    EXPECT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    return session;
}

// User and system time of a process so far, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number >= 14) { // utime and stime
            ticks += std::stol(field);
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void idle(PtySession& session, milliseconds how_long) {
    session.wait_until([] { return false; }, how_long);
}

// Keys and the pause key in one read: the keys wait in the buffer through the pause.
TEST(Pause, WaitsWithoutUsingTheProcessor) {
    auto session = start_speaking_the_protocol();
    session->type(std::string("12") + pause_key);
    session->settle();
    const double before = cpu_seconds(session->pid());
    idle(*session, milliseconds(2000));
    const double used = cpu_seconds(session->pid()) - before;
    EXPECT_LT(used, 0.5) << "seconds of processor time in a 2-second pause";
    EXPECT_EQ(session->row(9).substr(0, 32), first_row + " "); // the keys not yet placed
    session->type("x");                                        // ends the pause, not taken
    ASSERT_TRUE(session->wait_for_row(9, first_row + "12"));
    session->type("\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
}

// A terminal that hangs up during a pause, with the hang-up signal ignored as nohup leaves it:
// the end of the keyboard is the end of the program, as the end of a redirected input is.
TEST(Pause, AHangUpEndsIt) {
    PtyOptions options;
    options.arguments = {"-c", std::string("trap '' HUP; exec ") + TALMERON_BINARY};
    auto session = std::make_unique<PtySession>("/bin/sh", std::move(options));
    session->type("\x1b[?0u");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    ASSERT_TRUE(session->wait_until(
        [&] { return session->output().find("\x1b[>27u") != std::string::npos; }));
    session->type(std::string("12") + pause_key);
    session->settle();
    session->hang_up();
    const auto exit = session->wait_exit(milliseconds(5000)); // within a second; a loaded machine
    ASSERT_TRUE(exit) << "still running after the hang-up";
    EXPECT_TRUE(exit->exited);
    EXPECT_EQ(exit->status, 0);
}

// A FIFO as the printer: no reader yet, or one that has stopped reading with the pipe full.
struct NotReady {
    std::string name;
    bool reader_that_stopped;
};

class PrinterNotReady : public ::testing::TestWithParam<NotReady> {
protected:
    void SetUp() override {
        fifo_ = temporary_path(GetParam().name);
        ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
        if (GetParam().reader_that_stopped) {
            reader_ = open(fifo_.c_str(), O_RDWR | O_NONBLOCK);
            ASSERT_GE(reader_, 0);
            const std::string block(4096, 'x');
            while (write(reader_, block.data(), block.size()) > 0) {
            }
            ASSERT_EQ(errno, EAGAIN);
        }
    }
    void TearDown() override {
        if (reader_ >= 0) {
            close(reader_);
        }
        unlink(fifo_.c_str());
    }

    // Printer echo on, then an accepted entry, the first thing printed.
    std::unique_ptr<PtySession> print_an_entry() {
        PtyOptions options;
        options.environment = {"TALMERON_PRINTER=" + fifo_};
        auto session = start_speaking_the_protocol(options);
        session->type(ctrl_print_screen);
        session->settle();
        session->type("1\r");
        return session;
    }

    std::string fifo_;
    int reader_ = -1;
};

TEST_P(PrinterNotReady, IsADeviceTimeoutAtTheStepThatWrote) {
    const auto started = PtySession::Clock::now();
    auto session = print_an_entry();
    const double before = cpu_seconds(session->pid());
    ASSERT_TRUE(session->wait_for_text("Hit any key to return to system", milliseconds(20000)))
        << session->screen();
    EXPECT_GE(PtySession::Clock::now() - started, milliseconds(2000)); // a few seconds' grace
    EXPECT_LT(cpu_seconds(session->pid()) - before, 0.5) << "seconds of processor time waiting";
    const std::string report = "Device timeout in line 1000 of module TALMERON at address ";
    EXPECT_EQ(session->row_trimmed(11).substr(0, report.size()), report);
    session->type("x");
    expect_clean_exit(*session);
}

TEST_P(PrinterNotReady, CtrlBreakEndsTheWait) {
    // Ctrl+Break where the terminal reports it, the interrupt signal where it does not.
    for (const bool by_signal : {false, true}) {
        SCOPED_TRACE(by_signal ? "SIGINT" : "Ctrl+Break");
        auto session = print_an_entry();
        session->settle(milliseconds(300));
        if (by_signal) {
            session->send_signal(SIGINT);
        } else {
            session->type(ctrl_break);
        }
        ASSERT_TRUE(session->wait_for_text("*Break*", milliseconds(2000))) << session->screen();
        ASSERT_TRUE(session->wait_for_text("Hit any key to return to system"));
        EXPECT_EQ(session->screen().find("Device timeout"), std::string::npos);
        session->type("x");
        expect_clean_exit(*session);
    }
}

// A paste larger than the keyboard buffer while the printer waits: the input thread goes on
// reading, what does not fit is dropped with a beep, and Ctrl+Break still ends the wait.
TEST_P(PrinterNotReady, CtrlBreakAfterThePasteThatFilledTheKeyboardBuffer) {
    auto session = print_an_entry();
    session->settle(milliseconds(300));
    const int bells = session->bells();
    session->type(std::string(70000, '7') + ctrl_break);
    ASSERT_TRUE(session->wait_for_text("*Break*", milliseconds(3000))) << session->screen();
    EXPECT_EQ(session->screen().find("Device timeout"), std::string::npos);
    // The beeps for the dropped keys follow the break: they are written when the program next
    // serves its posts.
    EXPECT_TRUE(session->wait_until([&] { return session->bells() > bells; }));
}

// With the hang-up signal ignored (nohup), a terminal that goes away during the wait ends the
// program at once, as it does anywhere else.
TEST_P(PrinterNotReady, AHangUpUnderNohupEndsTheWait) {
    PtyOptions options;
    options.arguments = {"-c", std::string("trap '' HUP; exec ") + TALMERON_BINARY};
    options.environment = {"TALMERON_PRINTER=" + fifo_};
    auto session = std::make_unique<PtySession>("/bin/sh", std::move(options));
    session->type("\x1b[?0u");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type(ctrl_print_screen);
    session->settle();
    session->type("1\r");
    session->settle(milliseconds(300));
    session->hang_up();
    const auto exit = session->wait_exit(milliseconds(2000)); // the printer would wait 5 s
    ASSERT_TRUE(exit) << "still waiting for the printer after the hang-up";
    EXPECT_TRUE(exit->exited);
}

INSTANTIATE_TEST_SUITE_P(Fifo, PrinterNotReady,
                         ::testing::Values(NotReady{"no_reader", false},
                                           NotReady{"stopped_reader", true}),
                         [](const auto& info) { return info.param.name; });

// A printer file that does not exist yet, in a folder that does, is created and appended to.
TEST(PrinterFile, ANewFileIsCreatedWithTheUsersMask) {
    const std::string path = temporary_path("voyage.log");
    unlink(path.c_str());
    PtyOptions options;
    options.environment = {"TALMERON_PRINTER=" + path};
    options.arguments = {"-c", std::string("umask 027; exec ") + TALMERON_BINARY};
    auto session = std::make_unique<PtySession>("/bin/sh", std::move(options));
    session->type("\x1b[?0u");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (DEG)"));
    session->type(ctrl_print_screen);
    session->settle();
    session->type("20\r");
    ASSERT_TRUE(wait_for_prompt(*session, "ENTER LATITUDE (MIN)"));
    session->type(ctrl_print_screen); // off again
    session->settle();
    session->send_signal(SIGTERM);
    session->wait_exit();
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0) << "not created";
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0640u); // 0666 less the umask
    std::ifstream in(path, std::ios::binary);
    const std::string printed((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(printed.substr(0, 4), "20\r\n");
    unlink(path.c_str());
}

// The default device is the machine's: where it is missing it is unavailable, never created.
TEST(PrinterFile, TheDefaultDeviceIsNeverCreated) {
    struct stat status {};
    if (stat("/dev/lp0", &status) == 0) {
        GTEST_SKIP() << "this machine has a /dev/lp0";
    }
    PtyOptions options;
    options.environment = {"TALMERON_PRINTER"};
    auto session = start_speaking_the_protocol(options);
    session->type(ctrl_print_screen);
    session->settle();
    session->type("20\r");
    ASSERT_TRUE(session->wait_for_text("Hit any key to return to system"));
    const std::string report = "Device unavailable in line 1000 of module TALMERON at address ";
    EXPECT_EQ(session->row_trimmed(11).substr(0, report.size()), report);
    session->type("x");
    expect_clean_exit(*session);
    EXPECT_NE(stat("/dev/lp0", &status), 0);
}

} // namespace
} // namespace talmeron::e2e
