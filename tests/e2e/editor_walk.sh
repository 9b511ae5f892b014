#!/usr/bin/env bash
# The walk view through the real program and its window on a virtual X
# display: Edit a demo level, W at a known cell, a replayed walk of mouse
# turns and held keys, then the window's picture against the view that
# `vexlan-tool view` composes at the walk's end, and its status line against
# "Walk X, Y facing D" drawn with the demo font. Esc goes back to the map
# and Esc out of the editor leaves the level as it was.
#
# The walk ends where it does however long each key was held: every held
# key walks the walker into walls until it can move no further (straight
# into one wall, then along another wall into a corner), and each hold
# lasts more than twice the ticks that the walk needs; the turns are mouse
# motion of a known number of screen pixels, one degree each, made while no
# key is held. The end is computed from the level's walls by a model of the
# walker's steps.
# shellcheck source=tests/e2e/editor_fixture.bash
source "$(dirname "$0")/editor_fixture.bash"

snap() { xwd -id "$wid" -silent | md5sum; }

# The screen column and row where the pointer is put: the middle of view
# cell (7, 6); the map opens at origin (0, 0), so that is level cell (7, 6).
pointer_y=104
start_x=120

# The walk: "turn PIXELS" moves the pointer that many screen pixels right;
# "hold [shift] up|down" holds the key until the walker stands still.
walk=(
  "turn 90"         # facing south
  "hold up"         # into the bar of wall cells (6..8, 10)
  "turn -45"        # facing south-east
  "hold shift down" # back north-west twice as fast, sliding into the corner
  "turn -15"        # facing 30
)

# The model of the walk: prints the walker at each step's end (x, y in
# hundredths, heading), and the ticks each hold needs.
python_levels "${walk[@]}" >"$work/plan.txt" <<'PY' || fail "no walk plan"
import math
_, _, _, (walls, _, _) = level("demo.rtl", 1)
def solid(cx, cy):
    return not (0 <= cx < 128 and 0 <= cy < 128) or walls[cy * 128 + cx] != 0
def fits(x, y):
    first = lambda at: math.floor((at - 25) / 100)
    last = lambda at: math.ceil((at + 25) / 100) - 1
    return not any(solid(cx, cy) for cy in range(first(y), last(y) + 1)
                   for cx in range(first(x), last(x) + 1))
def rounded(v):  # half away from zero
    return int(math.copysign(math.floor(abs(v) + 0.5), v))
x, y, heading = 750, 650, 0
for step in sys.argv[1:]:
    words = step.split()
    if words[0] == "turn":
        heading = (heading + int(words[1])) % 360
        print("turn", words[1], x, y, heading)
        continue
    move = 1 if words[-1] == "up" else -1
    factor = 2 if "shift" in words else 1
    angle = math.radians(heading)
    dx = factor * rounded(4 * move * math.cos(angle))
    dy = factor * rounded(4 * move * math.sin(angle))
    ticks = 0
    while ticks < 10000:
        before = (x, y)
        if dx and fits(x + dx, y): x += dx
        if dy and fits(x, y + dy): y += dy
        if (x, y) == before: break
        ticks += 1
    print(step, ticks, x, y, heading)
PY
read -r end_x end_y end_heading < <(tail -n 1 "$work/plan.txt" | awk '{print $(NF-2), $(NF-1), $NF}')
at=$(printf '%d.%02d,%d.%02d' $((end_x / 100)) $((end_x % 100)) $((end_y / 100)) $((end_y % 100)))
status="Walk ${at/,/, } facing $end_heading"

xdotool mousemove 0 0
printf 'open\rdemo.rtl\redit\rstone cellars\r' >&3
enter_window || fail "Edit opened no window"
pointer "$start_x" "$pointer_y"
map=$(snap)
xdotool key w
sleep 0.3
[ "$(snap)" != "$map" ] || fail "W showed no walk view"

x=$start_x
while read -r -a f; do
  if [ "${f[0]}" = turn ]; then
    x=$((x + f[1]))
    pointer "$x" "$pointer_y"
    continue
  fi
  n=${#f[@]}
  ticks=${f[n - 4]}
  keys=(Up)
  [ "${f[n - 5]}" = down ] && keys=(Down)
  [ "${f[1]}" = shift ] && keys=(Shift_L "${keys[@]}")
  # At 70 ticks a second, more than twice the time the walk needs.
  seconds=$(awk -v t="$ticks" 'BEGIN { printf "%.2f", 0.5 + t * 2.5 / 70 }')
  for key in "${keys[@]}"; do xdotool keydown "$key"; done
  sleep "$seconds"
  for ((k = ${#keys[@]} - 1; k >= 0; k--)); do xdotool keyup "${keys[k]}"; done
  sleep 0.3
done <"$work/plan.txt"
sleep 0.3
xwd -id "$wid" -silent >"$work/window.xwd" || fail "xwd failed"

"$build/vexlan-tool" view demo.rtl 1 --at "$at" --facing "$end_heading" -o "$work/view.png" ||
  fail "vexlan-tool view failed"

python3 - "$work/window.xwd" "$work/view.png" vexlan.pal vexlan.fon "$status" <<'PY' ||
import struct, sys, zlib
xwd, png, pal, fon = (open(name, "rb").read() for name in sys.argv[1:5])
status = sys.argv[5]
# The window: 32-bit pixels, the 320 x 200 picture filling a 4:3 rectangle
# in its middle.
header = struct.unpack_from(">25I", xwd, 0)
size, width, height = header[0], header[4], header[5]
byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
masks, ncolors = header[14:17], header[19]
assert bits_per_pixel == 32, bits_per_pixel
pixels = xwd[size + 12 * ncolors:]
if width * 3 > height * 4:
    rw, rh = height * 4 // 3, height
else:
    rw, rh = width, width * 3 // 4
rx, ry = (width - rw) // 2, (height - rh) // 2
def window_rgb(x, y):
    wx, wy = rx + (2 * x + 1) * rw // 640, ry + (2 * y + 1) * rh // 400
    value = struct.unpack_from("<I" if byte_order == 0 else ">I", pixels,
                               wy * bytes_per_line + wx * 4)[0]
    return tuple((value & m) >> ((m & -m).bit_length() - 1) for m in masks)
def shown(index):  # the DAC's 6 bits widened to 8, as the window shows them
    return tuple(((pal[3 * index + c] // 4) << 2) | ((pal[3 * index + c] // 4) >> 4)
                 for c in range(3))
# The view: an 8-bit indexed PNG of 320 x 192.
chunks, at = {}, 8
while at < len(png):
    length, kind = struct.unpack_from(">I4s", png, at)
    chunks.setdefault(kind, []).append(png[at + 8:at + 8 + length])
    at += 12 + length
view_w, view_h, depth, colour_type = struct.unpack_from(">IIBB", chunks[b"IHDR"][0])
assert (view_w, view_h, depth, colour_type) == (320, 192, 8, 3)
raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
rows, previous = [], bytearray(320)
for y in range(192):
    kind, line = raw[y * 321], bytearray(raw[y * 321 + 1:(y + 1) * 321])
    for i in range(320):
        a = line[i - 1] if i else 0
        b, c = previous[i], previous[i - 1] if i else 0
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        line[i] = (line[i] + [0, a, b, (a + b) // 2,
                              a if pa <= pb and pa <= pc else b if pb <= pc else c][kind]) & 255
    rows.append(line)
    previous = line
# The status line: rows 190..199 in colour 0, the text's glyphs from row 192.
glyph_w, glyph_h = struct.unpack_from("<HH", fon, 0)
sheet = fon[4:]
expected = {}
for y in range(190):
    for x in range(320):
        expected[x, y] = rows[y][x]
for y in range(190, 200):
    for x in range(320):
        expected[x, y] = 0
for k, code in enumerate(status.encode()):
    for j in range(glyph_h):
        for i in range(glyph_w):
            x, y = k * glyph_w + i, 192 + j
            pixel = sheet[((code // 16) * glyph_h + j) * 16 * glyph_w + (code % 16) * glyph_w + i]
            if pixel != 255 and x < 320 and y < 200:
                expected[x, y] = pixel
wrong = [(x, y) for (x, y), index in expected.items() if window_rgb(x, y) != shown(index)]
if wrong:
    sys.exit("%d of 64000 pixels differ from the view at the walk's end (%s), first at %s"
             % (len(wrong), status, wrong[0]))
print("the window shows", status, "and its view")
PY
  fail "the window is not the view at the walk's end: $(cat "$work/plan.txt")"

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
