#!/bin/sh
# Unpacks a Debian source package into DEST/NAME-VERSION, downloading it through an apt
# configuration of our own (a deb-src entry for the archive this machine's own apt sources name),
# so nothing of the system's apt state changes. The version is the one of the installed BINARY
# package, so every edition is built from the same sources. Prints the unpacked folder.
#   debian_source.sh SOURCE BINARY DEST
set -eu
source_name=$1
binary=$2
dest=$3

version=$(dpkg-query -W -f='${source:Version}' "$binary" 2>/dev/null || true)
if [ -z "$version" ]; then
  echo "debian_source.sh: $binary is not installed; it names the source version to build" >&2
  exit 1
fi
upstream=${version#*:}
upstream=${upstream%-*}
folder="$dest/$source_name-$upstream"
if [ -f "$folder/.unpacked-$version" ]; then
  echo "$folder"
  exit 0
fi

# The first Debian archive and suite among the machine's deb entries, one-line or deb822.
archive=$(
  { cat /etc/apt/sources.list 2>/dev/null || true
    cat /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
    awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) break;
                       if ($i ~ /debian\/?$/) { print $i, $(i + 1); exit } }'
)
if [ -z "$archive" ]; then
  archive=$(
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
      awk 'BEGIN { RS = ""; FS = "\n" }
           /(^|\n)Types:[^\n]*deb/ {
             uri = ""; suite = "";
             for (i = 1; i <= NF; i++) {
               if ($i ~ /^URIs:/) { split($i, u, " "); uri = u[2] }
               if ($i ~ /^Suites:/) { split($i, s, " "); suite = s[2] }
             }
             if (uri ~ /debian\/?$/ && suite !~ /-/) { print uri, suite; exit }
           }'
  )
fi
if [ -z "$archive" ]; then
  echo "debian_source.sh: no Debian archive found in /etc/apt/sources.list*" >&2
  exit 1
fi

apt_dir="$dest/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$dest/packages"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive main" \
  >"$apt_dir/sources.list"
set -- -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=- \
  -o Dir::State="$apt_dir" -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir" \
  -o Dir::State::status=/var/lib/dpkg/status -o APT::Sandbox::User="$(id -un)"
if [ ! -f "$apt_dir/lists/.updated" ]; then
  apt-get "$@" -qq update >&2
  touch "$apt_dir/lists/.updated"
fi
(cd "$dest/packages" && apt-get "$@" -qq source --download-only "$source_name=$version" >&2)
rm -rf "$folder"
dpkg-source --no-check -x "$dest/packages/${source_name}_${version#*:}.dsc" "$folder" >&2
touch "$folder/.unpacked-$version"
echo "$folder"
