#!/usr/bin/env bash
# Editing a level of the demo level file through the real program and its
# window on a virtual X display: OPEn the demo file, Edit a level by its
# name typed in other letter case, make the info plane active with F6,
# compose a next-level value with Alt-F8, paint it into one cell, leave with
# Escape and save under a new name. The saved planes must equal the demo
# level's, but for that one cell; Edit then lists the new file's one level.
set -uo pipefail
build="$1"
if [ -z "${VEXLAN_UNDER_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is not installed"; exit 1; }
  command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }
  command -v xwd >/dev/null || { echo "FAIL: xwd is not installed"; exit 1; }
  VEXLAN_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
work="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/out.txt" ] && cat "$work/out.txt"
  exit 1
}

"$build/vexlan-demo" "$work/demo" >/dev/null || fail "vexlan-demo failed"
cd "$work/demo" || fail "no demo directory"
mkfifo "$work/in"
"$build/vexlan" <"$work/in" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
exec 3>"$work/in"

visible_window() { xdotool search --onlyvisible --name '^Vexlan Editor$' 2>/dev/null | head -n 1; }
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

# ---- Edit -----------------------------------------------------------------------
# A pointer outside the window counts as resting on the nearest edge; in
# the top-left corner that scrolls nothing from the view origin (0, 0).
xdotool mousemove 0 0
printf 'open\rdemo.rtl\redit\rstone CELLARS\r' >&3
wait_visible || fail "Edit opened no window"
grep -qF "Reading level data..." "$work/out.txt" || fail "no reading line"
measure
xdotool windowfocus --sync "$wid" 2>/dev/null
pointer 160 100
sleep 0.3
xdotool key F6 F6 # the info plane
sleep 0.1
xdotool key alt+F8
sleep 0.1
xdotool key 3 Return
sleep 0.2
pointer 168 168 # cell (10, 10)
xdotool mousedown 1
sleep 0.15
xdotool mouseup 1
sleep 0.15
xdotool key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename <demo.rtl>: " || fail "no save question with the open file's name"
printf 'cellars.rtl\rCellars 2\r' >&3
wait_output "Command <Edit>: " || fail "no command prompt after the save"
printf 'e\r\r\x1b' >&3
wait_output "0: Cellars 2" || fail "Edit does not list the saved level"
printf 'q\r' >&3
exec 3>&-

python3 - demo.rtl cellars.rtl <<'PY' || fail "saved level"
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
    return used, name, planes
_, demo_name, demo = level(sys.argv[1], 1)
used, name, saved = level(sys.argv[2], 0)
assert demo_name == b"Stone cellars", demo_name
assert used == 1 and name == b"Cellars 2", (used, name)
assert saved[0] == demo[0], "walls changed"
assert saved[1] == demo[1], "sprites changed"
changed = [i for i in range(128 * 128) if saved[2][i] != demo[2][i]]
assert changed == [10 * 128 + 10], changed
assert saved[2][10 * 128 + 10] == 0xE203, hex(saved[2][10 * 128 + 10])
print("edited level checked")
PY

for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "exit code $code"
[ -s "$work/err.txt" ] && { cat "$work/err.txt"; fail "standard error was used"; }
grep -qF "Thanks for using Vexlan Editor." "$work/out.txt" || fail "no goodbye line"
echo "editor edit tests passed"
