// What the dialogue tells a listener of each pass, and that a failure in the solution leaves the
// report untold.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/program_end.hpp"
#include "dialogue/dialogue.hpp"
#include "fake_device.hpp"
#include "program/frame.hpp"
#include "solution/pass.hpp"

namespace talmeron {
namespace {

using testing::FakeDevice;

struct Told {
    std::string what;
    PassValues values;
    std::string lat_sign, dec_sign; // the views' texts, kept
    CrossingResult result;
    std::string screen_row_3; // what the screen showed when told
};

class Recorder final : public PassListener {
public:
    explicit Recorder(const ScreenModel& screen) : screen_(screen) {}
    void entries_started() override { record("entries", {}, {}); }
    void pass_started(const PassValues& values) override { record("pass", values, {}); }
    void report_written(const PassValues& values, const CrossingResult& result) override {
        record("report", values, result);
    }
    std::vector<Told> told;

private:
    void record(std::string what, const PassValues& values, const CrossingResult& result) {
        std::string row;
        for (int column = 1; column <= screen_.width(); ++column) {
            row += static_cast<char>(screen_.at(3, column));
        }
        told.push_back({std::move(what), values, std::string(values.lat_sign),
                        std::string(values.dec_sign), result,
                        row.substr(0, row.find_last_not_of(' ') + 1)});
    }
    const ScreenModel& screen_;
};

std::vector<Told> run_with_listener(std::string_view keys) {
    ScreenModel screen{80, 25};
    FakeDevice device;
    device.typed_by_hand = true;
    device.type(keys);
    RunState state;
    Console console(screen, device, {true, true}, state);
    Recorder recorder(screen);
    try {
        start_program(console, std::nullopt, [&] { run_dialogue(console, &recorder); });
    } catch (const ProgramExit&) {
    } catch (const FakeDevice::OutOfKeys&) {
    }
    return recorder.told;
}

TEST(PassListener, ToldOfEachPassAndItsReport) {
    const std::vector<Told> told =
        run_with_listener("40\r30\rs\r15\r30\rS\r\r0\r0\rn\r10\r\rs\rn\r");
    std::vector<std::string> order;
    for (const Told& t : told) {
        order.push_back(t.what);
    }
    ASSERT_EQ(order,
              (std::vector<std::string>{"entries", "pass", "report", "entries", "pass", "report"}));
    EXPECT_EQ(told[0].screen_row_3, " Released 14 March 1987"); // before the first entry
    EXPECT_EQ(told[1].values.lat, 40.5);
    EXPECT_EQ(told[1].values.dec, 15.5);
    EXPECT_EQ(told[1].lat_sign, "S"); // a lone s upper-cased
    EXPECT_EQ(told[1].dec_sign, "S");
    EXPECT_EQ(told[2].screen_row_3, " Alt =  24.30\xF8"); // the report stands on the screen
    EXPECT_FALSE(told[2].result.contrary);
    EXPECT_NEAR(told[2].result.alt, 24.30, 0.005);
    EXPECT_NEAR(told[2].result.t, 71.05, 0.005);
    // The next pass begins once the report has gone from the screen.
    EXPECT_EQ(told[3].screen_row_3, "");
    // The second pass: latitude 0 taken as its hundredth of a minute, contrary names.
    EXPECT_EQ(told[4].values.lat, zero_latitude);
    EXPECT_EQ(told[4].lat_sign, "N");
    EXPECT_EQ(told[4].dec_sign, "S");
    EXPECT_TRUE(told[5].result.contrary);
}

TEST(PassListener, AFailureInThePassLeavesItsReportUntold) {
    const std::vector<Told> told = run_with_listener("2e11\r\r\r\r\r\rx");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].what, "entries");
    EXPECT_EQ(told[1].what, "pass");
    EXPECT_EQ(told[1].values.lat, 2e11);
}

} // namespace
} // namespace talmeron
