// Another program on the installed core: a typed latitude, its sine, shown as a picture.
#include <cstdio>

#include "number/number_text.hpp"
#include "solution/angles.hpp"

int main() {
    const double latitude = talmeron::parse_number("3 0 . 5");
    const auto sine = static_cast<double>(talmeron::sine(talmeron::radians(latitude)));
    std::puts(talmeron::format_picture("#.######", sine).c_str());
}
