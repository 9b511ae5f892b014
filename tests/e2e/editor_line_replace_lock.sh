#!/usr/bin/env bash
# The line tool, Ctrl-H and a lock through the real program and its window
# on a virtual X display, with real key and mouse events: New opens the
# editor, L and a drag paint walls 1 on the line from cell (2, 2) to (6, 4),
# Ctrl-H replaces 1 (Enter takes the current value) by 3, Shift-F3 locks the
# walls plane (the title says so) and a brush stroke then changes nothing,
# Shift-F3 again unlocks it. The saved walls plane holds exactly the line,
# in 3.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

xdotool mousemove 0 0
printf 'n\r' >&3
enter_window || fail "New opened no window"
key F8
key 1 Return
key l
expect_title "Vexlan Editor - new level - walls 1 Red brick - line"
drag 40 40 150 20 104 72

key ctrl+h
key Return
key 3 Return
sleep 0.3
key shift+F3
expect_title "Vexlan Editor - new level* - walls 1 Red brick - line - locked: walls"
key b
drag 40 120 120 120
key shift+F3
expect_title "Vexlan Editor - new level* - walls 1 Red brick - brush"

pointer 160 100
key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename: " || fail "no save question after the editor"
printf 'e2e.rtl\rLined\r' >&3
wait_output "Command <New>: " || fail "no command prompt after the save"

python_levels "$work/demo/e2e.rtl" <<'PY' || fail "saved level"
used, name, offsets, planes = level(sys.argv[1], 0)
assert used == 1 and name == b"Lined", (used, name)
cells = {(i % 128, i // 128): v for i, v in enumerate(planes[0]) if v != 0}
want = {cell: 3 for cell in [(2, 2), (3, 3), (4, 3), (5, 4), (6, 4)]}
assert cells == want, sorted(cells.items())[:20]
for p in (1, 2):
    assert set(planes[p]) == {0}, "plane %d changed" % p
print("saved level checked")
PY

finish_program "editor line, replace and lock tests passed"
