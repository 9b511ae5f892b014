#!/usr/bin/env bash
# Editing a level of the demo level file through the real program and its
# window on a virtual X display: OPEn the demo file, Edit a level by its
# name typed in other letter case, make the info plane active with F6,
# compose a next-level value with Alt-F8, paint it into one cell, leave with
# Escape and save under a new name. The saved planes must equal the demo
# level's, but for that one cell; Edit then lists the new file's one level.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

# The pointer starts outside the window, off the picture, where it
# scrolls nothing.
xdotool mousemove 0 0
printf 'open\rdemo.rtl\redit\rstone CELLARS\r' >&3
enter_window || fail "Edit opened no window"
grep -qF "Reading level data..." "$work/out.txt" || fail "no reading line"
xdotool key F6 F6 # the info plane
sleep 0.1
xdotool key alt+F8
sleep 0.1
xdotool key 3 Return
sleep 0.2
click_cell_10_10
xdotool key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename <demo.rtl>: " || fail "no save question with the open file's name"
printf 'cellars.rtl\rCellars 2\r' >&3
wait_output "Command <Edit>: " || fail "no command prompt after the save"
printf 'e\r\r\x1b' >&3
wait_output "0: Cellars 2" || fail "Edit does not list the saved level"
printf 'q\r' >&3

python_levels demo.rtl cellars.rtl <<'PY' || fail "saved level"
_, demo_name, _, demo = level(sys.argv[1], 1)
used, name, _, saved = level(sys.argv[2], 0)
assert demo_name == b"Stone cellars", demo_name
assert used == 1 and name == b"Cellars 2", (used, name)
assert saved[0] == demo[0], "walls changed"
assert saved[1] == demo[1], "sprites changed"
changed = [i for i in range(128 * 128) if saved[2][i] != demo[2][i]]
assert changed == [10 * 128 + 10], changed
assert saved[2][10 * 128 + 10] == 0xE203, hex(saved[2][10 * 128 + 10])
print("edited level checked")
PY

finish_program "editor edit tests passed"
