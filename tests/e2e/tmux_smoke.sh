#!/usr/bin/env bash
# One pass of the program in tmux, a second real terminal, read back with capture-pane.
set -euo pipefail
program=$1
socket="talmeron-smoke-$$"
tmux_() { tmux -L "$socket" "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

tmux_ -f /dev/null new-session -d -x 80 -y 25 -s smoke \
    "env LANG=C.UTF-8 TERM=tmux-256color $program; echo exit-status=\$?; sleep 30"

wait_for() {
    for _ in $(seq 1 100); do
        if tmux_ capture-pane -p -t smoke | grep -q -- "$1"; then
            return 0
        fi
        sleep 0.1
    done
    echo "never saw: $1"
    tmux_ capture-pane -p -t smoke
    exit 1
}

prompts=("ENTER LATITUDE (DEG)" "ENTER LATITUDE (MIN)" "ENTER LATITUDE SIGN" \
         "ENTER DECLINATION (DEG)" "ENTER DECLINATION (MIN)" "ENTER DECLINATION SIGN")
entries=("40" "30" "S" "15" "30" "s")
for i in "${!prompts[@]}"; do
    wait_for "${prompts[$i]}.*? *$"
    if [ "$i" = 0 ]; then
        # Edited with named keys: 45x, Left, BSpace takes the 5, Delete the x, then 0 and
        # Home, Insert, 1, Delete give 40 again by a longer way.
        tmux_ send-keys -t smoke -l "45x"
        tmux_ send-keys -t smoke Left BSpace DC
        tmux_ send-keys -t smoke -l "0"
        tmux_ send-keys -t smoke Home IC
        tmux_ send-keys -t smoke -l "1"
        tmux_ send-keys -t smoke Left DC
        wait_for "(DEG)  \\[ 30 \\] ? 40$"
    else
        tmux_ send-keys -t smoke -l "${entries[$i]}"
    fi
    tmux_ send-keys -t smoke Enter
done
wait_for "DO AGAIN (Y/n)?"
screen=$(tmux_ capture-pane -p -t smoke)
expected=(" LAT =  40°30.0' S,  DEC =  15°30.0' S,  SAME NAME" " Alt =  24.30°"
          " t   =  71.05°" " LHA =  71.05°, OR 288.95°" " Z   =  90.00°"
          " Zn  =  90.00°, OR 270.00°")
for line in "${expected[@]}"; do
    if ! grep -qxF -- "$line" <<<"$screen"; then
        echo "missing: $line"
        echo "$screen"
        exit 1
    fi
done
tmux_ send-keys -t smoke n Enter
wait_for "exit-status=0"
echo "tmux smoke: one pass edited with named keys, exit status 0"
