#!/usr/bin/env bash
# Editing tools through the real program and its window on a virtual X
# display, with real key and mouse events: New opens the editor, a drag
# paints walls 1 into cells (2, 2) to (5, 2), F and a click fill the rest
# of the plane with 2, Ctrl-Z takes the fill back, Ctrl-Shift-Z makes it
# again and Ctrl-Z takes it back once more; P and a drag fill the cells
# (2, 4) to (4, 5) with 2. The window title follows the value and the
# tool. The saved walls plane holds exactly the stroke and the rectangle.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

xdotool mousemove 0 0
printf 'n\r' >&3
enter_window || fail "New opened no window"
expect_title "Vexlan Editor - new level - walls 0 - brush"
key F8
key 1 Return
expect_title "Vexlan Editor - new level - walls 1 Red brick - brush"
drag 40 40 56 40 72 40 88 40

key F8
key 2 Return
key f
expect_title "Vexlan Editor - new level* - walls 2 Grey stone - fill"
pointer 136 136
xdotool click 1
sleep 0.3
key ctrl+z
key ctrl+shift+z
key ctrl+z

key p
expect_title "Vexlan Editor - new level* - walls 2 Grey stone - shape fill"
drag 40 72 72 88

pointer 160 100
key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename: " || fail "no save question after the editor"
printf 'e2e.rtl\rUndone\r' >&3
wait_output "Command <New>: " || fail "no command prompt after the save"

python_levels "$work/demo/e2e.rtl" <<'PY' || fail "saved level"
used, name, offsets, planes = level(sys.argv[1], 0)
assert used == 1 and name == b"Undone", (used, name)
walls = planes[0]
assert len(walls) == 128 * 128, len(walls)
cells = {(i % 128, i // 128): v for i, v in enumerate(walls) if v != 0}
want = {(x, 2): 1 for x in range(2, 6)}
want.update({(x, y): 2 for x in range(2, 5) for y in (4, 5)})
assert cells == want, sorted(cells.items())[:20]
for p in (1, 2):
    assert set(planes[p]) == {0}, "plane %d changed" % p
print("saved level checked")
PY

finish_program "editor undo and fill tests passed"
