// The software extended type on its own, on every processor: the hard cases of its arithmetic and
// conversions with the bits the x87 gives them, and its four functions with the bits it gives
// everywhere. Where the x87 is there (x86), each expectation is checked against it as well, so
// that the table cannot drift from the hardware. The differential test goes through millions of
// operands on x86; these cases are what arm64 and WebAssembly are held to.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "core/soft_extended.hpp"
#include "extended_values.hpp"
#include "x87_bits.hpp"

#if defined(__x86_64__) && __LDBL_MANT_DIG__ == 64
#define TALMERON_X87_AT_HAND 1
#else
#define TALMERON_X87_AT_HAND 0
#endif

namespace talmeron {
namespace {

struct Bits {
    std::uint16_t sign_exponent;
    std::uint64_t significand;

    SoftExtended value() const { return SoftExtended::from_bits(sign_exponent, significand); }
};

::testing::AssertionResult same_bits(SoftExtended got, Bits expected) {
    if (got.sign_exponent() == expected.sign_exponent &&
        got.significand() == expected.significand) {
        return ::testing::AssertionSuccess();
    }
    char text[96];
    std::snprintf(text, sizeof text, "%04X:%016llX, expected %04X:%016llX", got.sign_exponent(),
                  static_cast<unsigned long long>(got.significand()), expected.sign_exponent,
                  static_cast<unsigned long long>(expected.significand));
    return ::testing::AssertionFailure() << text;
}

#if TALMERON_X87_AT_HAND
long double x87(SoftExtended value) {
    return testing::x87_from_soft(value);
}

SoftExtended from_x87(long double value) {
    return testing::soft_from_x87(value);
}
#endif

struct OperationCase {
    char operation;
    Bits a;
    Bits b;
    Bits result; // as the x87 gives it
};

// The operation on either type: the software one, or the x87's long double.
template <typename Extended>
Extended apply(char operation, Extended a, Extended b) {
    switch (operation) {
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '*':
        return a * b;
    default:
        return a / b;
    }
}

// clang-format off
const OperationCase operation_cases[] = {
    // a tie: to the even 1
    {'+', {0x3FFF, 0x8000000000000000}, {0x3FBF, 0x8000000000000000}, {0x3FFF, 0x8000000000000000}},
    // a tie: up to the even neighbour
    {'+', {0x3FFF, 0x8000000000000001}, {0x3FBF, 0x8000000000000000}, {0x3FFF, 0x8000000000000002}},
    // 1 - 2^-65, halfway below 1: to the even 1
    {'-', {0x3FFF, 0x8000000000000000}, {0x3FBE, 0x8000000000000000}, {0x3FFF, 0x8000000000000000}},
    // beyond the largest: infinity
    {'+', {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x7FFF, 0x8000000000000000}},
    // into the subnormals, exactly
    {'-', {0x0001, 0x8000000000000000}, {0x0000, 0x0000000000000001}, {0x0000, 0x7FFFFFFFFFFFFFFF}},
    // -0 + -0 = -0
    {'+', {0x8000, 0x0000000000000000}, {0x8000, 0x0000000000000000}, {0x8000, 0x0000000000000000}},
    // an exact cancellation is +0
    {'-', {0x4000, 0xC000000000000000}, {0x4000, 0xC000000000000000}, {0x0000, 0x0000000000000000}},
    // invalid: the default NaN
    {'-', {0x7FFF, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},
    // 3 x (1/3 rounded)
    {'*', {0x4000, 0xC000000000000000}, {0x3FFD, 0xAAAAAAAAAAAAAAAB}, {0x3FFF, 0x8000000000000000}},
    // the smallest normal halved: a subnormal
    {'*', {0x0001, 0x8000000000000000}, {0x3FFE, 0x8000000000000000}, {0x0000, 0x4000000000000000}},
    // a tie below the smallest subnormal: to 0
    {'*', {0x0000, 0x0000000000000001}, {0x3FFE, 0x8000000000000000}, {0x0000, 0x0000000000000000}},
    // a tie between subnormals: to the even one
    {'*', {0x0000, 0x0000000000000003}, {0x3FFE, 0x8000000000000000}, {0x0000, 0x0000000000000002}},
    // overflow: infinity
    {'*', {0x7FFE, 0xFFFFFFFFFFFFFFFF}, {0x4000, 0x8000000000000000}, {0x7FFF, 0x8000000000000000}},
    // 0 x infinity: the default NaN
    {'*', {0x0000, 0x0000000000000000}, {0x7FFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},
    // 1/3
    {'/', {0x3FFF, 0x8000000000000000}, {0x4000, 0xC000000000000000}, {0x3FFD, 0xAAAAAAAAAAAAAAAB}},
    // 2/3
    {'/', {0x4000, 0x8000000000000000}, {0x4000, 0xC000000000000000}, {0x3FFE, 0xAAAAAAAAAAAAAAAB}},
    // -1 / +0: -infinity
    {'/', {0xBFFF, 0x8000000000000000}, {0x0000, 0x0000000000000000}, {0xFFFF, 0x8000000000000000}},
    // 0/0: the default NaN
    {'/', {0x0000, 0x0000000000000000}, {0x0000, 0x0000000000000000}, {0xFFFF, 0xC000000000000000}},
    // a subnormal quotient
    {'/', {0x0001, 0x8000000000000000}, {0x4000, 0xC000000000000000}, {0x0000, 0x2AAAAAAAAAAAAAAB}},
    // a quiet and a signalling NaN: the quiet one
    {'+', {0x7FFF, 0xC000000000000001}, {0xFFFF, 0xA000000000000000}, {0x7FFF, 0xC000000000000001}},
    // two quiet NaNs, the same payload: the positive one
    {'*', {0xFFFF, 0xC000000000000001}, {0x7FFF, 0xC000000000000001}, {0x7FFF, 0xC000000000000001}},
    // a signalling NaN comes out quieted
    {'/', {0xFFFF, 0xA000000000000000}, {0x3FFF, 0x8000000000000000}, {0xFFFF, 0xE000000000000000}},
};
// clang-format on

TEST(SoftExtended, HardCasesOfTheArithmeticAsTheX87GivesThem) {
    for (const OperationCase& c : operation_cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.operation << " " << std::hex << c.a.sign_exponent << ":"
                     << c.a.significand << ", " << c.b.sign_exponent << ":" << c.b.significand);
        EXPECT_TRUE(same_bits(apply(c.operation, c.a.value(), c.b.value()), c.result));
#if TALMERON_X87_AT_HAND
        const long double hardware = apply(c.operation, x87(c.a.value()), x87(c.b.value()));
        EXPECT_TRUE(same_bits(from_x87(hardware), c.result)) << "the x87 itself";
#endif
    }
}

struct ToDoubleCase {
    Bits value;
    std::uint64_t double_bits;
};

TEST(SoftExtended, ToDoubleRoundsToNearestTiesToEvenAndOverflowsToInfinity) {
    const ToDoubleCase cases[] = {
        {{0x3FFF, 0x8000000000000400}, 0x3FF0000000000000}, // 1 + 2^-53, a tie: to 1
        {{0x3FFF, 0x8000000000000C00}, 0x3FF0000000000002}, // 1 + 3 x 2^-53, a tie: up
        {{0x43FE, 0xFFFFFFFFFFFFFC00}, 0x7FF0000000000000}, // halfway above the largest double
        {{0x43FE, 0xFFFFFFFFFFFFFBFF}, 0x7FEFFFFFFFFFFFFF}, // just below it
        {{0x3BCC, 0x8000000000000000}, 0x0000000000000000}, // 2^-1075, a tie: to 0
        {{0x3BCD, 0xC000000000000000}, 0x0000000000000002}, // 3 x 2^-1075, a tie: to 2 x 2^-1074
        {{0x3C00, 0xFFFFFFFFFFFFFC00}, 0x0010000000000000}, // rounds up to the smallest normal
        {{0x7FFF, 0xA000000000000000}, 0x7FFC000000000000}, // a signalling NaN, quieted
        {{0x8000, 0x0000000000000000}, 0x8000000000000000}, // -0
    };
    for (const ToDoubleCase& c : cases) {
        const double got = static_cast<double>(c.value.value());
        std::uint64_t bits = 0;
        std::memcpy(&bits, &got, sizeof bits);
        EXPECT_EQ(bits, c.double_bits)
            << std::hex << c.value.sign_exponent << ":" << c.value.significand;
#if TALMERON_X87_AT_HAND
        const double hardware = static_cast<double>(x87(c.value.value()));
        std::memcpy(&bits, &hardware, sizeof bits);
        EXPECT_EQ(bits, c.double_bits) << "the x87 itself";
#endif
    }
}

TEST(SoftExtended, FromDoubleAndIntegersExactly) {
    const struct {
        std::uint64_t double_bits;
        Bits value;
    } cases[] = {
        {0x7FF0000000000001, {0x7FFF, 0xC000000000000800}}, // a signalling NaN comes in quieted
        {0x0000000000000001, {0x3BCD, 0x8000000000000000}}, // the smallest subnormal double
        {0x000FFFFFFFFFFFFF, {0x3C00, 0xFFFFFFFFFFFFF000}}, // the largest subnormal double
        {0x8000000000000000, {0x8000, 0x0000000000000000}}, // -0
    };
    for (const auto& c : cases) {
        double d = 0;
        std::memcpy(&d, &c.double_bits, sizeof d);
        EXPECT_TRUE(same_bits(SoftExtended{d}, c.value));
#if TALMERON_X87_AT_HAND
        EXPECT_TRUE(same_bits(from_x87(d), c.value)) << "the x87 itself";
#endif
    }
    EXPECT_TRUE(same_bits(SoftExtended{std::numeric_limits<std::int64_t>::min()},
                          {0xC03E, 0x8000000000000000}));
    EXPECT_TRUE(same_bits(SoftExtended{std::numeric_limits<std::uint64_t>::max()},
                          {0x403E, 0xFFFFFFFFFFFFFFFF}));
    EXPECT_TRUE(same_bits(SoftExtended{-3}, {0xC000, 0xC000000000000000}));
    EXPECT_TRUE(same_bits(SoftExtended{0}, {0x0000, 0}));
}

struct UnaryCase {
    const char* operation; // "sqrt", "trunc" or "floor"
    Bits x;
    Bits result; // as the x87 gives it
};

template <typename Extended>
Extended apply(std::string_view operation, Extended x) {
    using std::floor;
    using std::sqrt;
    using std::trunc;
    return operation == "sqrt" ? sqrt(x) : operation == "trunc" ? trunc(x) : floor(x);
}

TEST(SoftExtended, SquareRootTruncationFloorAndComparisons) {
    const UnaryCase cases[] = {
        {"sqrt", {0x4000, 0x8000000000000000}, {0x3FFF, 0xB504F333F9DE6484}},  // 2: rounded down
        {"sqrt", {0x4000, 0xC000000000000000}, {0x3FFF, 0xDDB3D742C265539E}},  // 3: rounded up
        {"sqrt", {0x0000, 0x0000000000000001}, {0x1FE0, 0xB504F333F9DE6484}},  // the smallest
        {"sqrt", {0x8000, 0x0000000000000000}, {0x8000, 0x0000000000000000}},  // -0
        {"sqrt", {0xBFFF, 0x8000000000000000}, {0xFFFF, 0xC000000000000000}},  // -1: invalid
        {"trunc", {0xBFFE, 0x8000000000000000}, {0x8000, 0x0000000000000000}}, // -0.5
        {"floor", {0xBFFE, 0x8000000000000000}, {0xBFFF, 0x8000000000000000}}, // -0.5
        {"floor", {0xC000, 0xA000000000000000}, {0xC000, 0xC000000000000000}}, // -2.5
        {"floor", {0xBFFF, 0xFFFFFFFFFFFFFFFF}, {0xC000, 0x8000000000000000}}, // -(2 - 2^-63)
        {"trunc", {0xBFFF, 0xFFFFFFFFFFFFFFFF}, {0xBFFF, 0x8000000000000000}}, // -(2 - 2^-63)
        {"floor", {0xC03D, 0xFFFFFFFFFFFFFFFF}, {0xC03E, 0x8000000000000000}}, // a carry: -2^63
    };
    for (const UnaryCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.operation << " " << std::hex << c.x.sign_exponent
                                          << ":" << c.x.significand);
        EXPECT_TRUE(same_bits(apply(c.operation, c.x.value()), c.result));
#if TALMERON_X87_AT_HAND
        const long double hardware = apply(c.operation, x87(c.x.value()));
        EXPECT_TRUE(same_bits(from_x87(hardware), c.result)) << "the x87 itself";
#endif
    }

    const SoftExtended nan = std::numeric_limits<SoftExtended>::quiet_NaN();
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan < SoftExtended{1} || nan >= SoftExtended{1});
    EXPECT_TRUE(SoftExtended{0.0} == SoftExtended{-0.0});
    EXPECT_TRUE(SoftExtended::from_bits(0, 1) > SoftExtended{-0.0});
    EXPECT_TRUE(SoftExtended::from_bits(0x8000, 2) < SoftExtended::from_bits(0x8000, 1));
    EXPECT_TRUE(SoftExtended::from_bits(1, 0x8000000000000000) >
                SoftExtended::from_bits(0, ~0ull >> 1));
}

struct FunctionCase {
    Bits x;
    Bits sine, cosine, tangent, arctangent; // the software type's, on every processor
};

// Where a row says so, the x87 C library's tangent differs from the software type's by one or two
// units; the software type's is the one within half a unit of the exact value, as the
// differential test measures against a 128-bit reference. Every other result here is the
// library's too.
// clang-format off
const FunctionCase function_cases[] = {
    // 1: the library's tangent differs by a unit
    {{0x3FFF, 0x8000000000000000},
     {0x3FFE, 0xD76AA47848677021}, {0x3FFE, 0x8A51407DA8345C92},
     {0x3FFF, 0xC75922E5F71D2DC5}, {0x3FFE, 0xC90FDAA22168C235}},
    // 2^31, the largest argument reduced; the library's tangent differs by a unit
    {{0x401E, 0x8000000000000000},
     {0xBFFE, 0xF8A7C89F4D7CC236}, {0x3FFC, 0xF38616A898F2A4A3},
     {0xC001, 0x82B27FCCBCF6AB6D}, {0x3FFF, 0xC90FDAA12168C235}},
    // tiny: sine, tangent and arctangent give it back
    {{0x3FD7, 0xABCDEF0123456789},
     {0x3FD7, 0xABCDEF0123456789}, {0x3FFF, 0x8000000000000000},
     {0x3FD7, 0xABCDEF0123456789}, {0x3FD7, 0xABCDEF0123456789}},
    // the library's tangent differs by two units
    {{0x401C, 0x8004000000040200},
     {0xBFFE, 0xE3CCC14EB89C13D3}, {0x3FFD, 0xE99BCAA06409F4D8},
     {0xBFFF, 0xF9A26E47D52E6876}, {0x3FFF, 0xC90FDA9E2188C135}},
    // pi/2 rounded to the format: the cosine is minus the little it lies above pi/2, which
    // only a reduction with enough bits of pi keeps
    {{0x3FFF, 0xC90FDAA22168C235},
     {0x3FFF, 0x8000000000000000}, {0xBFBD, 0xECE675D1FC8F8CBB},
     {0xC040, 0x8A51E04DAABDA35F}, {0x3FFF, 0x807F4C3F6817F9BD}},
    // the library's tangent differs by two units
    {{0xC00A, 0xD389922B790CE9FB},
     {0x3FFE, 0xE47C1222A42F82FE}, {0xBFFD, 0xE6EAF889C93FBECE},
     {0xBFFF, 0xFD4D70E563B1F0FD}, {0xBFFF, 0xC9062C2B1EAA4EDE}},
    // a subnormal
    {{0x0000, 0x0000000000000005},
     {0x0000, 0x0000000000000005}, {0x3FFF, 0x8000000000000000},
     {0x0000, 0x0000000000000005}, {0x0000, 0x0000000000000005}},
    // infinity: NaN, and pi/2 for the arctangent
    {{0x7FFF, 0x8000000000000000},
     {0xFFFF, 0xC000000000000000}, {0xFFFF, 0xC000000000000000},
     {0xFFFF, 0xC000000000000000}, {0x3FFF, 0xC90FDAA22168C235}},
};
// clang-format on

#if TALMERON_X87_AT_HAND
// How many values of the format lie between two finite ones: consecutive values have
// consecutive places.
long long units_apart(SoftExtended a, SoftExtended b) {
    auto place = [](SoftExtended v) {
        const __int128 magnitude = (static_cast<__int128>(v.biased_exponent()) << 63) |
                                   (v.significand() & ~(std::uint64_t{1} << 63));
        return v.sign_bit() ? -magnitude : magnitude;
    };
    const __int128 d = place(a) - place(b);
    return static_cast<long long>(d < 0 ? -d : d);
}
#endif

TEST(SoftExtended, TheFourFunctionsGiveTheSameBitsEverywhere) {
    for (const FunctionCase& c : function_cases) {
        const SoftExtended x = c.x.value();
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.x.sign_exponent << ":" << c.x.significand);
        EXPECT_TRUE(same_bits(sin(x), c.sine));
        EXPECT_TRUE(same_bits(cos(x), c.cosine));
        EXPECT_TRUE(same_bits(tan(x), c.tangent));
        EXPECT_TRUE(same_bits(atan(x), c.arctangent));
    }
    // Beyond 2^31 the program never reduces an argument: a NaN says so.
    const SoftExtended beyond = SoftExtended::from_bits(0x401E, 0x8000000000000001);
    EXPECT_TRUE(sin(beyond).is_nan());
    EXPECT_TRUE(same_bits(atan(SoftExtended{-0.0}), {0x8000, 0}));
}

#if TALMERON_X87_AT_HAND
TEST(SoftExtended, TheFourFunctionsAgreeWithTheX87ToTheLastBitOrTheTableSaysSo) {
    for (const FunctionCase& c : function_cases) {
        const long double x = x87(c.x.value());
        if (std::isinf(x)) {
            continue;
        }
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.x.sign_exponent << ":" << c.x.significand);
        EXPECT_TRUE(same_bits(from_x87(std::sin(x)), c.sine));
        EXPECT_TRUE(same_bits(from_x87(std::cos(x)), c.cosine));
        EXPECT_TRUE(same_bits(from_x87(std::atan(x)), c.arctangent));
        EXPECT_LE(units_apart(from_x87(std::tan(x)), c.tangent.value()), 2);
    }
}
#endif

} // namespace
} // namespace talmeron
