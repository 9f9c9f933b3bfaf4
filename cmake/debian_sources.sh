#!/bin/sh
# Fetches and unpacks Debian's source packages of the libraries that the arm64 cross build (and
# the page) build for themselves, where Debian has no such library for the target on this machine:
#   debian_sources.sh DEST PACKAGE...
# It uses an apt configuration of its own, under DEST/apt, with a deb-src entry for the archive
# and release that this machine's own sources name: the machine's apt set-up is left as it is.
# A package already unpacked in DEST is not fetched again.
set -eu
dest=$1
shift
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
apt_dir=$dest/apt

missing=""
for package in "$@"; do
    ls -d "$dest/$package"-[0-9]*/ >/dev/null 2>&1 || missing="$missing $package"
done
[ -n "$missing" ] || exit 0

# The archive and release of this machine's first Debian entry, deb822 or one-line.
uri=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
suite=$(sed -n 's/^Suites: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    set -- $(grep -E '^deb ' /etc/apt/sources.list | head -n 1)
    uri=${2:-}
    suite=${3:-}
fi
[ -n "$uri" ] && [ -n "$suite" ] || { echo "debian_sources.sh: no Debian archive in this machine's apt sources" >&2; exit 1; }

mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" >"$apt_dir/sources.list"
set -- -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o "Dir::State=$apt_dir/state" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1 \
    -o APT::Sandbox::User=root
apt-get "$@" -q update
cd "$dest"
# dpkg-source checks each source package against its .dsc and applies Debian's patches.
apt-get "$@" -q source $missing
