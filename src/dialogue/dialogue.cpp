/*
 * Runs the program's conversation: entries, echo line, solution and report, over and over. The
 * entries live outside the loop and are passed by reference, so what was typed in one pass is
 * offered as the default in the next. The magnitudes worked out from them are separate values, and
 * the solution, the report and the listener get those, never the raw degrees and minutes.
 */
#include "dialogue/dialogue.hpp"

#include "core/program_end.hpp"
#include "dialogue/entries.hpp"
#include "report/echo_line.hpp"
#include "report/report.hpp"
#include "solution/angles.hpp"
#include "solution/pass.hpp"

namespace talmeron {

namespace {

void write_banner(Console& console) {
    console.write_line("");
    console.write_line(" TALMERON v1.4");
    console.write_line(" Released 14 March 1987");
    console.write_line(" Free for every navigator; no warranty of any kind");
    console.write_line("");
    console.write_line(" Meridian Angle and Altitude of a Body on the Prime Vertical Circle");
}

// Degrees and minutes as one magnitude: the sum is stored, then made absolute.
double magnitude_of(double degrees, double minutes) {
    // Minutes are divided and added in ext, and the sum goes through store_double once: 30 and 15
    // give 30.25.
    return std::abs(store_double(ext{minutes} / 60 + degrees));
}

// Only a lone lower-case letter changes; any other text stays as entered.
void normalise_name(std::string& name) {
    if (name == "n") {
        name = "N";
    } else if (name == "s") {
        name = "S";
    }
}

// The degrees, minutes and name of one position, each entered after its label; returns the
// magnitude of degrees and minutes, the name normalised.
double enter_position(Console& console, std::string_view position, double& degrees, double& minutes,
                      std::string& name) {
    const std::string label = "ENTER " + std::string(position);
    console.write_text(label + " (DEG) ");
    enter_number(console, degrees);
    console.write_text(label + " (MIN) ");
    enter_number(console, minutes);
    console.write_text(label + " SIGN (N/S) ");
    enter_sign(console, name);
    console.check_break();
    const double magnitude = magnitude_of(degrees, minutes);
    // Changed in place, so the next pass offers the upper-case letter as its default.
    normalise_name(name);
    return magnitude;
}

} // namespace

void run_dialogue(Console& console, PassListener* listener) {
    EntryValues values;
    CrossingResult result;
    console.clear_screen();
    write_banner(console);

    for (;;) {
        const LineLabel label(200);
        if (listener != nullptr) {
            listener->entries_started();
        }
        console.write_line("");
        console.write_line("");
        // Latitude alone goes through pass_latitude, which replaces a 0; a declination of 0
        // stands.
        const double LAT = pass_latitude(
            enter_position(console, "LATITUDE", values.lat_deg, values.lat_min, values.lat_sign));
        console.write_line("");
        const double DEC =
            enter_position(console, "DECLINATION", values.dec_deg, values.dec_min, values.dec_sign);
        // The two names are views into values, which the next pass's entries overwrite, so a
        // listener that keeps them longer must copy the text.
        const PassValues pass{LAT, DEC, values.lat_sign, values.dec_sign};
        if (listener != nullptr) {
            listener->pass_started(pass);
        }

        console.clear_screen();
        write_echo_line(console, LAT, values.lat_sign, DEC, values.dec_sign);
        console.write_line("");

        console.check_break();
        solve_pass(LAT, values.lat_sign, DEC, values.dec_sign, result);
        write_report(console, result);
        if (listener != nullptr) {
            listener->report_written(pass, result);
        }
        console.write_line("");

        // Drained first, so that keys struck during the report don't answer the question.
        console.drain_keyboard();
        const std::string answer = console.read_line("DO AGAIN (Y/n)");
        console.check_break();
        // Any other answer, an empty line included, starts another pass.
        if (answer == "N" || answer == "n") {
            end_program();
        }
        console.clear_screen();
    }
}

} // namespace talmeron
