#!/usr/bin/env python3
"""Writes libnova's lunar theory with only the terms that the almanac sums.

    truncate_lunar_series.py LUNAR_C POSITION_CPP OUT_C BOUND_TXT

The almanac (POSITION_CPP, its lunar_term_cutoff) asks libnova for the Moon with a precision of
CUTOFF radians: a term of longitude or
latitude whose amplitude is not above CUTOFF * RAD arcseconds, or of distance not above
CUTOFF * ATH km, is skipped at run time. Those terms are dropped here at build time as well, so the
tables that remain are the ones the sums use and the Moon comes out as from the whole file; what
the page carries is the kept terms only.

Each dropped term moves the Moon by at most its amplitude (times |t| or t^2 for the series that
multiply by them, |t| <= 0.5 for 2000-2050, t in Julian centuries from J2000), so the sums of the
dropped amplitudes bound the error of the truncated theory. For the main problem the amplitude
summed is A with its corrections for DE200/LE200, constants here, and that is what is bounded.
The bounds are written to BOUND_TXT for the docs and the build log.
"""

import math
import re
import sys

RAD = 648000.0 / math.pi
ATH = 384747.9806743165
AM = 0.074801329518
ALPHA = 0.002571881335
DTASM = 2.0 * ALPHA / (3.0 * AM)
W12 = 1732559343.73604 / RAD
DELNU = (0.55604 / RAD) / W12
DELE = 0.01789 / RAD
DELG = -0.08066 / RAD
DELNP = (-0.06424 / RAD) / W12
DELEP = -0.12879 / RAD

# |t| at the far end of 2000-2050.
T_MAX = (2050.0 - 2000.0) / 100.0

# The series whose amplitude the sum multiplies by t, and by t^2.
TIMES_T = {7, 8, 9, 13, 14, 15, 19, 20, 21, 25, 26, 27}
TIMES_T2 = {34, 35, 36}

TABLE = re.compile(r"^static const (?:struct )?(\w+) \w+_elp(\d+) ?\[ELP\d+_SIZE\]")
NUMBER = re.compile(r"-?\d+(?:\.\d*)?(?:e-?\d+)?")
COORDINATE = ("longitude (arcsec)", "latitude (arcsec)", "distance (km)")


def summed_amplitude(kind, values):
    """The amplitude as the series sums it, and the one its run-time test compares."""
    if kind == "main_problem":
        a, b = values[4], values[5:10]
        tgv = b[0] + DTASM * b[4]
        return a + tgv * (DELNP - AM * DELNU) + b[1] * DELG + b[2] * DELE + b[3] * DELEP, a
    amplitude = values[12] if kind == "planet_pert" else values[6]
    return amplitude, amplitude


def main():
    lunar_c, position_cpp, out_c, bound_txt = sys.argv[1:5]
    found = re.search(r"lunar_term_cutoff = ([0-9.eE+-]+);", open(position_cpp).read())
    if not found:
        sys.exit("truncate_lunar_series.py: %s names no lunar_term_cutoff" % position_cpp)
    cutoff = float(found.group(1))
    lines = open(lunar_c, encoding="latin-1").read().split("\n")
    threshold = (cutoff * RAD, cutoff * RAD, cutoff * ATH)
    dropped = [0.0, 0.0, 0.0]
    kept_sizes = {}
    counts = [0, 0]
    out = []
    i = 0
    while i < len(lines):
        match = TABLE.match(lines[i])
        if not match:
            out.append(lines[i])
            i += 1
            continue
        kind, series = match.group(1), int(match.group(2))
        coordinate = (series - 1) % 3
        power = 1 if series in TIMES_T else 2 if series in TIMES_T2 else 0
        out.append(lines[i])
        i += 1
        assert lines[i].strip() == "{", lines[i]
        out.append(lines[i])
        i += 1
        kept = []
        zero_row = None
        while lines[i].strip() != "};":
            row = lines[i].rstrip().rstrip(",")
            if row.strip():
                values = [float(v) for v in NUMBER.findall(row)]
                summed, tested = summed_amplitude(kind, values)
                counts[0] += 1
                if abs(tested) > threshold[coordinate]:
                    kept.append(row)
                else:
                    dropped[coordinate] += abs(summed) * T_MAX**power
                    zero_row = NUMBER.sub("0", row)
            i += 1
        if not kept:
            # C has no empty arrays: one row of nothing, which the run-time test skips.
            kept = [zero_row]
        counts[1] += len(kept)
        kept_sizes[series] = len(kept)
        out.append(",\n".join(kept))
        out.append(lines[i])
        i += 1

    text = "\n".join(out)
    for series, size in kept_sizes.items():
        text, n = re.subn(r"(#define\s+ELP%d_SIZE\s+)\d+" % series, r"\g<1>%d" % size, text)
        assert n == 1, series
    header = (
        "/* Written by truncate_lunar_series.py from libnova's lunar.c: the terms above %g rad "
        "only. */\n" % cutoff
    )
    with open(out_c, "w", encoding="latin-1") as f:
        f.write(header + text)

    report = ["libnova lunar theory cut at %g rad: %d of %d terms kept" % (cutoff, counts[1], counts[0])]
    report += [
        "dropped amplitudes, 2000-2050, %s: %.4f" % (name, total)
        for name, total in zip(COORDINATE, dropped)
    ]
    with open(bound_txt, "w", encoding="utf-8") as f:
        f.write("\n".join(report) + "\n")
    print("\n".join(report))


if __name__ == "__main__":
    main()
