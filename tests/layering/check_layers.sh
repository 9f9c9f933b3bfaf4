#!/usr/bin/env bash
# The house in layers: every folder of src/ includes only the folders below it, and only
# src/platform/ names a header of the operating system. Prints each include against the plan and
# fails when there is one.
set -euo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}

# The folders each folder may include besides itself.
declare -A uses=(
    [core]=""
    [number]="core"
    [solution]="core"
    [console]="core"
    [program]="console core"
    [report]="console number solution core"
    [dialogue]="program report console number solution core"
    [terminal]="console core"
    [platform/posix]="terminal console core"
    [platform/web]="console core"
    [platform/web/web_main.cpp]="platform/web dialogue program report console number solution core"
    [platform/web/web_almanac.cpp]="nav almanac report console number solution core"
    [main.cpp]="dialogue program report console number solution core terminal platform/posix"
    [almanac]="solution core"
    [nav]="almanac report console number solution core"
    [nav_main.cpp]="nav almanac report console number solution core"
)
# The almanac's two libraries are pure computation, no system service: their headers are its own.
almanac_library_header() {
    [[ $1 == erfa.h || $1 == erfam.h || $1 == libnova/* ]]
}
# Standard C++ headers that stand for the system all the same: threads, signals and files.
system_like=" thread mutex condition_variable future csignal fstream filesystem "

layer_of() {
    case $1 in
        platform/web/web_main.cpp) echo "$1" ;; # the page's entry, as main.cpp is the terminal's
        platform/web/web_almanac.cpp) echo "$1" ;; # the page's almanac, as nav_main.cpp is the tool's
        platform/*/*) echo "${1%/*}" ;;
        */*) echo "${1%%/*}" ;;
        *) echo "$1" ;;
    esac
}

faults=0
fault() {
    echo "$1"
    faults=$((faults + 1))
}

while IFS= read -r file; do
    relative=${file#"$src"/}
    layer=$(layer_of "$relative")
    if [[ ! -v uses[$layer] ]]; then
        fault "$relative: a folder the plan does not know"
        continue
    fi
    allowed=" $layer ${uses[$layer]} "
    while IFS= read -r line; do
        number=${line%%:*}
        include=${line#*:}
        if [[ $include =~ \#include[[:space:]]*\"([^\"]+)\" ]]; then
            target=${BASH_REMATCH[1]}
            target_layer=$(layer_of "$target")
            if [[ $allowed != *" $target_layer "* ]]; then
                fault "$relative:$number: $layer may not include $target"
            fi
        elif [[ $include =~ \#include[[:space:]]*\<([^\>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            if [[ $layer == almanac ]] && almanac_library_header "$header"; then
                continue
            fi
            if [[ $layer != platform/* ]] &&
                [[ $header == *.h || $header == */* || $system_like == *" $header "* ]]; then
                fault "$relative:$number: only the platform may include <$header>"
            fi
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.hpp' \) | sort)

if ((faults > 0)); then
    echo "$faults include(s) against the layers"
    exit 1
fi
echo "every include follows the layers"
