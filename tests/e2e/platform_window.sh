#!/usr/bin/env bash
# The real program's graphics window on a virtual X display: the WAD viewer
# opens a window titled "Vexlan Editor" of 960 x 720, Escape pressed in the
# window leaves it (the window hides and the shell reads the terminal's
# input again), a second view shows the same window again at the size it
# was given, and the keys typed into it reach the viewer.
set -uo pipefail
build="$1"
if [ -z "${VEXLAN_UNDER_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is not installed"; exit 1; }
  command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }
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

printf 'w\rv\r' >&3
wait_visible || fail "no visible window titled Vexlan Editor"
geometry=$(xdotool getwindowgeometry "$wid" | grep Geometry)
[ "$geometry" = "  Geometry: 960x720" ] || fail "window geometry: $geometry"
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 0.3
xdotool key Escape
wait_hidden || fail "Escape in the window did not leave graphics mode"

xdotool windowsize "$wid" 640 400
printf 'v\r' >&3
wait_visible || fail "the second view did not show the window again"
geometry=$(xdotool getwindowgeometry "$wid" | grep Geometry)
[ "$geometry" = "  Geometry: 640x400" ] || fail "window geometry after resizing: $geometry"
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 0.3
xdotool key Down Down Up Escape
wait_hidden || fail "Escape after the cursor keys did not leave graphics mode"

printf '\rq\r' >&3
exec 3>&-
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
code=$?
pid=""
[ "$code" -eq 0 ] || fail "exit code $code"
[ -s "$work/err.txt" ] && { cat "$work/err.txt"; fail "standard error was used"; }
[ "$(tail -n 1 "$work/out.txt")" = "Thanks for using Vexlan Editor." ] || fail "no goodbye line"
echo "platform window tests passed"
