#!/bin/bash
# Renders docs/screenshot.png from a real terminal: xterm on a private Xvfb display, the program
# inside tmux inside that xterm (so each prompt can be read back before the next entry is typed),
# the entries of one pass typed with xdotool, the finished screen captured with ImageMagick.
#
#   docs/screenshot.sh [path/to/talmeron]      (default: build/default/talmeron)
#
# Run by hand; the tests do not use it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=${1:-$root/build/default/talmeron}
out=$root/docs/screenshot.png

# The pass shown: a southern latitude and a same-name declination that crosses the prime vertical.
entries=(
    'ENTER LATITUDE (DEG)'        40
    'ENTER LATITUDE (MIN)'        30
    'ENTER LATITUDE SIGN'         S
    'ENTER DECLINATION (DEG)'     15
    'ENTER DECLINATION (MIN)'     30
    'ENTER DECLINATION SIGN'      S
)
last_prompt='DO AGAIN (Y/n)?'

die() { echo "screenshot.sh: $*" >&2; exit 1; }

[[ -x $bin ]] || die "no program at $bin (build it: cmake --preset default && cmake --build --preset default)"
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")

missing=()
need() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need Xvfb xvfb
need xterm xterm
need xdotool xdotool
need tmux tmux
need import imagemagick
need fc-list fontconfig
if command -v fc-list >/dev/null 2>&1 && [[ -z $(fc-list 'DejaVu Sans Mono') ]]; then
    missing+=(fonts-dejavu-core)
fi
if ((${#missing[@]})); then
    echo "screenshot.sh: missing Debian packages; install them with:" >&2
    echo "    apt-get install -y ${missing[*]}" >&2
    exit 1
fi

start=$SECONDS
work=$(mktemp -d "${TMPDIR:-/tmp}/talmeron-shot.XXXXXX")
sock=$work/tmux.sock
xvfb_pid='' xterm_pid=''

cleanup() {
    tmux -S "$sock" kill-server 2>/dev/null || true
    if [[ -n $xterm_pid ]]; then kill "$xterm_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Xvfb picks a free display number itself and writes it to the descriptor named by -displayfd.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || die "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.05
done
[[ -s $work/display ]] || die "Xvfb gave no display number"
DISPLAY=:$(tr -d '[:space:]' <"$work/display")
export DISPLAY

# No status line, so the pane (and the program's screen) is the whole 80x25 of the xterm.
cat >"$work/tmux.conf" <<'EOF'
set -g status off
set -g default-terminal tmux-256color
set -g escape-time 10
EOF

# The program draws SGR 37 on 40; colour 7 is set to the PC's light grey, and the window's own
# background and foreground match it so the border blends in.
name=talmeronshot$$
env -u TMUX -u NO_COLOR -u NO87 LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    xterm -name "$name" -geometry 80x25 -fa 'DejaVu Sans Mono' -fs 12 -b 8 +sb \
        -bg black -fg '#aaaaaa' -cr '#aaaaaa' \
        -xrm '*color0: #000000' -xrm '*color7: #aaaaaa' -xrm '*cursorBlink: false' \
        -e tmux -u -f "$work/tmux.conf" -S "$sock" new-session -s shot "$bin" \
        2>"$work/xterm.log" &
xterm_pid=$!

win=''
for _ in $(seq 200); do
    win=$(xdotool search --limit 1 --classname "$name" 2>/dev/null) && break
    kill -0 "$xterm_pid" 2>/dev/null ||
        die "xterm ended before its window appeared: $(cat "$work/xterm.log")"
    sleep 0.05
done
[[ -n $win ]] || die "the xterm window did not appear: $(cat "$work/xterm.log")"

for _ in $(seq 200); do
    tmux -S "$sock" has-session -t shot 2>/dev/null && break
    kill -0 "$xterm_pid" 2>/dev/null || die "the program ended as soon as it started"
    sleep 0.05
done

pane() { tmux -S "$sock" capture-pane -p -t shot 2>/dev/null; }

# Waits until the pane's last non-blank row starts with the given text.
wait_for() {
    local want=$1 text=''
    for _ in $(seq 200); do
        text=$(pane) || die "the program ended before \"$want\""
        if [[ $(grep -v '^ *$' <<<"$text" | tail -n 1) == "$want"* ]]; then return 0; fi
        sleep 0.05
    done
    die "timed out waiting for \"$want\"; the screen was:"$'\n'"$text"
}

wait_for "${entries[0]}"
size=$(tmux -S "$sock" display-message -p -t shot '#{pane_width}x#{pane_height}')
[[ $size == 80x25 ]] || die "the terminal is $size, not 80x25"

xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool mousemove --window "$win" 20 20
for ((i = 0; i < ${#entries[@]}; i += 2)); do
    wait_for "${entries[i]}"
    xdotool type --delay 30 "${entries[i + 1]}"
    xdotool key Return
done
wait_for "$last_prompt"

# tmux has the final screen; take frames until xterm has painted it and two in a row agree.
prev='' shot=$work/shot.png
for _ in $(seq 40); do
    import -window "$win" "$work/frame.ppm"
    sum=$(md5sum <"$work/frame.ppm")
    [[ $sum == "$prev" ]] && break
    prev=$sum
    sleep 0.1
done
# Only greys are on the screen, so a palette PNG holds them exactly and stays small.
import -window "$win" -strip "PNG8:$shot"
mv "$shot" "$out"

xdotool type n
xdotool key Return

echo "wrote $out ($(stat -c %s "$out") bytes) in $((SECONDS - start)) s"
