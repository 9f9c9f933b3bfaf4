// Written by make_function_tables.py; do not edit. The constants of the software extended
// type's functions as fixed-point integers: a name's comment gives its scale.
#pragma once

#include <cstdint>

#include "core/soft_extended.hpp"

namespace talmeron::function_tables {

using u128 = soft_extended_detail::u128;

constexpr u128 make_u128(std::uint64_t high, std::uint64_t low) {
    return (u128{high} << 64) | low;
}

// 2/pi x 2^256, truncated, lowest 64 bits first: enough for the argument reduction of every
// |x| <= 2^31.
inline constexpr std::uint64_t two_over_pi[4] = {0xFE5163ABDEBBC561, 0xDB6295993C439041,
                                                 0xFC2757D1F534DDC0, 0xA2F9836E4E441529};

// pi/2 x 2^127, to nearest.
inline constexpr u128 half_pi = make_u128(0xC90FDAA22168C234, 0xC4C6628B80DC1CD1);

// sin(r)/r = 1 - c1 r^2 + c2 r^4 - ..., c_k = 1/(2k+1)!, for |r| <= pi/4. The first 3, x 2^128:
inline constexpr u128 sine_head[] = {
    make_u128(0x2AAAAAAAAAAAAAAA, 0xAAAAAAAAAAAAAAAB),
    make_u128(0x0222222222222222, 0x2222222222222222),
    make_u128(0x000D00D00D00D00D, 0x00D00D00D00D00D0),
};
// The rest, x 2^82: partial sums of these need only 64 bits.
inline constexpr int sine_tail_scale = 18;
inline constexpr std::uint64_t sine_tail[] = {
    0xB8EF1D2AB6399C7D, 0x01AE64567F544E39, 0x0002C248C2750DA1, 0x0000035CFE7CE677,
    0x000000032A58EE06, 0x00000000025E9369, 0x00000000000171B9, 0x00000000000000BB,
};

// cos(r) = 1 - c1 r^2 + c2 r^4 - ..., c_k = 1/(2k)!, for |r| <= pi/4. The first 3, x 2^128:
inline constexpr u128 cosine_head[] = {
    make_u128(0x8000000000000000, 0x0000000000000000),
    make_u128(0x0AAAAAAAAAAAAAAA, 0xAAAAAAAAAAAAAAAB),
    make_u128(0x005B05B05B05B05B, 0x05B05B05B05B05B0),
};
// The rest, x 2^79: partial sums of these need only 64 bits.
inline constexpr int cosine_tail_scale = 15;
inline constexpr std::uint64_t cosine_tail[] = {
    0xD00D00D00D00D00D, 0x024FC9F6EF13EB8E, 0x00047BB63BFE3626, 0x0000064E5D2A301F,
    0x00000006B9FCF9CD, 0x0000000005A09E19, 0x000000000003CA85, 0x000000000000021A,
};

// atan(u)/u = 1 - c1 u^2 + c2 u^4 - ..., c_k = 1/(2k+1), for |u| <= 1/63. The first 1, x 2^128:
inline constexpr u128 arctangent_head[] = {
    make_u128(0x5555555555555555, 0x5555555555555555),
};
// The rest, x 2^66: partial sums of these need only 64 bits.
inline constexpr int arctangent_tail_scale = 2;
inline constexpr std::uint64_t arctangent_tail[] = {
    0xCCCCCCCCCCCCCCCD, 0x9249249249249249, 0x71C71C71C71C71C7,
    0x5D1745D1745D1746, 0x4EC4EC4EC4EC4EC5, 0x4444444444444444,
};

inline constexpr int arctangent_step_bits = 5;
inline constexpr int arctangent_steps = 32;

// atan(i/32) x 2^128 for i = 0 to 32, to nearest.
inline constexpr u128 arctangent_of_step[] = {
    make_u128(0x0000000000000000, 0x0000000000000000),
    make_u128(0x07FF556EEA5D892A, 0x13BCEBBB6ED46311),
    make_u128(0x0FFAADDB967EF4E3, 0x6CB2792DC0E2E0D5),
    make_u128(0x17EE182602F10E8C, 0x126ACFCF099F06CF),
    make_u128(0x1FD5BA9AAC2F6DC6, 0x5912F313E7D111DF),
    make_u128(0x27ADDDD18CC4D8B0, 0xD1D8674940D83FA1),
    make_u128(0x2F72F6979CB6044D, 0x1EC2D3E207271D22),
    make_u128(0x3721AEA524C14408, 0xBD88697072D54BC1),
    make_u128(0x3EB6EBF25901BAC5, 0x5B71E7BD7DE885F9),
    make_u128(0x462FD68C2FC5E098, 0x6523A458DFC414C7),
    make_u128(0x4D89DCDC1FAF2F34, 0xE2D5DA4C693D7994),
    make_u128(0x54C2B6654735276D, 0x4CDBFBBDFBECF461),
    make_u128(0x5BD86507937BC239, 0xC55190916E7F2242),
    make_u128(0x62C934E5286C95B6, 0xD0BA3748FA85146F),
    make_u128(0x6993BB0F308FF2DB, 0x213E4AF4800F389B),
    make_u128(0x7036D3253B27BE33, 0xE318F6CB3CC65C02),
    make_u128(0x76B19C1586ED3DA2, 0xB7F222F65E1D4682),
    make_u128(0x7D03742D50505F2E, 0x33691E3EAEE47661),
    make_u128(0x832BF4A6D9867E2A, 0x4B6A09CB61A515C1),
    make_u128(0x892AECDFDE9547B5, 0x094478FC472B4AFC),
    make_u128(0x8F005D5EF7F59F9B, 0x5C835E1665C43748),
    make_u128(0x94AC72C9847186F6, 0x18C4F393F78A32F9),
    make_u128(0x9A2F80E671BDDA20, 0x4226F8E2204FF3BD),
    make_u128(0x9F89FDC4F4B7A1EC, 0xF8B492644F0701E0),
    make_u128(0xA4BC7D1934F70924, 0x19A87F2A457DAC9F),
    make_u128(0xA9C7ABDC4830F5C8, 0x916A84B5BE7933F6),
    make_u128(0xAEAC4C38B4D8C080, 0x14725E2F3E52070A),
    make_u128(0xB36B31C91F043691, 0x590141744462F93A),
    make_u128(0xB8053E2BC2319E73, 0xCB2DA55210A4443D),
    make_u128(0xBC7B5DEAE98AF280, 0xD4113006E80FB290),
    make_u128(0xC0CE85B8AC526640, 0x89DD62C46E92FA25),
    make_u128(0xC4FFAFFABF8FBD54, 0x8CB43D10BC9E0221),
    make_u128(0xC90FDAA22168C234, 0xC4C6628B80DC1CD1),
};

} // namespace talmeron::function_tables
