#include "core/soft_extended.hpp"

#include <cmath>

namespace talmeron {

namespace {

using soft_extended_detail::u128;

// floor(sqrt(n)) for n in [2^126, 2^128): a double's estimate from the top 64 bits, one Newton
// step, which never lands below the root, and a last correction.
std::uint64_t integer_square_root(u128 n) {
    constexpr std::uint64_t largest = ~std::uint64_t{0};
    const double estimate =
        std::sqrt(static_cast<double>(static_cast<std::uint64_t>(n >> 64))) * 0x1p32;
    const std::uint64_t first = estimate >= 0x1p64 ? largest : static_cast<std::uint64_t>(estimate);
    u128 root = (u128{first} + n / first) / 2;
    if (root > largest) {
        root = largest;
    }
    while (root * root > n) {
        --root;
    }
    return static_cast<std::uint64_t>(root);
}

} // namespace

SoftExtended sqrt(SoftExtended value) {
    using namespace soft_extended_detail;
    if (value.is_nan()) {
        return SoftExtended::quieted(value);
    }
    if (value.is_zero()) {
        return value; // -0 keeps its sign
    }
    if (value.sign_bit()) {
        return SoftExtended::default_nan();
    }
    if (value.is_infinite()) {
        return value;
    }
    // value = (significand / 2^63) x 2^unbiased; an odd exponent lends one bit to the
    // significand, so that the root's exponent is whole and its significand has 64 bits.
    const SoftExtended::Unpacked x = value.unpack();
    const int unbiased = x.exponent - bias;
    const u128 n = u128{x.significand} << ((unbiased & 1) != 0 ? 64 : 63);
    const std::uint64_t root = integer_square_root(n);
    // The root lies above root + 1/2 exactly when n - root^2 > root; it is never exactly there.
    const u128 remainder = n - u128{root} * root;
    const std::uint64_t rest = remainder == 0     ? 0
                               : remainder > root ? 0xC000000000000000
                                                  : 0x4000000000000000;
    return SoftExtended::round_and_pack(false, bias + (unbiased >> 1), (u128{root} << 64) | rest);
}

} // namespace talmeron
