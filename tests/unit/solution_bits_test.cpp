#include <bit>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "core/floating_point.hpp"
#include "number/number_text.hpp"
#include "solution/pass.hpp"

namespace talmeron {
namespace {

struct FieldBits {
    std::uint64_t alt, t, z, zn_first, zn_second;
};

FieldBits bits_of(const CrossingResult& r) {
    return {std::bit_cast<std::uint64_t>(r.alt), std::bit_cast<std::uint64_t>(r.t),
            std::bit_cast<std::uint64_t>(r.z), std::bit_cast<std::uint64_t>(r.zn_first),
            std::bit_cast<std::uint64_t>(r.zn_second)};
}

struct PassCase {
    double lat; // the magnitudes and names as entered
    double dec;
    const char* lat_sign;
    const char* dec_sign;
    FieldBits x87; // as the x87's long double and its C library compute them
    // Where the software extended type (other processors, the browser page) differs: which of
    // its four functions gives another last bit than the x87's library, and the fields then.
    const char* soft_differs_in = nullptr;
    FieldBits soft{};
};

// Every field of a pass, bit for bit. The x87's rows were taken from an x87 build. The software
// type gives the same bits except in the rows that name a function: there its sine, cosine,
// tangent or arctangent differs from the x87 library's in the last bit of the 64-bit
// significand (the library's are off by up to 1.7 units at times, the software ones by at most
// one half), and an ill-conditioned step carries that to a few units of the stored double. The
// last rows are such passes, found among 300000 random ones (15 of them differed); no shown
// digit changes.
// clang-format off
const PassCase pass_cases[] = {
    // the default entries, the worked values, a latitude of 0
    {30, 23, "N", "N",
     {0x4049B284051CE261, 0x404556623095C428, 0x4056800000000000,
      0x4056800000000000, 0x4070E00000000000}},
    {20, 23, "N", "N",
     {0x404E8AD0DF5593C5, 0x403EF7A8087E3EDC, 0x405399B388EBE42C,
      0x405399B388EBE42C, 0x407199931DC506F5}},
    {40.5, 15.5, "S", "S",
     {0x40384C5567A55D8E, 0x4051C35881B96562, 0x4056800000000000,
      0x4056800000000000, 0x4070E00000000000}},
    {10, 20, "S", "S",
     {0x403E82FA70312202, 0x404E82FA70312200, 0x405225C4FBE9797F,
      0x405ADA3B04168681, 0x406F92E27DF4BCC0}},
    {0, 23, "N", "N",
     {0x3F3BF4559EB95E84, 0x40567FF99123CD42, 0x4050C00000009CFA,
      0x4050C00000009CFA, 0x40724FFFFFFFD8C2}},
    {30, 23, "N", "S",
     {0xC0567FF2B96B68AA, 0x4052F4186E04F30C, 0x405D346F69446738,
      0x405D346F69446738, 0x406E65C84B5DCC64}},
    {35, 10, "S", "N",
     {0xC0567FF2B96B68AA, 0x4054BA1A3FC8B306, 0x40598F46DC5D6388,
      0x405370B923A29C78, 0x4071A3D1B71758E2}},
    {52, 20, "N", "S",
     {0xC0567FF2B96B68AA, 0x404F1DF5CB767BC2, 0x405EEFD566CF41F2,
      0x405EEFD566CF41F2, 0x406D88154C985F07}},
    {60, 40, "N", "S",
     {0xC0567FF2B96B68AA, 0x3F4A8D292EAC33E9, 0x4065400000000000,
      0x4065400000000000, 0x4067C00000000000}},
    // passes where the software type differs
    {22.978333333333332, 79.976666666666674, "S", "S",
     {0x40375AFD36157418, 0x40556CEBD8BFBBC8, 0x4025CB7011080A8F,
      0x40652348FEEF7F57, 0x4067DCB7011080A9},
     "tan(DEC) in q2 and the arctangent for z",
     {0x40375AFD36157418, 0x40556CEBD8BFBBC8, 0x4025CB7011080A8E,
      0x40652348FEEF7F57, 0x4067DCB7011080A9}},
    {87.457626413585658, 39.129328620475491, "N", "N",
     {0x4043966F38FE465A, 0x4055FB8374737767, 0x4056800000000000,
      0x4056800000000000, 0x4070E00000000000},
     "sin(DEC) in q1",
     {0x4043966F38FE4659, 0x4055FB8374737767, 0x4056800000000000,
      0x4056800000000000, 0x4070E00000000000}},
    {37.916666666666664, 29.126666666666665, "S", "S",
     {0x404A30A02EEAF6BE, 0x40462A38284B0137, 0x4056800000000000,
      0x4056800000000000, 0x4070E00000000000},
     "tan(LAT) in q2",
     {0x404A30A02EEAF6BE, 0x40462A38284B0138, 0x4056800000000000,
      0x4056800000000000, 0x4070E00000000000}},
    {80.316773218774642, 29.848399980186219, "N", "N",
     {0x403E53219AAD74F6, 0x40551861F63CEDFC, 0x4056800000000000,
      0x4056800000000000, 0x4070E00000000000},
     "cos(t) in q3",
     {0x403E53219AAD74F6, 0x40551861F63CEDFC, 0x4056800000000001,
      0x4056800000000001, 0x4070E00000000000}},
    {61.030000000000001, 63.651666666666664, "N", "N",
     {0x4053600C3A530689, 0x403A8A803E134A78, 0x405099538D7D75BD,
      0x405099538D7D75BD, 0x407259AB1CA0A291},
     "tan(DEC) in q2",
     {0x4053600C3A530689, 0x403A8A803E134A80, 0x405099538D7D75BB,
      0x405099538D7D75BB, 0x407259AB1CA0A291}},
    {0.028000000000000001, 13.608000000000001, "N", "S",
     {0xBFBE77545692BB5F, 0x40567F90F2CA20F3, 0x4059E6E978D4FDF4,
      0x4059E6E978D4FDF4, 0x40700645A1CAC083},
     "sin(DEC) in q1",
     {0xBFBE77545692BB5D, 0x40567F90F2CA20F3, 0x4059E6E978D4FDF4,
      0x4059E6E978D4FDF4, 0x40700645A1CAC083}},
    {77.647526576912995, 9.8260904816395147, "S", "S",
     {0x40241F6925CACF13, 0x4055F4E19311D01A, 0x4056800000000001,
      0x40567FFFFFFFFFFF, 0x4070E00000000000},
     "cos(t) in q3",
     {0x40241F6925CACF13, 0x4055F4E19311D01A, 0x4056800000000000,
      0x4056800000000000, 0x4070E00000000000}},
};
// clang-format on

TEST(SolutionBits, EveryFieldAsTheX87GivesItOrAsTheTableSays) {
    for (const PassCase& c : pass_cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.lat << " " << c.lat_sign << " " << c.dec << " " << c.dec_sign);
        CrossingResult r;
        solve_pass(c.lat, c.lat_sign, c.dec, c.dec_sign, r);
        const bool soft_differs = !TALMERON_HARDWARE_EXTENDED && c.soft_differs_in != nullptr;
        const FieldBits expected = soft_differs ? c.soft : c.x87;
        const FieldBits got = bits_of(r);
        EXPECT_EQ(got.alt, expected.alt) << std::bit_cast<double>(got.alt);
        EXPECT_EQ(got.t, expected.t) << std::bit_cast<double>(got.t);
        EXPECT_EQ(got.z, expected.z) << std::bit_cast<double>(got.z);
        EXPECT_EQ(got.zn_first, expected.zn_first) << std::bit_cast<double>(got.zn_first);
        EXPECT_EQ(got.zn_second, expected.zn_second) << std::bit_cast<double>(got.zn_second);
    }
}

TEST(SolutionBits, WhereTheTypesDifferTheReportShowsTheSame) {
    for (const PassCase& c : pass_cases) {
        if (c.soft_differs_in == nullptr) {
            continue;
        }
        SCOPED_TRACE(c.soft_differs_in);
        for (auto field : {&FieldBits::alt, &FieldBits::t, &FieldBits::z, &FieldBits::zn_first,
                           &FieldBits::zn_second}) {
            const double x87 = std::bit_cast<double>(c.x87.*field);
            const double soft = std::bit_cast<double>(c.soft.*field);
            EXPECT_EQ(format_picture("###.##", soft), format_picture("###.##", x87));
        }
    }
}

} // namespace
} // namespace talmeron
