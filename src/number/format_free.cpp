#include "number/number_text.hpp"

namespace talmeron {

FreeText format_free(double value) {
    FreeText text;
    if (value == 0) {
        text.append(" 0 ");
        return text;
    }
    const DecimalForm form = decimal_form(value);
    const std::string_view digits = form.digits;
    const int n = static_cast<int>(digits.size());
    const int p = form.exponent - n; // |value| = digits x 10^p

    text.push_back(form.negative ? '-' : ' ');
    if (p >= -16 && p <= 16 && n + p <= 16) {
        if (n + p <= 0) {
            text.push_back('.');
            text.append(static_cast<std::size_t>(-(n + p)), '0');
            text.append(digits);
        } else if (p >= 0) {
            text.append(digits);
            text.append(static_cast<std::size_t>(p), '0');
        } else {
            text.append(digits.substr(0, static_cast<std::size_t>(n + p)));
            text.push_back('.');
            text.append(digits.substr(static_cast<std::size_t>(n + p)));
        }
    } else {
        text.push_back(digits[0]);
        if (n > 1) {
            text.push_back('.');
            text.append(digits.substr(1));
        }
        const int q = n + p - 1;
        const int magnitude = q < 0 ? -q : q;
        text.push_back('D');
        text.push_back(q < 0 ? '-' : '+');
        if (magnitude >= 100) {
            text.push_back(static_cast<char>('0' + magnitude / 100));
        }
        text.push_back(static_cast<char>('0' + magnitude / 10 % 10));
        text.push_back(static_cast<char>('0' + magnitude % 10));
    }
    text.push_back(' ');
    return text;
}

} // namespace talmeron
