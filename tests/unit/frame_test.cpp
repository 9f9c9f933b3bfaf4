#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/messages.hpp"
#include "core/program_end.hpp"
#include "dialogue/dialogue.hpp"
#include "fake_device.hpp"
#include "program/frame.hpp"

namespace talmeron {
namespace {

using testing::FakeDevice;
using testing::row_text;

TEST(Frame, MessagesAndReport) {
    EXPECT_EQ(message_text(5), "Illegal function call");
    EXPECT_EQ(message_text(0x1006), "Overflow");
    EXPECT_EQ(message_text(68), "Device unavailable");
    EXPECT_EQ(message_text(99), "Unprintable error");
    EXPECT_EQ(message_text(0x800D), "*Break*");
    const std::string with_label = failure_report({6, 1000, {"src/any.cpp", 12}});
    EXPECT_EQ(with_label.substr(0, 52), "Overflow in line 1000 of module TALMERON at address ");
    const std::string address = with_label.substr(52);
    ASSERT_EQ(address.size(), 9u);
    EXPECT_EQ(address[4], ':');
    EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF:"), std::string::npos);
    // The same site gives the same address wherever the sources stand.
    EXPECT_EQ(failure_report({6, 1000, {"/elsewhere/any.cpp", 12}}), with_label);
    EXPECT_EQ(failure_report({27, no_line_label, {"a.cpp", 1}}).substr(0, 57),
              "Out of paper in line No line number in module TALMERON at");
}

TEST(Frame, RedirectedOutputGetsTheReportWithoutTheWait) {
    ScreenModel screen{80, 25};
    FakeDevice device;
    RunState state;
    Console console{screen, device, {true, false}, state};
    device.typed_by_hand = true;
    device.type("1e400\r");
    EXPECT_THROW(start_program(console, std::nullopt, [&] { run_dialogue(console); }), ProgramExit);
    const std::string tail = device.output.substr(device.output.rfind("1e400"));
    EXPECT_EQ(tail.substr(0, 17), "1e400\r\n\r\nOverflow");
    EXPECT_EQ(tail.substr(tail.size() - 2), "\r\n");
    EXPECT_EQ(device.output.find("Hit any key"), std::string::npos);
}

TEST(Frame, AStartUpFailureHasNoLocationAndNoWait) {
    ScreenModel screen{80, 25};
    FakeDevice device;
    RunState state;
    Console console{screen, device, {true, false}, state};
    EXPECT_THROW(start_program(console, std::nullopt, [] { throw std::bad_alloc(); }), ProgramExit);
    EXPECT_EQ(device.output, "\r\nOut of memory\r\n");
    EXPECT_TRUE(device.keys.empty());
    // Any other exception of the library is reported the same way, never by std::terminate.
    device.output.clear();
    EXPECT_THROW(start_program(console, std::nullopt, [] { throw std::length_error("x"); }),
                 ProgramExit);
    EXPECT_EQ(device.output, "\r\nOut of memory\r\n");
}

TEST(PrinterEcho, AFailureInTheBannerHasNoLineLabel) {
    ScreenModel screen{80, 25};
    FakeDevice device;
    RunState state;
    state.echo_pending = true; // taken at the first step
    device.printer_failure = error_out_of_paper;
    Console console{screen, device, {true, true}, state};
    device.typed_by_hand = true;
    device.type("x");
    EXPECT_THROW(start_program(console, std::nullopt, [&] { run_dialogue(console); }), ProgramExit);
    // The banner's first line end is the first thing printed.
    EXPECT_EQ(row_text(screen, 3).substr(0, 57),
              "Out of paper in line No line number in module TALMERON at");
    EXPECT_EQ(row_text(screen, 5), "Hit any key to return to system");
}

} // namespace
} // namespace talmeron
