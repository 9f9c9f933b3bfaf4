#!/bin/bash
# Installs the libraries from a build tree into a scratch prefix and builds a small program
# against them twice, through find_package(Talmeron) and through pkg-config, with the build's own
# compiler (and toolchain file, for a cross build); both programs run and print the same line.
#   library_test.sh BUILD_DIR SOURCE_DIR CXX [TOOLCHAIN_FILE EMULATOR [EMULATOR_ARGUMENT...]]
set -euo pipefail

if [ $# -ne 3 ] && [ $# -lt 5 ]; then
    echo "usage: $0 BUILD_DIR SOURCE_DIR CXX [TOOLCHAIN_FILE EMULATOR [EMULATOR_ARGUMENT...]]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
cxx=$3
toolchain=${4:-}
emulator=("${@:5}")

work=$(mktemp -d "${TMPDIR:-/tmp}/talmeron-library.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset DESTDIR

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
for header in number/number_text.hpp solution/angles.hpp core/numeric.hpp; do
    [ -f "$prefix/include/talmeron/$header" ] || fail "include/talmeron/$header was not installed"
done

consumer=$source/tests/package/consumer
# sin 30.5 degrees = 0.50753836...
expected='0.507538'

# Through the CMake package.
cmake_args=(-S "$consumer" -B "$work/with-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix")
if [ -n "$toolchain" ]; then
    # A cross toolchain looks for packages under the target's root only: the package's own
    # folder is named instead.
    config=$(find "$prefix" -name TalmeronConfig.cmake -printf '%h')
    cmake_args+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTalmeron_DIR="$config")
fi
cmake "${cmake_args[@]}" >"$work/cmake.log" 2>&1 || fail "configuring against the prefix failed: $(cat "$work/cmake.log")"
cmake --build "$work/with-cmake" >>"$work/cmake.log" 2>&1 ||
    fail "building through find_package failed: $(cat "$work/cmake.log")"
output=$("${emulator[@]}" "$work/with-cmake/uses_core") || fail "the find_package program failed"
[ "$output" = "$expected" ] || fail "the find_package program printed '$output', not '$expected'"

# Through pkg-config, the module found from the prefix alone.
modules=$(find "$prefix" -name talmeron-core.pc -printf '%h')
[ -n "$modules" ] || fail "talmeron-core.pc was not installed"
flags=$(PKG_CONFIG_PATH=$modules PKG_CONFIG_LIBDIR=$modules pkg-config --cflags --libs talmeron-core) ||
    fail "pkg-config cannot read talmeron-core.pc"
# shellcheck disable=SC2086 # the flags are words
"$cxx" -std=c++20 -O2 "$consumer/uses_core.cpp" $flags -o "$work/with-pkg-config" 2>"$work/cxx.log" ||
    fail "building with pkg-config's flags ($flags) failed: $(cat "$work/cxx.log")"
output=$("${emulator[@]}" "$work/with-pkg-config") || fail "the pkg-config program failed"
[ "$output" = "$expected" ] || fail "the pkg-config program printed '$output', not '$expected'"

# The almanac beside the core, where the build installs it.
almanac_expected='Sirius SHA 258.4 Dec -16.8'
if [ -f "$modules/talmeron-almanac.pc" ]; then
    output=$("${emulator[@]}" "$work/with-cmake/uses_almanac") ||
        fail "the find_package program on the almanac failed"
    [ "$output" = "$almanac_expected" ] || fail "the almanac program printed '$output', not '$almanac_expected'"
    flags=$(PKG_CONFIG_PATH=$modules:$(pkg-config --variable pc_path pkg-config) \
        pkg-config --cflags --libs talmeron-almanac) || fail "pkg-config cannot read talmeron-almanac.pc"
    # shellcheck disable=SC2086 # the flags are words
    "$cxx" -std=c++20 -O2 "$consumer/uses_almanac.cpp" $flags -o "$work/almanac-with-pkg-config" \
        2>"$work/cxx.log" || fail "building the almanac program with pkg-config's flags ($flags) failed: $(cat "$work/cxx.log")"
    output=$("${emulator[@]}" "$work/almanac-with-pkg-config") || fail "the pkg-config almanac program failed"
    [ "$output" = "$almanac_expected" ] || fail "the almanac program printed '$output', not '$almanac_expected'"
fi

echo "built against $prefix through find_package and pkg-config: $output"
