#!/usr/bin/env bash
# A quick stroke through the real program and its window on a virtual X
# display: the press on cell (2, 2), the moves to (9, 2) and (9, 7) and the
# release there are sent in one burst, well within one pass of the editor.
# The saved level must hold the whole stroke: row 2 from column 2 to 9 and
# column 9 from row 2 to 7, nothing else.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

xdotool mousemove 0 0
printf 'n\r' >&3
enter_window || fail "New opened no window"
xdotool key F8
sleep 0.1
xdotool key 3 Return
# The stroke starts only once the value is taken (the title names it), so
# that no part of it reaches the prompt on a loaded machine.
for _ in $(seq 100); do
  [[ "$(xdotool getwindowname "$wid" 2>/dev/null)" == *" - walls 3 "* ]] && break
  sleep 0.05
done
[[ "$(xdotool getwindowname "$wid")" == *" - walls 3 "* ]] || fail "the id prompt did not take 3"
read -r x0 y0 <<<"$(to_window 40 40)"
read -r x1 y1 <<<"$(to_window 152 40)"
read -r x2 y2 <<<"$(to_window 152 120)"
xdotool mousemove --window "$wid" "$x0" "$y0" mousedown 1 \
  mousemove --window "$wid" "$x1" "$y1" mousemove --window "$wid" "$x2" "$y2" mouseup 1
sleep 0.3
pointer 160 100
xdotool key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename: " || fail "no save question after the editor"
printf 'burst.rtl\rBurst\r' >&3
wait_output "Command <New>: " || fail "no command prompt after the save"

python_levels "$work/demo/burst.rtl" <<'PY' || fail "saved level"
used, name, offsets, planes = level(sys.argv[1], 0)
assert used == 1 and name == b"Burst", (used, name)
walls = planes[0]
painted = sorted((i % 128, i // 128) for i, v in enumerate(walls) if v != 0)
want = sorted({(x, 2) for x in range(2, 10)} | {(9, y) for y in range(2, 8)})
assert painted == want, painted
assert all(walls[y * 128 + x] == 3 for x, y in want), "painted value"
print("stroke checked")
PY
printf 'q\r' >&3
finish_program "editor stroke burst passed"
