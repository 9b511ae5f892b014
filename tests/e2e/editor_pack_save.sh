#!/usr/bin/env bash
# Saving a level back into the file of four levels it came from, through the
# real program and its window on a virtual X display: OPEn the demo file,
# Edit its third level, paint one walls cell (the title then marks the
# change with "*"), leave with Escape and press Enter at the three save
# questions. The file must still hold its four levels, the painted one in
# its own slot under its own name, the other three as they were; the file
# before the save is kept as demo.rtl.~1~.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

xdotool mousemove 0 0
printf 'open\rdemo.rtl\redit\rGarden court\r' >&3
enter_window || fail "Edit opened no window"
xdotool search --name '^Vexlan Editor - demo.rtl - Garden court - ' >/dev/null ||
  fail "the title of an unchanged level"
paint_cell_10_10 3
wait_title '^Vexlan Editor - demo.rtl - Garden court\* - ' || fail "no '*' in the title after painting"
xdotool key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename <demo.rtl>: " || fail "no save question with the open file's name"
printf '\r' >&3
wait_output "Level name <Garden court>: " || fail "the level's name is not offered"
printf '\r' >&3
wait_output "Keep the other 3 levels of 'demo.rtl' <Yes>: " || fail "no question about the other levels"
printf '\r' >&3
wait_output "Command <Edit>: " || fail "no command prompt after the save"
printf 'e\r\r\x1b' >&3
wait_output "3: Copper works" || fail "Edit does not list the four levels"
printf 'q\r' >&3

python_levels demo.rtl.~1~ demo.rtl <<'PY' || fail "saved pack"
before, after = sys.argv[1], sys.argv[2]
for slot in (0, 1, 3):
    old, new = level(before, slot), level(after, slot)
    assert old[1] == new[1] and old[3] == new[3], "slot %d changed" % slot
used, name, _, saved = level(after, 2)
_, _, _, demo = level(before, 2)
assert used == 1 and name == b"Garden court", (used, name)
assert saved[1] == demo[1] and saved[2] == demo[2], "sprites or info changed"
changed = [i for i in range(128 * 128) if saved[0][i] != demo[0][i]]
assert changed == [10 * 128 + 10], changed
assert saved[0][10 * 128 + 10] == 3, saved[0][10 * 128 + 10]
assert level(after, 4)[0] == 0, "a fifth level"
print("pack checked")
PY

finish_program "editor pack save tests passed"
