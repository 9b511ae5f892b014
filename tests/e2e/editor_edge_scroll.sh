#!/usr/bin/env bash
# Edge scrolling through the real program and its window on a virtual X
# display. With the pointer pushed out past the right edge of the window
# the map stays where it is, and a quick click (press and release at once)
# back on the picture paints cell (2, 2). Resting on the right edge inside
# the window then scrolls at a pace a person can stop: after a second the
# same click lands some 15 cells further right. The saved walls plane shows
# both cells.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

printf 'n\r' >&3
enter_window || fail "New opened no window"
xdotool key F8
sleep 0.1
xdotool key 1 Return
sleep 0.2
pointer 300 100
xdotool mousemove --window "$wid" $((window_width + 100)) $((window_height / 2))
sleep 1
pointer 40 40
xdotool click 1
sleep 0.15
pointer 319 100
sleep 1
pointer 40 40
xdotool click 1
sleep 0.15
xdotool key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename: " || fail "no save question after the editor"
printf 'edge.rtl\rEdge\r' >&3
wait_output "Command <New>: " || fail "no command prompt after the save"

python_levels "$work/demo/edge.rtl" <<'PY' || fail "saved level"
used, name, offsets, planes = level(sys.argv[1], 0)
painted = sorted((i % 128, i // 128) for i, v in enumerate(planes[0]) if v != 0)
assert len(painted) == 2, painted
assert painted[0] == (2, 2), "the view moved while the pointer was outside: %s" % painted
column, row = painted[1]
assert row == 2 and 2 + 5 <= column <= 2 + 45, "a second on the edge: %s" % painted
print("scrolled %d cells in about a second on the edge" % (column - 2))
PY
finish_program "edge scrolling checked"
