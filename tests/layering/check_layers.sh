#!/usr/bin/env bash
# The house in layers: every file of src/ includes only the folders its library links (the plan,
# written from the build's links as layers.cmake describes), and only src/platform/ names a header
# of the operating system. The README's table of the folders must say the same as the plan.
# Prints each include and each row against the plan and fails when there is one.
set -euo pipefail
src=${1:?usage: check_layers.sh SRC_DIR LAYERS_FILE README}
layers=${2:?usage: check_layers.sh SRC_DIR LAYERS_FILE README}
readme=${3:?usage: check_layers.sh SRC_DIR LAYERS_FILE README}

# "folder F" and "file P" lines: the folders that F's files, or the file P, may include.
declare -A folder_uses=() file_uses=()
while read -r kind name uses; do
    case $kind in
        folder) folder_uses[$name]=$uses ;;
        file) file_uses[$name]=$uses ;;
    esac
done <"$layers"

# The almanac's two libraries are pure computation, no system service: their headers are its own.
almanac_library_header() {
    [[ $1 == erfa.h || $1 == erfam.h || $1 == libnova/* ]]
}
# Standard C++ headers that stand for the system all the same: threads, signals and files.
system_like=" thread mutex condition_variable future csignal fstream filesystem "

folder_of() {
    case $1 in
        */*) echo "${1%/*}" ;;
        *) echo . ;;
    esac
}

faults=0
fault() {
    echo "$1"
    faults=$((faults + 1))
}

while IFS= read -r file; do
    relative=${file#"$src"/}
    folder=$(folder_of "$relative")
    if [[ -v file_uses[$relative] ]]; then
        allowed=" ${file_uses[$relative]} "
    elif [[ -v folder_uses[$folder] ]]; then
        allowed=" ${folder_uses[$folder]} "
    else
        fault "$relative: in no library of the build"
        continue
    fi
    while IFS= read -r line; do
        number=${line%%:*}
        include=${line#*:}
        if [[ $include =~ \#include[[:space:]]*\"([^\"]+)\" ]]; then
            target=${BASH_REMATCH[1]}
            if [[ $allowed != *" $(folder_of "$target") "* ]]; then
                fault "$relative:$number: $folder may not include $target"
            fi
        elif [[ $include =~ \#include[[:space:]]*\<([^\>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            if [[ $folder == almanac ]] && almanac_library_header "$header"; then
                continue
            fi
            if [[ $folder != platform/* ]] &&
                [[ $header == *.h || $header == */* || $system_like == *" $header "* ]]; then
                fault "$relative:$number: only the platform may include <$header>"
            fi
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.hpp' \) | sort)

# The README's rows "| `src/FOLDER/` | what it holds | uses |" (or `src/FILE`), their uses
# besides themselves in any order.
sorted_words() { tr ', ' '\n\n' | sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//'; }
rows=0
while IFS='|' read -r _ name _ uses _; do
    name=$(sed 's/^ *`src\/\(.*\)` *$/\1/' <<<"$name")
    if [[ $name == */ ]]; then
        name=${name%/}
        plan=${folder_uses[$name]-}
    else
        plan=${file_uses[$name]-}
    fi
    rows=$((rows + 1))
    own=$([[ -v folder_uses[$name] ]] && echo "$name" || true)
    planned=$(tr ' ' '\n' <<<"$plan" | grep -vxF -e "$own" -e '' | sorted_words || true)
    written=$(sed 's/—//' <<<"$uses" | sorted_words)
    [ "$written" = "$planned" ] || fault "README.md: src/$name${own:+/} uses $written, not ${planned:-nothing}"
done < <(grep -E '^\| `src/[^`]*` \|' "$readme")
((rows > 0)) || fault "README.md: no table of the folders"

if ((faults > 0)); then
    echo "$faults fault(s) against the layers"
    exit 1
fi
echo "every include follows the layers, and so does the README"
