#!/usr/bin/env python3
"""Writes star_catalogue.cpp: the 57 navigational stars and Polaris, by the numbers and names of
the nautical almanacs, with their ICRS places, proper motions, parallaxes and radial velocities
taken from the fixed-star file of Debian's swe-basic-data (CC0).

    python3 src/almanac/make_star_catalogue.py /usr/share/libswe/ephe/sefstars.txt \
        | clang-format --assume-filename=star_catalogue.cpp > src/almanac/star_catalogue.cpp
"""

import sys

# (number, name, designation in the file); Polaris has no number of its own.
STARS = [
    (1, "Alpheratz", "alAnd"), (2, "Ankaa", "alPhe"), (3, "Schedar", "alCas"),
    (4, "Diphda", "beCet"), (5, "Achernar", "alEri"), (6, "Hamal", "alAri"),
    (7, "Acamar", "th-1Eri"), (8, "Menkar", "alCet"), (9, "Mirfak", "alPer"),
    (10, "Aldebaran", "alTau"), (11, "Rigel", "beOri"), (12, "Capella", "alAur"),
    (13, "Bellatrix", "gaOri"), (14, "Elnath", "beTau"), (15, "Alnilam", "epOri"),
    (16, "Betelgeuse", "alOri"), (17, "Canopus", "alCar"), (18, "Sirius", "alCMa"),
    (19, "Adhara", "epCMa"), (20, "Procyon", "alCMi"), (21, "Pollux", "beGem"),
    (22, "Avior", "epCar"), (23, "Suhail", "laVel"), (24, "Miaplacidus", "beCar"),
    (25, "Alphard", "alHya"), (26, "Regulus", "alLeo"), (27, "Dubhe", "alUMa"),
    (28, "Denebola", "beLeo"), (29, "Gienah", "gaCrv"), (30, "Acrux", "alCru"),
    (31, "Gacrux", "gaCru"), (32, "Alioth", "epUMa"), (33, "Spica", "alVir"),
    (34, "Alkaid", "etUMa"), (35, "Hadar", "beCen"), (36, "Menkent", "thCen"),
    (37, "Arcturus", "alBoo"), (38, "Rigil Kentaurus", "alCen"),
    (39, "Zubenelgenubi", "al-2Lib"), (40, "Kochab", "beUMi"), (41, "Alphecca", "alCrB"),
    (42, "Antares", "alSco"), (43, "Atria", "alTrA"), (44, "Sabik", "etOph"),
    (45, "Shaula", "laSco"), (46, "Rasalhague", "alOph"), (47, "Eltanin", "gaDra"),
    (48, "Kaus Australis", "epSgr"), (49, "Vega", "alLyr"), (50, "Nunki", "siSgr"),
    (51, "Altair", "alAql"), (52, "Peacock", "alPav"), (53, "Deneb", "alCyg"),
    (54, "Enif", "epPeg"), (55, "Al Na'ir", "alGru"), (56, "Fomalhaut", "alPsA"),
    (57, "Markab", "alPeg"), (0, "Polaris", "alUMi"),
]


def records(path):
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            fields = [x.strip() for x in line.split(",")]
            if len(fields) >= 14 and fields[2] == "ICRS":
                yield fields


def main():
    first = {}
    for fields in records(sys.argv[1]):
        first.setdefault(fields[1], fields)
    print("// Written by make_star_catalogue.py from sefstars.txt of swe-basic-data (CC0); do not edit.")
    print('#include "almanac/star_catalogue.hpp"')
    print()
    print("namespace talmeron {")
    print()
    print("const std::array<CatalogueStar, star_count> star_catalogue = {{")
    for number, name, designation in STARS:
        f = first[designation]
        ra_h, ra_m, ra_s = float(f[3]), float(f[4]), float(f[5])
        sign = -1 if f[6].startswith("-") else 1
        dec_d, dec_m, dec_s = abs(float(f[6])), float(f[7]), float(f[8])
        ra = (ra_h + ra_m / 60 + ra_s / 3600) * 15
        dec = sign * (dec_d + dec_m / 60 + dec_s / 3600)
        pm_ra, pm_dec, rv, parallax = (float(x) for x in f[9:13])
        escaped = name.replace("'", "\\'")
        print(f'    {{{number}, "{escaped}", "{designation}", {ra!r}, {dec!r}, {pm_ra!r}, {pm_dec!r}, {parallax!r}, {rv!r}}},')
    print("}};")
    print()
    print("} // namespace talmeron")


main()
