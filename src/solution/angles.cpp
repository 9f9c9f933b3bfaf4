#include "solution/angles.hpp"

#include <cmath>

namespace talmeron {

// The functions below call the working type's own under its C library name, as numeric.cpp does.

namespace {

void check_trigonometric_argument(ext radians) {
    if (absolute_value(radians) > trigonometric_limit) {
        raise_failure(error_illegal_function_call);
    }
}

// s = 1 - x^2, formed as -(x * x) + 1; for |x| < 1 a double keeps it at least 2^-52.
ext one_minus_square(ext x) {
    return -(x * x) + 1;
}

} // namespace

ext sine(ext radians) {
    check_trigonometric_argument(radians);
    using std::sin;
    return sin(radians);
}

ext cosine(ext radians) {
    check_trigonometric_argument(radians);
    using std::cos;
    return cos(radians);
}

ext tangent(ext radians) {
    check_trigonometric_argument(radians);
    using std::tan;
    return tan(radians);
}

ext arctangent(ext value) {
    using std::atan;
    return atan(value);
}

ext square_root(ext value) {
    if (value < 0) {
        raise_failure(error_illegal_function_call);
    }
    using std::sqrt;
    return sqrt(value);
}

ext arc_sine(double x) {
    // The angle helpers stand before every labelled line of the program.
    const LineLabel label(no_line_label);
    const ext r = divide(x, square_root(one_minus_square(x)));
    return arctangent(r);
}

ext arc_cosine(double x) {
    const LineLabel label(no_line_label);
    const ext r = divide(x, square_root(one_minus_square(x)));
    return -arctangent(r) + ext{pi_value} / 2;
}

double clamp_unit(double x) {
    if (x >= 1) {
        return clamp_bound;
    }
    if (x <= -1) {
        return -clamp_bound;
    }
    return x;
}

double degrees_from_radians(ext radian_result) {
    const double stored_radians = store_double(radian_result);
    return store_double(stored_radians * ext{degrees_per_radian});
}

} // namespace talmeron
