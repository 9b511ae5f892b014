#!/usr/bin/env bash
# Another program changes the open pack under the real editor, on a virtual
# X display; vexlan-tool put writes a level of another packed size into
# slot 0, so that the offsets of every later slot move.
# 1. Between OPEn and Edit: Edit says that the file changed and reads its
#    levels again; the level edited is slot 2 as it is now, and saving it
#    back unchanged leaves every level as it is.
# 2. While the third save question waits: the save says that the other
#    levels changed and keeps them as they are now, the other program's
#    level included, with the painted level in its own slot.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"
tool="$build/vexlan-tool"

python3 - <<'PY' || fail "no level JSON"
import json
plane = lambda f: [[f(x, y) for x in range(128)] for y in range(128)]
for name, f in (("big", lambda x, y: 1 + (x + y) % 2), ("wide", lambda x, y: 1 + (x // 2 + y) % 2)):
    json.dump({"name": name, "walls": plane(f), "sprites": plane(lambda x, y: 0),
               "info": plane(lambda x, y: 0)}, open(name + ".json", "w"))
PY
"$tool" import big.json -o big.rtl 2>/dev/null || fail "import failed"
"$tool" import wide.json -o wide.rtl 2>/dev/null || fail "import failed"
changed_since_open="'demo.rtl' was changed by another program since it was opened; its levels are read again."
changed_while_asked="'demo.rtl' was changed by another program; its other levels are kept as they are now."

# 1. A put between OPEn and Edit.
xdotool mousemove 0 0
printf 'open\rdemo.rtl\r' >&3
wait_output "Command <OPEn>: " || fail "no command prompt after OPEn"
"$tool" put demo.rtl 0 big.rtl || fail "put failed"
cp demo.rtl after-put.rtl
printf 'e\r2\r' >&3
wait_output "$changed_since_open" || fail "Edit did not see the change"
enter_window || fail "Edit opened no window"
xdotool search --name '^Vexlan Editor - demo.rtl - Garden court - ' >/dev/null ||
  fail "not the level of slot 2"
xdotool key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename <demo.rtl>: " || fail "no save question"
printf '\r' >&3
wait_output "Level name <Garden court>: " || fail "the level's name is not offered"
printf '\r' >&3
wait_output "Keep the other 3 levels of 'demo.rtl' <Yes>: " || fail "no third question"
printf '\r' >&3
wait_output "Command <Edit>: " || fail "no command prompt after the save"
python_levels after-put.rtl demo.rtl <<'PY' || fail "the pack after saving slot 2 unchanged"
before, after = sys.argv[1], sys.argv[2]
for slot in range(4):
    old, new = level(before, slot), level(after, slot)
    assert old[1] == new[1] and old[3] == new[3], "slot %d changed" % slot
assert level(after, 0)[1] == b"big", level(after, 0)[1]
print("unchanged save checked")
PY
[ "$(grep -cF "$changed_since_open" "$work/out.txt")" -eq 1 ] || fail "the line more than once"

# 2. A put while the third question waits.
cp demo.rtl before-edit.rtl
printf 'e\rGarden court\r' >&3
enter_window || fail "Edit opened no window"
paint_cell_10_10 3
wait_title '^Vexlan Editor - demo.rtl - Garden court\* - ' || fail "no '*' in the title after painting"
xdotool key Escape
wait_hidden || fail "Escape did not leave the editor"
lines=$(wc -l <"$work/out.txt")
printf '\r\r' >&3
for _ in $(seq 100); do
  [ "$(tail -n +"$lines" "$work/out.txt" | grep -cF "Keep the other 3 levels of 'demo.rtl' <Yes>: ")" -ge 1 ] &&
    break
  sleep 0.1
done
"$tool" put demo.rtl 0 wide.rtl || fail "put failed"
cp demo.rtl during-question.rtl
printf '\r' >&3
wait_output "$changed_while_asked" || fail "the save did not say that the other levels changed"
wait_output "Command <Edit>: " || fail "no command prompt after the save"
printf 'q\r' >&3

python_levels during-question.rtl before-edit.rtl demo.rtl <<'PY' || fail "the pack after the save"
other, before, after = sys.argv[1], sys.argv[2], sys.argv[3]
for slot in (0, 1, 3):
    kept, new = level(other, slot), level(after, slot)
    assert kept[1] == new[1] and kept[3] == new[3], "slot %d is not as the other program left it" % slot
assert level(after, 0)[1] == b"wide", level(after, 0)[1]
used, name, _, saved = level(after, 2)
_, _, _, edited = level(before, 2)
assert used == 1 and name == b"Garden court", (used, name)
changed = [i for i in range(128 * 128) if saved[0][i] != edited[0][i]]
assert changed == [10 * 128 + 10], changed
assert saved[1] == edited[1] and saved[2] == edited[2], "sprites or info changed"
print("save during the question checked")
PY

finish_program "editor pack change tests passed"
