#!/bin/bash
# Installs the program from a build tree, builds its Debian package, and checks that what each
# of them gives is complete and runs. A cross build names the package's architecture and the
# emulator that runs its program here.
#   package_test.sh BUILD_DIR SOURCE_DIR [ARCHITECTURE EMULATOR [EMULATOR_ARGUMENT...]]
set -euo pipefail

if [ $# -ne 2 ] && [ $# -lt 4 ]; then
    echo "usage: $0 BUILD_DIR SOURCE_DIR [ARCHITECTURE EMULATOR [EMULATOR_ARGUMENT...]]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
native_arch=$(dpkg --print-architecture)
arch=${3:-$native_arch}
emulator=("${@:4}")

work=$(mktemp -d "${TMPDIR:-/tmp}/talmeron-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
# An outside DESTDIR would move every installed file somewhere else.
unset DESTDIR

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A redirected standard output gets the transcript: the banner starts with a line end, and with
# the standard input at its end the program stops at the first entry's label.
banner_start=$'\r\n TALMERON v1.4\r\n'
first_label=$'\r\n\r\nENTER LATITUDE (DEG) '

# Runs a binary the way a script would: standard input from /dev/null, standard output to a file.
# setsid leaves it without a controlling terminal, so it draws no screen on the terminal that
# runs the tests.
check_runs() {
    local binary=$1 out=$work/run.out err=$work/run.err status=0
    env -u NO87 setsid -w "${emulator[@]}" "$binary" </dev/null >"$out" 2>"$err" || status=$?
    [ "$status" -eq 0 ] || fail "$binary ended with status $status: $(cat "$err")"
    [ ! -s "$err" ] || fail "$binary wrote to the standard error: $(cat "$err")"
    cmp -s <(head -c ${#banner_start} "$out") <(printf '%s' "$banner_start") ||
        fail "$binary did not start with the banner: $(head -c 80 "$out" | od -c | head -5)"
    cmp -s <(tail -c ${#first_label} "$out") <(printf '%s' "$first_label") ||
        fail "$binary did not stop at the first entry: $(tail -c 80 "$out" | od -c | tail -6)"
}

# The page as man renders it, without a warning from the formatter.
check_man_page() {
    local page=$1
    if ! command -v man >/dev/null; then
        echo "man is not installed: the rendering of $page is not checked"
        return
    fi
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/man.out" 2>"$work/man.err" ||
        fail "man -l $page failed: $(cat "$work/man.err")"
    [ ! -s "$work/man.err" ] || fail "man -l $page warned: $(cat "$work/man.err")"
    for heading in NAME SYNOPSIS DESCRIPTION KEYS ENVIRONMENT "EXIT STATUS"; do
        grep -q "^$heading\$" "$work/man.out" || fail "the rendered page has no $heading section"
    done
    grep -Eq "^ +talmeron +- +prime-vertical crossing" "$work/man.out" ||
        fail "the rendered page has no NAME line"
}

# --- Installing ---------------------------------------------------------------------------
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$work/install.log")"
[ -x "$prefix/bin/talmeron" ] || fail "bin/talmeron was not installed"
page=$prefix/share/man/man1/talmeron.1.gz
[ -f "$page" ] || fail "share/man/man1/talmeron.1.gz was not installed"
cmp -s <(gzip -dc "$page") "$source/docs/talmeron.1" ||
    fail "the installed manual page is not docs/talmeron.1"
check_runs "$prefix/bin/talmeron"
check_man_page "$page"

# --- The Debian package -------------------------------------------------------------------
cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
shopt -s nullglob
debs=("$work"/deb/*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages: $(cat "$work/cpack.log")"
deb=${debs[0]}

dpkg-deb --info "$deb" >/dev/null || fail "dpkg-deb --info cannot read $deb"
field() { dpkg-deb --field "$deb" "$1"; }
version=$(sed -n 's/^project(talmeron VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$(field Package)" = talmeron ] || fail "Package is '$(field Package)'"
[ -n "$version" ] && [ "$(field Version)" = "$version" ] ||
    fail "Version is '$(field Version)', project() says '$version'"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Maintainer)" = "Talmeron developers <talmeron@localhost>" ] ||
    fail "Maintainer is '$(field Maintainer)'"
[ "$(field Section)" = science ] || fail "Section is '$(field Section)'"
[[ "$(field Depends)" == *libc6* ]] || fail "Depends does not name libc6: '$(field Depends)'"
[ -n "$(field Description)" ] || fail "the package has no description"
[ "$(basename "$deb")" = "talmeron_${version}_${arch}.deb" ] ||
    fail "the package is named $(basename "$deb")"

# The program, its page and their directories; nothing else.
expected_contents='./usr/
./usr/bin/
./usr/bin/talmeron
./usr/share/
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/talmeron.1.gz'
# talmeron-nav beside it, where the build has the almanac.
if [ -x "$build/talmeron-nav" ]; then
    expected_contents='./usr/
./usr/bin/
./usr/bin/talmeron
./usr/bin/talmeron-nav
./usr/share/
./usr/share/doc/
./usr/share/doc/talmeron/
./usr/share/doc/talmeron/copyright
./usr/share/man/
./usr/share/man/man1/
./usr/share/man/man1/talmeron-nav.1.gz
./usr/share/man/man1/talmeron.1.gz'
fi
# The listing goes to a file first: grep -q stops reading early, which would kill dpkg-deb.
dpkg-deb --contents "$deb" >"$work/contents" || fail "dpkg-deb --contents cannot read $deb"
contents=$(awk '{ print $6 }' "$work/contents" | sort)
[ "$contents" = "$expected_contents" ] ||
    fail "the package holds:"$'\n'"$contents"$'\n'"instead of:"$'\n'"$expected_contents"
grep -Eq '^-rwxr-xr-x root/root .* \./usr/bin/talmeron$' "$work/contents" ||
    fail "usr/bin/talmeron is not an executable owned by root"
grep -Eq '^-rw-r--r-- root/root .* \./usr/share/man/man1/talmeron\.1\.gz$' "$work/contents" ||
    fail "the manual page is not a plain file owned by root"

root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
check_runs "$root/usr/bin/talmeron"
if [ -x "$build/talmeron-nav" ]; then
    "${emulator[@]}" "$root/usr/bin/talmeron-nav" solve 40.5S 15.5S | grep -q ' Zn  =  90.00°, OR 270.00°' ||
        fail "the packaged talmeron-nav does not solve a pass"
    cmp -s <(gzip -dc "$root/usr/share/man/man1/talmeron-nav.1.gz") "$source/docs/talmeron-nav.1" ||
        fail "the packaged talmeron-nav page is not docs/talmeron-nav.1"
    # A cross build links the two libraries, built from Debian's sources, statically.
    if [ "$arch" = "$native_arch" ]; then
        [[ "$(field Depends)" == *liberfa1* && "$(field Depends)" == *libnova* ]] ||
            fail "Depends does not name ERFA and libnova: '$(field Depends)'"
    fi
fi
check_man_page "$root/usr/share/man/man1/talmeron.1.gz"

# Whether this machine would install it, its dependencies included; nothing is installed and
# nothing goes into dpkg's log. A package for another architecture is for another machine.
if [ "$arch" = "$native_arch" ]; then
    if ! dpkg --dry-run --log=/dev/null -i "$deb" >"$work/dry-run.log" 2>&1; then
        fail "dpkg --dry-run -i refused the package: $(cat "$work/dry-run.log")"
    fi
fi

echo "package: $(basename "$deb"), Depends: $(field Depends)"
