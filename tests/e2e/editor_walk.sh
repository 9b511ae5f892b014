#!/usr/bin/env bash
# The walk view through the real program and its window on a virtual X
# display: Edit a demo level, W from the middle of the map, Up held for a
# moment, Esc back to the map and Esc out of the editor. The walker moves,
# the window's picture changes from the map, and the level is left as it
# was: Esc at the save question leaves it without asking to discard.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

snap() { xwd -id "$wid" -silent | md5sum; }

xdotool mousemove 0 0
printf 'open\rdemo.rtl\redit\rstone cellars\r' >&3
enter_window || fail "Edit opened no window"
sleep 0.2
map=$(snap)
xdotool key w
sleep 0.3
walk=$(snap)
[ "$walk" != "$map" ] || fail "W showed no walk view"
xdotool keydown Up
sleep 0.4
xdotool keyup Up
sleep 0.3
walked=$(snap)
[ "$walked" != "$walk" ] || fail "holding Up did not move the walker"
xdotool key Escape
sleep 0.3
[ -n "$(visible_window)" ] || fail "the first Escape left the editor"
xdotool key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename <demo.rtl>: " || fail "no save question"
printf '\x1b' >&3
wait_output "Command <Edit>: " || fail "no command prompt after the unchanged level"
grep -qF "Discard the changes" "$work/out.txt" && fail "the walk changed the level"
printf 'q\r' >&3

finish_program "editor walk tests passed"
