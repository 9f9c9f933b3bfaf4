/*
 * Checks the error messages, the failure report and the way the program ends after a failure. The
 * first test calls message_text and failure_report directly. The others run the dialogue or
 * start_program on a scripted console and read back what was written to the device or the screen
 * rows. Between them they cover redirected output, a failure during start-up and a printer failure
 * before any line label is known.
 */
#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/messages.hpp"
#include "dialogue_run.hpp"

namespace talmeron {
namespace {

using testing::DialogueRun;
using testing::redirected_output;
using testing::ScriptedConsole;

TEST(Frame, MessagesAndReport) {
    EXPECT_EQ(message_text(5), "Illegal function call");
    // 0x1006 has 6 in its low byte and reads as Overflow, the message that the report below gives
    // for plain 6.
    EXPECT_EQ(message_text(0x1006), "Overflow");
    EXPECT_EQ(message_text(68), "Device unavailable");
    EXPECT_EQ(message_text(99), "Unprintable error");
    EXPECT_EQ(message_text(0x800D), "*Break*");
    const std::string with_label = failure_report({6, 1000, {"src/any.cpp", 12}});
    EXPECT_EQ(with_label.substr(0, 52), "Overflow in line 1000 of module TALMERON at address ");
    const std::string address = with_label.substr(52);
    // ASSERT stops the test here on a shorter address, since address[4] is read next.
    ASSERT_EQ(address.size(), 9u);
    EXPECT_EQ(address[4], ':');
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF:"), std::string::npos);
    // The same site gives the same address wherever the sources stand.
    EXPECT_EQ(failure_report({6, 1000, {"/elsewhere/any.cpp", 12}}), with_label);
    EXPECT_EQ(failure_report({27, no_line_label, {"a.cpp", 1}}).substr(0, 57),
              "Out of paper in line No line number in module TALMERON at");
}

TEST(Frame, RedirectedOutputGetsTheReportWithoutTheWait) {
    // 1e400 lies beyond the largest double, about 1.8e308, so entering it raises the Overflow.
    const DialogueRun run("1e400\r", redirected_output);
    EXPECT_EQ(run.status, 0);
    const std::string& output = run.device.output;
    // The search runs from the end so that the tail starts at the last echo of the input, with the
    // report right behind it.
    const std::string tail = output.substr(output.rfind("1e400"));
    EXPECT_EQ(tail.substr(0, 17), "1e400\r\n\r\nOverflow");
    EXPECT_EQ(tail.substr(tail.size() - 2), "\r\n");
    EXPECT_EQ(output.find("Hit any key"), std::string::npos);
}

TEST(Frame, AStartUpFailureHasNoLocationAndNoWait) {
    ScriptedConsole run{redirected_output};
    // The callable throws before any dialogue exists. start_program has to turn that into a
    // message and a ProgramExit.
    EXPECT_THROW(start_program(run.console, std::nullopt, [] { throw std::bad_alloc(); }),
                 ProgramExit);
    EXPECT_EQ(run.device.output, "\r\nOut of memory\r\n");
    EXPECT_TRUE(run.device.keys.empty());
    // Any other exception of the library is reported the same way, never by std::terminate.
    run.device.output.clear();
    EXPECT_THROW(start_program(run.console, std::nullopt, [] { throw std::length_error("x"); }),
                 ProgramExit);
    EXPECT_EQ(run.device.output, "\r\nOut of memory\r\n");
}

TEST(PrinterEcho, AFailureInTheBannerHasNoLineLabel) {
    ScriptedConsole run;
    // Both settings must be in place before the run: the echo sends the banner to the printer, and
    // the printer then fails on it.
    run.state.echo_pending = true; // taken at the first step
    run.device.printer_failure = error_out_of_paper;
    EXPECT_EQ(testing::run_dialogue_on(run, "x"), 0);
    // The banner's first line end is the first thing printed.
    EXPECT_EQ(run.row(3).substr(0, 57),
              "Out of paper in line No line number in module TALMERON at");
    EXPECT_EQ(run.row(5), "Hit any key to return to system");
}

} // namespace
} // namespace talmeron
