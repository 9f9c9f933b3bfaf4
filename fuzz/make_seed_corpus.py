#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: typed numbers for parse_number_fuzzer, and for
number_format_fuzzer a double's eight bytes (little-endian), some followed by a picture.

Run from anywhere; it replaces the files in fuzz/corpus/.
"""
import pathlib
import shutil
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent

TYPED_NUMBERS = {
    "plain": b"30.5",
    "inner_blanks": b"  -  1 2 . 5 e - 1",
    "exponent_d": b"1d-2",
    "lower_exponent": b"1e2",
    "hex": b"&H10",
    "hex_long_suffix": b"&HFFFF&",
    "hex_long_mismatch": b"&HFFFFFFFF&",
    "octal_without_letter": b"&17",
    "overflow": b"1E400",
    "overflow_near_largest": b"1.8E308",
    "smallest_subnormal": b"4.9E-324",
    "negative_underflow": b"-1E-400",
    "integer_suffix_mismatch": b"32768%",
    "integer_suffix_lowest": b"-32768%",
    "long_suffix_highest": b"2147483647&",
    "point_with_suffix": b"1.5 %",
    "trailing_text": b"1.2.3",
    "many_digits": b"0.000000000000000000012345678901234567890123E-5",
    "line_ends": b"\t\n7\r\n",
    "free_form_exponent": b" 1.234567890123456D+123 ",
    "free_form_negative": b"-6.338570992185582D-273 ",
    "navigator_minutes": b" 57.9309 ",
    "sixteen_digits": b"1234567890.123456",
    "seventeen_digits": b"12345678901.234567",
    "exponent_of_five_digits": b"1E00005",
}

DOUBLES = {
    "zero": 0.0,
    "negative_zero": -0.0,
    "thirty": 30.0,
    "one_third": 1 / 3,
    "nine_point_nine_five": 9.95,
    "minus_four_thousandths": -0.004,
    "one_e20": 1e20,
    "one_e_minus_17": 1e-17,
    "largest": sys.float_info.max,
    "smallest_normal": sys.float_info.min,
    "smallest_subnormal": 5e-324,
    "minus_twelve_and_a_half": -12.5,
    "almost_one_hundred": 99.995,
}

PICTURED = {
    "thousand_widened": (1000.0, b"###.##"),
    "minus_half_lead_zero": (-0.5, b"0#.#"),
    "huge_exponent_form": (1e200, b"###"),
    "literals_around": (359.5, b"Az ###.# deg"),
    "no_field": (12.0, b"abc"),
    "point_only": (0.25, b".#"),
}


def write(directory, name, data):
    (directory / name).write_bytes(data)


def main():
    corpus = HERE / "corpus"
    parse_dir = corpus / "parse_number"
    format_dir = corpus / "number_format"
    for directory in (parse_dir, format_dir):
        shutil.rmtree(directory, ignore_errors=True)
        directory.mkdir(parents=True)
    for name, text in TYPED_NUMBERS.items():
        write(parse_dir, name, text)
    for name, value in DOUBLES.items():
        write(format_dir, name, struct.pack("<d", value))
    for name, (value, picture) in PICTURED.items():
        write(format_dir, name, struct.pack("<d", value) + picture)


if __name__ == "__main__":
    main()
