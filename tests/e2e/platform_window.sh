#!/usr/bin/env bash
# The real program's graphics window on a virtual X display: the WAD viewer
# opens a window titled "Vexlan Editor" of 960 x 720, Escape pressed in the
# window leaves it (the window hides and the shell reads the terminal's
# input again), a second view shows the same window again at the size it
# was given, and the keys typed into it reach the viewer.
# The program start and the window helpers are those of the editor scripts.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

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
finish_program "the program ended as after Quit"
[ "$(tail -n 1 "$work/out.txt")" = "Thanks for using Vexlan Editor." ] ||
  fail "the goodbye line is not the last"
echo "platform window tests passed"
