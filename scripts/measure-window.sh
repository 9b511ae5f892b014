#!/usr/bin/env bash
# scripts/measure-window.sh [BUILD_DIR] [SECONDS]
#
# The CPU the editor's window costs on a private Xvfb display, as shares of
# one core for the whole editor process, for its threads by name and for
# the X server, each busy session beside a floor (floor_sdl, a plain SDL
# program that draws the same changes at the same pace, see
# bench/floor/sdl_floor.cpp) run right after it for as long on the same
# display, with the editor's CPU as a ratio to the floor's:
# - idle, IDLE_SECONDS each (20 unless given): the map editor (New in a
#   demo directory) with the pointer at rest, its thread count and names,
#   and (STRACE=1) the system calls of 5 s of it under strace -c -f; the
#   object list (F7); the help page (F1);
# - drag-painting at zoom 16, the left button held while the pointer sweeps
#   over the map, 16 window pixels a move, MOVE_MS (2 unless given)
#   milliseconds apart, from one xdotool command chain (the moves a second
#   it reached are printed and given to the floor), the stroke then undone;
# - edge scrolling at zoom 16, the pointer resting on the right and the
#   left edge in turn, two seconds each;
# - the same drag and edge scrolling at zoom 2 (three '-' keys), the edges
#   there the bottom and the top one, against a floor drawing 2-pixel cells;
# - the WAD viewer (Wads View), idle;
# - on the demo level: the walk view (W with the pointer at the map's
#   middle) standing still, then walking for SECONDS with Up and Left held
#   (turning as it goes, so that every tick shows a new picture whatever
#   walls it meets) against a floor that uploads a changed 320 x 192
#   picture every tick through SDL's software renderer;
# - latency, from the event reaching the X server to the window's pixels
#   changing: a walk view's first step (Up or Down pressed), then on the
#   map F3, a painting press, a bucket fill and Ctrl-Z taking it back.
# ROUNDS (1 unless given) repeats the busy sessions with their floors,
# interleaved, and prints the median ratios. FLOOR_BUILD takes floor_sdl
# from another build (to measure an older editor against the same floors);
# FLOOR_VARIANT=surface runs the floor without a renderer. Needs Xvfb,
# xdotool and python3 (make deps), and strace for STRACE=1.
set -uo pipefail

build="$(cd "${1:-build}" && pwd)"
seconds="${2:-10}"
idle_seconds="${IDLE_SECONDS:-20}"
move_ms="${MOVE_MS:-2}"
floor_build="$(cd "${FLOOR_BUILD:-$build}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
command -v xdotool >/dev/null || { echo "measure-window: xdotool is missing" >&2; exit 2; }
# shellcheck source=tests/e2e/virtual_display.bash
source "$here/../tests/e2e/virtual_display.bash"

# Scratch space inside the build folder, not in a shared /tmp.
work="$(mktemp -d "$build/measure-window.XXXXXX")"
pid=""
cleanup() {
  exec 3>&- 2>/dev/null
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display "$work" || exit 1

"$build/vexlan-demo" "$work/demo" >/dev/null || { echo "vexlan-demo failed" >&2; exit 1; }
cd "$work/demo" || exit 1
mkfifo "$work/in"
# WRAP runs the editor under another program (WRAP="valgrind
# --tool=callgrind" profiles it); the figures then are the wrapped ones.
# shellcheck disable=SC2086 # WRAP is split into its words
SDL_VIDEODRIVER=x11 ${WRAP:-} "$build/vexlan" <"$work/in" >"$work/out.txt" 2>"$work/err.txt" &
pid=$!
exec 3>"$work/in"
printf 'n\r' >&3
# Waits for the program's window, found by its process whatever its title;
# its id in $wid.
wait_window() {
  wid=""
  for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  echo "measure-window: no window for $1" >&2
  cat "$work/out.txt" >&2
  exit 1
}
# Waits for the program to print TEXT, after the first SKIP bytes of its
# output when given.
wait_output() {
  for _ in $(seq 100); do
    tail -c +$((${2:-0} + 1)) "$work/out.txt" | grep -qF "$1" && return 0
    sleep 0.1
  done
  echo "measure-window: the program never printed '$1'" >&2
  tail -c 400 "$work/out.txt" >&2
  exit 1
}
wait_window "New"
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
width=${geometry%x*}
height=${geometry#*x}
xdotool windowfocus --sync "$wid" 2>/dev/null
# The middle of the screen, away from the edges that scroll the map.
xdotool mousemove --window "$wid" $((width / 2)) $((height / 2))
sleep 1

ticks=$(getconf CLK_TCK)
# utime + stime of a process or thread, in clock ticks.
cpu_of() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "$1" 2>/dev/null || echo 0; }
snapshot() {
  local file=$1 task
  : >"$file"
  for task in /proc/"$pid"/task/*; do
    # Numbered worker threads (llvmpipe-0, llvmpipe-1, ...) count as one.
    printf '%s\t%s\n' "$(sed 's/-[0-9]*$//' "$task/comm" 2>/dev/null)" "$(cpu_of "$task/stat")" \
      >>"$file"
  done
  printf 'process\t%s\n' "$(cpu_of /proc/"$pid"/stat)" >>"$file"
  # shellcheck disable=SC2154 # xvfb_pid comes from virtual_display.bash
  printf 'Xvfb\t%s\n' "$(cpu_of /proc/"$xvfb_pid"/stat)" >>"$file"
}
# Shares of one core between two snapshots taken `elapsed` seconds apart,
# threads of one name (worker numbers aside) summed.
report() {
  local label=$1 before=$2 after=$3 elapsed=$4
  echo "== $label ($elapsed s)"
  awk -F'\t' -v ticks="$ticks" -v elapsed="$elapsed" '
    NR == FNR { before[$1] += $2; next }
    { after[$1] += $2 }
    END {
      printf "  %-18s %6.1f%% of a core\n", "editor process", \
        100 * (after["process"] - before["process"]) / ticks / elapsed
      for (name in after) {
        if (name == "process" || name == "Xvfb") continue
        share = 100 * (after[name] - before[name]) / ticks / elapsed
        if (share >= 0.05) printf "    thread %-11s %6.1f%%\n", name, share
      }
      printf "  %-18s %6.1f%% of a core\n", "X server", \
        100 * (after["Xvfb"] - before["Xvfb"]) / ticks / elapsed
    }' "$before" "$after"
}
now() { date +%s%N; } # nanoseconds
since() { awk -v ns="$(($(now) - $1))" 'BEGIN { printf "%.2f", ns / 1e9 }'; }

# An idle session: the editor waits for IDLE_SECONDS with the pointer at
# rest, what it shows now left as it is.
idle_session() {
  snapshot "$work/idle0"
  local start
  start=$(now)
  sleep "$idle_seconds"
  snapshot "$work/idle1"
  report "idle: $1" "$work/idle0" "$work/idle1" "$(since "$start")"
}
threads() {
  echo "  threads: $(find /proc/"$pid"/task -mindepth 1 -maxdepth 1 | wc -l)" \
    "($(for task in /proc/"$pid"/task/*; do sed 's/-[0-9]*$//' "$task/comm"; done |
      sort | uniq -c | awk '{ printf "%s%s x%s", sep, $2, $1; sep = ", " }'))"
}

idle_session "map editor"
threads
if [ "${STRACE:-0}" = 1 ]; then
  echo "== system calls of 5 s of the idle map editor (strace -c -f)"
  timeout -s INT 5 strace -c -f -p "$pid" -o "$work/strace" 2>/dev/null
  if [ -s "$work/strace" ]; then cat "$work/strace"; else echo "  (no system calls)"; fi
fi
xdotool key F7
sleep 1
idle_session "object list (F7)"
xdotool key Escape
sleep 0.5
xdotool key F1
sleep 1
idle_session "help page (F1)"
xdotool key Escape
sleep 0.5
xdotool mousemove --window "$wid" $((width / 2)) $((height / 2))
sleep 0.5

# The floor beside a session: floor_sdl MODE for SECONDS at RATE moves a
# second, while the session's own input (the words after RATE, an xdotool
# command) goes to its window, which lies over the editor's, so that both
# take the same events; its share of a core in $floor_share, printed with
# the X server's share meanwhile.
floor_run() {
  local mode=$1 rate=$2 line x0 x1 start input=""
  shift 2
  x0=$(cpu_of /proc/"$xvfb_pid"/stat)
  start=$(now)
  SDL_VIDEODRIVER=x11 "$floor_build/floor_sdl" "$mode" "$seconds" \
    "${FLOOR_VARIANT:-renderer}" "$rate" >"$work/floor.txt" &
  local floor_pid=$!
  if [ $# -gt 0 ]; then
    sleep 0.6 # the floor's window shown (it waits half a second before its time starts)
    "$@" &
    input=$!
  fi
  wait "$floor_pid" || { echo "measure-window: floor_sdl $mode failed" >&2; exit 1; }
  [ -n "$input" ] && { kill "$input" 2>/dev/null; wait "$input" 2>/dev/null; }
  x1=$(cpu_of /proc/"$xvfb_pid"/stat)
  line=$(cat "$work/floor.txt")
  floor_share=$(awk '{ printf "%.2f", 100 * $2 / $4 }' <<<"$line")
  echo "  floor_sdl $mode ${FLOOR_VARIANT:-renderer}: $floor_share% of a core ($line);" \
    "X server $(awk -v d="$((x1 - x0))" -v t="$ticks" -v e="$(since "$start")" \
      'BEGIN { printf "%.1f", 100 * d / t / e }')% of a core"
}
# The editor process's share of a core between two snapshots.
process_share() {
  awk -F'\t' -v ticks="$ticks" -v elapsed="$3" '
    $1 == "process" { cpu[FILENAME] = $2 }
    END { printf "%.2f", 100 * (cpu[ARGV[2]] - cpu[ARGV[1]]) / ticks / elapsed }' "$1" "$2"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
declare -A ratios=()

# Drag-painting at the zoom in use: the left button held while the pointer
# sweeps to and fro over the middle of the map, a step every MOVE_MS, all
# from one xdotool command chain so that its own start-up does not set the
# pace; then the stroke undone (Ctrl-Z), so that the map is empty again.
drag_session() {
  local label=$1 mode=$2 left=$((width / 4)) right=$((3 * width / 4)) top=$((height / 4))
  local bottom=$((height * 2 / 3)) step=$((width / 64 + 1)) pause moves chain=() x y start
  pause=$(awk -v ms="$move_ms" 'BEGIN { printf "%.4f", ms / 1000 }')
  moves=$((seconds * 1000 / move_ms))
  x=$left
  y=$top
  for _ in $(seq "$moves"); do
    chain+=(mousemove --window "$wid" "$x" "$y" sleep "$pause")
    x=$((x + step))
    if [ "$x" -gt "$right" ]; then
      x=$left
      y=$((y + height / 50 + 1))
      [ "$y" -gt "$bottom" ] && y=$top
    fi
  done
  snapshot "$work/drag0"
  start=$(now)
  xdotool mousedown 1 "${chain[@]}" mouseup 1
  snapshot "$work/drag1"
  elapsed=$(since "$start")
  local rate
  rate=$(awk -v m="$moves" -v e="$elapsed" 'BEGIN { printf "%.0f", m / e }')
  report "$label, $moves pointer moves, $rate a second" "$work/drag0" "$work/drag1" "$elapsed"
  editor_share=$(process_share "$work/drag0" "$work/drag1" "$elapsed")
  xdotool key ctrl+z
  xdotool mousemove --window "$wid" $((width / 2)) $((height / 2))
  floor_run "$mode" "$rate" xdotool mousedown 1 "${chain[@]}" mouseup 1
  ratios[$label]+=" $(ratio "$editor_share" "$floor_share")"
  echo "  editor / floor: $(ratio "$editor_share" "$floor_share")"
  xdotool windowfocus --sync "$wid" 2>/dev/null
}
# Edge scrolling: the pointer rests on one edge, then on the opposite one,
# two seconds each, so that the view keeps moving and the whole map is
# drawn again pass after pass. AXIS x: the right and left edges; y: the
# bottom and top ones.
edge_session() {
  local label=$1 mode=$2 axis=$3 chain=() k start
  for k in $(seq $(((seconds + 1) / 2))); do
    if [ "$axis" = x ]; then
      if [ $((k % 2)) -eq 1 ]; then chain+=(mousemove --window "$wid" $((width - 1)) $((height / 2)))
      else chain+=(mousemove --window "$wid" 0 $((height / 2))); fi
    else
      if [ $((k % 2)) -eq 1 ]; then chain+=(mousemove --window "$wid" $((width / 2)) $((height - 1)))
      else chain+=(mousemove --window "$wid" $((width / 2)) 0); fi
    fi
    chain+=(sleep 2)
  done
  snapshot "$work/scroll0"
  start=$(now)
  xdotool "${chain[@]}" mousemove --window "$wid" $((width / 2)) $((height / 2))
  snapshot "$work/scroll1"
  elapsed=$(since "$start")
  report "$label" "$work/scroll0" "$work/scroll1" "$elapsed"
  editor_share=$(process_share "$work/scroll0" "$work/scroll1" "$elapsed")
  floor_run "$mode" 0 xdotool "${chain[@]}"
  ratios[$label]+=" $(ratio "$editor_share" "$floor_share")"
  echo "  editor / floor: $(ratio "$editor_share" "$floor_share")"
  xdotool windowfocus --sync "$wid" 2>/dev/null
}
zoom_keys() {
  local _
  for _ in 1 2 3; do xdotool key "$1"; sleep 0.1; done
  sleep 0.5
}

for round in $(seq "${ROUNDS:-1}"); do
  [ "${ROUNDS:-1}" -gt 1 ] && echo "== round $round"
  drag_session "drag-painting, zoom 16" drag
  edge_session "edge-scrolling, zoom 16" edge x
  zoom_keys minus
  drag_session "drag-painting, zoom 2" drag2
  edge_session "edge-scrolling, zoom 2" edge2 y
  zoom_keys plus
done
echo "== editor / floor, median of ${ROUNDS:-1}:"
for label in "drag-painting, zoom 16" "edge-scrolling, zoom 16" "drag-painting, zoom 2" \
  "edge-scrolling, zoom 2"; do
  echo "  $label: $(median <<<"${ratios[$label]# }")"
done

# The WAD viewer, idle on its first page: Escape leaves the editor, the
# level is saved, and Wads View opens.
xdotool key Escape
wait_output "Level filename: "
printf 'measure.rtl\rMeasured\r' >&3
wait_output "Command <New>: "
printf 'w\rv\r' >&3
sleep 1
wait_window "Wads View"
sleep 1
idle_session "WAD viewer"

# The walk view of the demo level, entered with W at the map's middle:
# standing still, then walking with Up and Left held.
printed=$(stat -c %s "$work/out.txt")
xdotool key Escape
wait_output "Wads List/View/Exit <Exit>: " "$printed"
printf '\ropen\rdemo.rtl\redit\rstone CELLARS\r' >&3
wait_window "the demo level"
sleep 1
xdotool windowfocus --sync "$wid" 2>/dev/null
xdotool mousemove --window "$wid" $((width / 2)) $((height / 2))
sleep 0.5
xdotool key w
sleep 1
idle_session "walk view, standing still"
snapshot "$work/walk0"
start=$(now)
xdotool keydown Up keydown Left sleep "$seconds" keyup Left keyup Up
snapshot "$work/walk1"
elapsed=$(since "$start")
report "walk view, walking (Up and Left held)" "$work/walk0" "$work/walk1" "$elapsed"
editor_share=$(process_share "$work/walk0" "$work/walk1" "$elapsed")
floor_run walk 0 xdotool keydown Up keydown Left sleep "$seconds" keyup Left keyup Up
echo "  editor / floor: $(ratio "$editor_share" "$floor_share")"
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 0.5
python3 - "$wid" <<'PYTHON'
import ctypes, random, statistics, sys, time

wid = int(sys.argv[1])
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
vp, ul, u, i = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_int
x11.XOpenDisplay.restype = vp
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = vp
x11.XGetImage.argtypes = [vp, ul, i, i, u, u, ul, i]
x11.XGetSubImage.restype = vp
x11.XGetSubImage.argtypes = [vp, ul, i, i, u, u, ul, i, vp, i, i]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [vp, ul]
x11.XFlush.argtypes = [vp]
xtst.XTestFakeKeyEvent.argtypes = [vp, u, i, ul]


class XImage(ctypes.Structure):
    _fields_ = [(name, i) for name in ("width", "height", "xoffset", "format")] + [
        ("data", vp)] + [(name, i) for name in (
            "byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth",
            "bytes_per_line")]


display = x11.XOpenDisplay(None)
image = x11.XGetImage(display, wid, 0, 200, 960, 284, 0xFFFFFFFF, 2)
fields = XImage.from_address(image)


def grab():
    x11.XGetSubImage(display, wid, 0, 200, 960, 284, 0xFFFFFFFF, 2, image, 0, 0)
    return ctypes.string_at(fields.data, fields.bytes_per_line * fields.height)


# The walker steps forward, then back, in turn: each press until the
# picture changes, then the release.
times = []
for k in range(40):
    key = x11.XKeysymToKeycode(display, 0xFF52 if k % 2 == 0 else 0xFF54)
    time.sleep(0.15 + random.random() * 0.05)
    before = grab()
    xtst.XTestFakeKeyEvent(display, key, 1, 0)
    x11.XFlush(display)
    start = time.monotonic_ns()
    while grab() == before and time.monotonic_ns() - start < 1e9:
        pass
    times.append((time.monotonic_ns() - start) / 1e6)
    xtst.XTestFakeKeyEvent(display, key, 0, 0)
    x11.XFlush(display)
times.sort()
print(f"== latency, a walk view's first step: {len(times)} times, median "
      f"{statistics.median(times):.1f} ms, 90th percentile {times[len(times) * 9 // 10]:.1f} ms, "
      f"longest {times[-1]:.1f} ms")
PYTHON
xdotool key Escape
sleep 0.5

# Latency: how long a key or a click that changes the picture takes to show,
# from the moment the X server has the event (sent through XTest, flushed)
# to the first change of the window's pixels (polled with XGetSubImage), on
# the demo level. F3 hides and shows the walls (the whole map is drawn
# again); a left press paints the picked wall into an empty cell; a left
# press with the bucket fill fills the empty floor around a cell, and Ctrl-Z
# takes that back.
xdotool mousemove --window "$wid" $((width / 2)) $((height / 2))
sleep 0.5
python3 - "$wid" <<'PYTHON'
import ctypes, random, statistics, subprocess, sys, time

wid = int(sys.argv[1])
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
vp, ul, u, i = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_int
x11.XOpenDisplay.restype = vp
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = vp
x11.XGetImage.argtypes = [vp, ul, i, i, u, u, ul, i]
x11.XGetSubImage.restype = vp
x11.XGetSubImage.argtypes = [vp, ul, i, i, u, u, ul, i, vp, i, i]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [vp, ul]
x11.XFlush.argtypes = [vp]
xtst.XTestFakeKeyEvent.argtypes = [vp, u, i, ul]
xtst.XTestFakeButtonEvent.argtypes = [vp, u, i, ul]


class XImage(ctypes.Structure):
    _fields_ = [(name, i) for name in ("width", "height", "xoffset", "format")] + [
        ("data", vp)] + [(name, i) for name in (
            "byte_order", "bitmap_unit", "bitmap_bit_order", "bitmap_pad", "depth",
            "bytes_per_line")]


display = x11.XOpenDisplay(None)
ZPIXMAP, ALL_PLANES = 2, 0xFFFFFFFF


def region(x, y, w, h):
    image = x11.XGetImage(display, wid, x, y, w, h, ALL_PLANES, ZPIXMAP)
    fields = XImage.from_address(image)

    def grab():
        x11.XGetSubImage(display, wid, x, y, w, h, ALL_PLANES, ZPIXMAP, image, 0, 0)
        return ctypes.string_at(fields.data, fields.bytes_per_line * fields.height)

    return grab


def time_until_change(grab, press):
    before = grab()
    press()
    x11.XFlush(display)
    start = time.monotonic_ns()
    while grab() == before and time.monotonic_ns() - start < 1e9:
        pass
    return (time.monotonic_ns() - start) / 1e6


def xdo(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def report(label, times):
    times.sort()
    print(f"== latency, {label}: {len(times)} times, median {statistics.median(times):.1f} ms, "
          f"90th percentile {times[len(times) * 9 // 10]:.1f} ms, longest {times[-1]:.1f} ms")


# The window is 960 x 720: a map cell is 48 x 57.6 window pixels.
f3 = x11.XKeysymToKeycode(display, 0xFFC0)
walls = region(0, 0, 144, 57)
times = []
for _ in range(40):
    time.sleep(0.15 + random.random() * 0.05)  # a new phase against the polls each time
    times.append(time_until_change(walls, lambda: (xtst.XTestFakeKeyEvent(display, f3, 1, 0),
                                                   xtst.XTestFakeKeyEvent(display, f3, 0, 0))))
report("F3 key", times)
xdo("mousemove", "--window", wid, 72, 28)  # a wall, picked with the right button
time.sleep(0.1)
xdo("click", 3)
times = []
for row in (5, 6):
    for column in range(2, 16):  # empty floor on the demo level
        x, y = column * 48, int(row * 57.6)
        xdo("mousemove", "--window", wid, x + 24, y + 28)
        time.sleep(0.15 + random.random() * 0.05)
        times.append(time_until_change(region(x, y, 48, 57),
                                       lambda: xtst.XTestFakeButtonEvent(display, 1, 1, 0)))
        xtst.XTestFakeButtonEvent(display, 1, 0, 0)
        x11.XFlush(display)
report("left press painting", times)

# A bucket fill from an empty cell below the painted rows (F, then a left
# press), and Ctrl-Z taking it back, in turn: the cell pressed changes.
f_key = x11.XKeysymToKeycode(display, ord("f"))
z_key = x11.XKeysymToKeycode(display, ord("z"))
ctrl = x11.XKeysymToKeycode(display, 0xFFE3)
xtst.XTestFakeKeyEvent(display, f_key, 1, 0)
xtst.XTestFakeKeyEvent(display, f_key, 0, 0)
x11.XFlush(display)
x, y = 2 * 48, int(7 * 57.6)
xdo("mousemove", "--window", wid, x + 24, y + 28)
cell = region(x, y, 48, 57)
fills, undos = [], []
for _ in range(20):
    time.sleep(0.15 + random.random() * 0.05)
    fills.append(time_until_change(cell, lambda: xtst.XTestFakeButtonEvent(display, 1, 1, 0)))
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)
    time.sleep(0.15 + random.random() * 0.05)
    undos.append(time_until_change(cell, lambda: (xtst.XTestFakeKeyEvent(display, ctrl, 1, 0),
                                                  xtst.XTestFakeKeyEvent(display, z_key, 1, 0),
                                                  xtst.XTestFakeKeyEvent(display, z_key, 0, 0),
                                                  xtst.XTestFakeKeyEvent(display, ctrl, 0, 0))))
report("left press bucket fill", fills)
report("Ctrl-Z taking the fill back", undos)
PYTHON
