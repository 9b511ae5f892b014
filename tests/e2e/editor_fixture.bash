# Shared by the editor end-to-end scripts; sourced, not run on its own.
# Sourcing it starts a private virtual X display, makes a demo directory,
# starts the real program in it with its terminal input on descriptor 3 and
# its output in "$work/out.txt", and offers helpers for the window, the
# output and the saved level files.
set -uo pipefail
build="$1"
command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }
command -v xwd >/dev/null || { echo "FAIL: xwd is not installed"; exit 1; }
# shellcheck source=tests/e2e/virtual_display.bash
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.bash"
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/out.txt" ] && cat "$work/out.txt"
  exit 1
}
start_virtual_display "$work" || exit 1

"$build/vexlan-demo" "$work/demo" >/dev/null || fail "vexlan-demo failed"
cd "$work/demo" || fail "no demo directory"
mkfifo "$work/in"
SDL_VIDEODRIVER=x11 "$build/vexlan" <"$work/in" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
exec 3>"$work/in"

visible_window() { xdotool search --onlyvisible --name '^Vexlan Editor( - .*)?$' 2>/dev/null | head -n 1; }
wait_visible() {
  for _ in $(seq 100); do
    wid=$(visible_window)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  return 1
}
wait_hidden() {
  for _ in $(seq 100); do
    [ -z "$(visible_window)" ] && return 0
    sleep 0.1
  done
  return 1
}
wait_output() {
  for _ in $(seq 100); do
    grep -qF "$1" "$work/out.txt" && return 0
    sleep 0.1
  done
  return 1
}
# Window coordinates of the middle of screen pixel (x, y).
window_width=0
window_height=0
measure() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
  window_width=${geometry%x*}
  window_height=${geometry#*x}
}
to_window() {
  echo $(((2 * $1 + 1) * window_width / 640)) $(((2 * $2 + 1) * window_height / 400))
}
pointer() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$wid" $(to_window "$1" "$2")
  sleep 0.15
}
# Waits for the editor's window, measures it and gives it the focus with
# the pointer in the middle of the screen, away from the scrolling edges.
enter_window() {
  wait_visible || return 1
  measure
  xdotool windowfocus --sync "$wid" 2>/dev/null
  pointer 160 100
  sleep 0.3
}

# A left click on cell (10, 10).
click_cell_10_10() {
  pointer 168 168
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.15
}
# Sets the current value with F8 and clicks cell (10, 10) with it.
paint_cell_10_10() {
  xdotool key F8
  sleep 0.1
  xdotool key "$1" Return
  sleep 0.2
  click_cell_10_10
}
# Waits up to 5 s for a window whose title matches the pattern.
wait_title() {
  for _ in $(seq 50); do
    xdotool search --name "$1" >/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits up to 5 s for the editor's window title to be exactly the text.
expect_title() {
  local title=""
  for _ in $(seq 50); do
    title=$(xdotool getwindowname "$wid" 2>/dev/null)
    [ "$title" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window title \"$title\", not \"$1\""
}
# Presses the keys and gives the editor time to act on them.
key() {
  xdotool key "$@"
  sleep 0.2
}
# A left-button drag through the points x y, x y ..., in screen pixels.
drag() {
  pointer "$1" "$2"
  xdotool mousedown 1
  sleep 0.15
  shift 2
  while [ $# -ge 2 ]; do
    pointer "$1" "$2"
    shift 2
  done
  xdotool mouseup 1
  sleep 0.15
}

# Runs the Python program read from standard input, with the arguments
# given, after a preamble that defines level(path, slot): the slot's
# (used, name, offsets, [walls, sprites, info]) with the planes unpacked.
python_levels() {
  python3 - "$@" < <(
    cat <<'PY'
import struct, sys
def level(path, slot):
    data = open(path, "rb").read()
    used, _, tag, _ = struct.unpack_from("<IIIi", data, 8 + 64 * slot)
    offsets = struct.unpack_from("<3I", data, 24 + 64 * slot)
    lengths = struct.unpack_from("<3I", data, 36 + 64 * slot)
    name = data[48 + 64 * slot:72 + 64 * slot].split(b"\0")[0]
    planes = []
    for offset, length in zip(offsets, lengths):
        words = struct.unpack_from("<%dH" % (length // 2), data, offset)
        cells, i = [], 0
        while i < len(words):
            if words[i] == tag:
                cells += [words[i + 2]] * words[i + 1]
                i += 3
            else:
                cells.append(words[i])
                i += 1
        planes.append(cells)
    return used, name, offsets, planes
PY
    cat
  )
}

# Closes the program's input and checks its end: exit code 0, nothing on
# standard error, the goodbye line; then prints the message given.
finish_program() {
  exec 3>&-
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  wait "$pid"
  local code=$?
  pid=""
  [ "$code" -eq 0 ] || fail "exit code $code"
  [ -s "$work/err.txt" ] && { cat "$work/err.txt"; fail "standard error was used"; }
  grep -qF "Thanks for using Vexlan Editor." "$work/out.txt" || fail "no goodbye line"
  echo "$1"
}
