#!/bin/bash
# talmeron-nav end to end: the installed binary's every subcommand, its exit status, its standard
# output and error kept apart, and each --json output read back by a JSON parser.
#   nav_e2e.sh [EMULATOR [EMULATOR_ARGUMENT...]] BINARY
set -u
nav=("$@")
failures=0
passes=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# holds FILE TEXT: the file holds the text, or is empty when the text is.
holds() {
    if [ -z "$2" ]; then [ ! -s "$1" ]; else grep -qF -- "$2" "$1"; fi
}

# expect STATUS TEXT-IN-STDOUT TEXT-IN-STDERR -- ARGUMENTS...
expect() {
    status=$1 out_text=$2 err_text=$3
    shift 4
    "${nav[@]}" "$@" >"$work/out" 2>"$work/err"
    got=$?
    if [ "$got" != "$status" ] || ! holds "$work/out" "$out_text" || ! holds "$work/err" "$err_text"; then
        echo "FAILED: talmeron-nav $* (status $got)"
        sed 's/^/  out: /' "$work/out" | head -20
        sed 's/^/  err: /' "$work/err" | head -5
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
}

# json ARGUMENTS...: exit 0, one JSON document, nothing on the standard error.
json() {
    "${nav[@]}" "$@" --json >"$work/out" 2>"$work/err"
    got=$?
    if [ "$got" != 0 ] || [ -s "$work/err" ] ||
        ! node -e 'JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"))' "$work/out"; then
        echo "FAILED: talmeron-nav $* --json (status $got)"
        failures=$((failures + 1))
    else
        passes=$((passes + 1))
    fi
}

at=2026-12-25T14:30:00Z
expect 0 "Usage: talmeron-nav COMMAND" "" -- --help
expect 0 "talmeron-nav " "" -- --version
expect 0 "GHA   37°28.6'" "" -- almanac Sun --at "$at"
expect 0 "SHA  258°24.4'" "" -- almanac 18 --at "$at"
expect 0 "Dec S 16°45.2'" "" -- almanac sirius --at "2026-12-25 14:30"
expect 0 "Sun at " "" -- almanac sun --at now
expect 0 "23  " "" -- almanac venus --date 2026-12-25
expect 0 "57  Markab" "" -- almanac stars --date 2026-12-25
expect 0 "crossing E" "" -- events sun --date 2026-12-25 --lat "40°30.0'S" --lon 73W
expect 0 "W 31.5° S" "" -- events sun --date 2026-12-25 --lat 40.5S --lon 73W
expect 0 "none      never rises" "" -- events canopus --date 2026-03-01 --lat 45N --lon 0
expect 0 "visible horizon, eye 5.0 m" "" -- events moon --date 2026-12-25 --lat 50N --lon 0 --horizon visible --eye 5
expect 0 "compass error" "" -- events sun --date 2026-12-25 --lat 40.5S --lon 73W --bearing 120
expect 0 " Zn  =  90.00°, OR 270.00°" "" -- solve "40 30.0 S" "S15 30"
expect 0 "NEAREST APPROACH TO TALMERON, LAT < DEC" "" -- solve 20N 23N
expect 0 "25°00.0'S   40.60" "" -- table 40.5S --dec 10S 25S 5
expect 0 "Intercept  " "" -- reduce sun --at "$at" --lat 40.5S --lon 73W --hs "55 30.8" --ie 1.5 --eye 10
expect 0 "Deviation      6.9° E" "" -- compass --zn 113.4 --bearing 110 --variation 3.5W
expect 2 "" "talmeron-nav: a command is missing" --
expect 2 "" "Try 'talmeron-nav --help'." -- almanac pluto
expect 2 "" "cannot read the latitude 'north'" -- solve north 10N
expect 2 "" "unknown option '--foo'" -- compass --foo
json almanac moon --at "$at"
json almanac mars --date 2026-12-25
json almanac stars --date 2026-12-25
json events moon --date 2026-12-25 --lat 50N --lon 0
json solve 40.5S 15.5S
json table 40.5S --dec 10S 25S 5
json reduce moon --at "$at" --lat 40.5S --lon 73W --hs 30 --limb upper
json compass --zn 10 --bearing 12

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
