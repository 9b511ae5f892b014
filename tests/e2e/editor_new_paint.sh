#!/usr/bin/env bash
# The map editor through the real program and its window on a virtual X
# display: New opens the editor, F8 sets the value 1, a drag with the left
# button paints a row of cells, Escape leaves the editor, and the save
# questions answered on the terminal write the level, whose walls plane is
# then checked cell by cell. The same run opens Wads View, steps to the
# first picture and checks the window's pixels against that picture.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

# ---- The editor ----------------------------------------------------------------
# The pointer starts outside the window, off the picture, where it
# scrolls nothing.
xdotool mousemove 0 0
printf 'n\r' >&3
enter_window || fail "New opened no window"
xdotool key F8
sleep 0.1
xdotool key 1 Return
sleep 0.2
# Cell (2, 2) is pressed, the drag paints (3, 2) to (5, 2), the release is
# at (5, 2) and the move to (7, 4) paints nothing.
pointer 40 40
xdotool mousedown 1
sleep 0.15
for x in 56 72 88; do pointer "$x" 40; done
xdotool mouseup 1
sleep 0.15
pointer 120 72
xdotool key Escape
wait_hidden || fail "Escape did not leave the editor"
wait_output "Level filename: " || fail "no save question after the editor"
printf 'e2e.rtl\rPainted\r' >&3
wait_output "Command <New>: " || fail "no command prompt after the save"

python_levels "$work/demo/e2e.rtl" <<'PY' || fail "saved level"
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"RTL\0\x01\x01\0\0", data[:8]
used, name, offsets, planes = level(sys.argv[1], 0)
assert used == 1 and name == b"Painted", (used, name)
assert offsets[0] == 6408, offsets
walls = planes[0]
assert len(walls) == 128 * 128, len(walls)
painted = sorted((i % 128, i // 128) for i, v in enumerate(walls) if v != 0)
assert painted == [(2, 2), (3, 2), (4, 2), (5, 2)], painted
assert all(walls[i] == 1 for i in (2 * 128 + 2, 2 * 128 + 5)), "painted value"
for p in (1, 2):
    assert set(planes[p]) == {0}, "plane %d changed" % p
print("saved level checked")
PY

# ---- Wads View --------------------------------------------------------------------
printf 'w\rv\r' >&3
wait_visible || fail "Wads View opened no window"
measure
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 0.3
xdotool key Down # entry 1, the first picture
sleep 0.5
xwd -id "$wid" -silent >"$work/window.xwd" || fail "xwd failed"
xdotool key Escape
wait_hidden || fail "Escape did not leave Wads View"
printf 'e\rq\r' >&3
exec 3>&-

python3 - "$work/window.xwd" zuzezad.wad vexlan.pal <<'EOF' || fail "window picture"
import struct, sys
xwd = open(sys.argv[1], "rb").read()
wad = open(sys.argv[2], "rb").read()
pal = open(sys.argv[3], "rb").read()
header = struct.unpack_from(">25I", xwd, 0)
size, _, _, depth, width, height = header[:6]
byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
masks = header[14:17]
ncolors = header[19]
assert bits_per_pixel == 32, bits_per_pixel
pixels = xwd[size + 12 * ncolors:]
def window_rgb(wx, wy):
    at = wy * bytes_per_line + wx * 4
    value = struct.unpack_from("<I" if byte_order == 0 else ">I", pixels, at)[0]
    out = []
    for mask in masks:
        shift = (mask & -mask).bit_length() - 1
        out.append((value & mask) >> shift)
    return out
# The first picture: entry 1 of the directory, a 64 x 64 wall stored
# column after column.
assert wad[:4] in (b"IWAD", b"PWAD")
count, table = struct.unpack_from("<ii", wad, 4)
offset, length = struct.unpack_from("<ii", wad, table + 16)
name = wad[table + 24:table + 32].split(b"\0")[0]
assert length == 4096, (name, length)
picture = wad[offset:offset + 4096]
def expected(x, y):
    index = picture[64 * x + y]
    return [((pal[3 * index + c] // 4) * 255) // 63 for c in range(3)]
checked = matched = 0
for y in range(1, 63, 3):
    for x in range(1, 63, 3):
        wx = (2 * x + 1) * width // 640
        wy = (2 * y + 1) * height // 400
        got = window_rgb(wx, wy)
        want = expected(x, y)
        checked += 1
        matched += all(abs(g - w) <= 8 for g, w in zip(got, want))
distinct = {tuple(window_rgb((2 * x + 1) * width // 640, 30)) for x in range(64)}
print("picture %s: %d of %d pixels match, %d colours in a row" %
      (name.decode(), matched, checked, len(distinct)))
assert matched >= checked * 0.95, (matched, checked)
assert len(distinct) > 3
EOF

finish_program "editor window tests passed"
