#!/usr/bin/env bash
# scripts/measure-window.sh [BUILD_DIR] [SECONDS]
#
# The CPU the editor's window costs on a private Xvfb display: the map
# editor (New in a demo directory) left idle for SECONDS (10 unless given),
# then drag-painted with the left button held for SECONDS while the pointer
# sweeps over the map, then scrolled by the pointer resting on the map's
# right and left edges in turn (every pass redraws the whole map), then the
# WAD viewer (Wads View) left idle. Prints each as a share of one core, for
# the whole editor process, for its threads by name (the renderer's own
# threads show up there), and for the X server. Then, on the demo level,
# the latency of keys and clicks that change the picture (F3, a paint, a
# bucket fill, Ctrl-Z taking it back): from the
# event reaching the X server to the window's pixels changing. Needs Xvfb,
# xdotool and python3 (make deps).
#
# Each drag and edge-scrolling session is followed at once by floor_sdl (a
# plain SDL program that draws the same changes at the same pace, see
# bench/floor/sdl_floor.cpp) for as long, on the same display, and the
# editor's process CPU is printed as a ratio to the floor's. ROUNDS (1
# unless given) repeats the pair of sessions, interleaved, and prints the
# median ratios; FLOOR_VARIANT=surface runs the floor without a renderer.
set -uo pipefail

build="$(cd "${1:-build}" && pwd)"
seconds="${2:-10}"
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

# Idle: the editor waits with the pointer at rest.
snapshot "$work/idle0"
start=$(now)
sleep "$seconds"
snapshot "$work/idle1"
report "idle editor" "$work/idle0" "$work/idle1" "$(since "$start")"

# The floor beside a session: floor_sdl MODE for SECONDS; its share of a
# core in $floor_share, printed.
floor_run() {
  local line
  # shellcheck disable=SC2086 # FLOOR_VARIANT is one word or none
  line=$(SDL_VIDEODRIVER=x11 "$build/floor_sdl" "$1" "$seconds" ${FLOOR_VARIANT:-}) ||
    { echo "measure-window: floor_sdl $1 failed" >&2; exit 1; }
  floor_share=$(awk '{ printf "%.2f", 100 * $2 / $4 }' <<<"$line")
  echo "  floor_sdl $1 ${FLOOR_VARIANT:-renderer}: $floor_share% of a core ($line)"
}
# The editor process's share of a core between two snapshots.
process_share() {
  awk -F'\t' -v ticks="$ticks" -v elapsed="$3" '
    $1 == "process" { cpu[FILENAME] = $2 }
    END { printf "%.2f", 100 * (cpu[ARGV[2]] - cpu[ARGV[1]]) / ticks / elapsed }' "$1" "$2"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
median() { tr ' ' '\n' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
drag_ratios=""
edge_ratios=""

for round in $(seq "${ROUNDS:-1}"); do
[ "${ROUNDS:-1}" -gt 1 ] && echo "== round $round"
# Drag-painting: the left button held while the pointer sweeps to and fro
# over the middle of the map, a step every 10 ms, all from one xdotool
# command chain so that its own start-up does not set the pace.
left=$((width / 4))
right=$((3 * width / 4))
top=$((height / 4))
bottom=$((height * 2 / 3))
step=$((width / 64 + 1))
moves=$((seconds * 100))
chain=()
x=$left
y=$top
for _ in $(seq "$moves"); do
  chain+=(mousemove --window "$wid" "$x" "$y" sleep 0.01)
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
report "drag-painting, $moves pointer moves" "$work/drag0" "$work/drag1" "$elapsed"
editor_share=$(process_share "$work/drag0" "$work/drag1" "$elapsed")
floor_run drag
drag_ratios+=" $(ratio "$editor_share" "$floor_share")"
echo "  editor / floor: $(ratio "$editor_share" "$floor_share")"

# Edge-scrolling: the pointer rests on the right edge, then on the left one,
# two seconds each, so that the view keeps moving and the whole map is
# drawn again pass after pass.
chain=()
for k in $(seq $(((seconds + 1) / 2))); do
  if [ $((k % 2)) -eq 1 ]; then edge=$((width - 1)); else edge=0; fi
  chain+=(mousemove --window "$wid" "$edge" $((height / 2)) sleep 2)
done
snapshot "$work/scroll0"
start=$(now)
xdotool "${chain[@]}" mousemove --window "$wid" $((width / 2)) $((height / 2))
snapshot "$work/scroll1"
elapsed=$(since "$start")
report "edge-scrolling" "$work/scroll0" "$work/scroll1" "$elapsed"
editor_share=$(process_share "$work/scroll0" "$work/scroll1" "$elapsed")
floor_run edge
edge_ratios+=" $(ratio "$editor_share" "$floor_share")"
echo "  editor / floor: $(ratio "$editor_share" "$floor_share")"
xdotool windowfocus --sync "$wid" 2>/dev/null
done
echo "== editor / floor, median of ${ROUNDS:-1}: drag-painting $(median <<<"${drag_ratios# }")," \
  "edge-scrolling $(median <<<"${edge_ratios# }")"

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
snapshot "$work/view0"
start=$(now)
sleep "$seconds"
snapshot "$work/view1"
report "idle viewer" "$work/view0" "$work/view1" "$(since "$start")"

# Latency: how long a key or a click that changes the picture takes to show,
# from the moment the X server has the event (sent through XTest, flushed)
# to the first change of the window's pixels (polled with XGetSubImage), on
# the demo level. F3 hides and shows the walls (the whole map is drawn
# again); a left press paints the picked wall into an empty cell; a left
# press with the bucket fill fills the empty floor around a cell, and Ctrl-Z
# takes that back.
printed=$(stat -c %s "$work/out.txt")
xdotool key Escape
wait_output "Wads List/View/Exit <Exit>: " "$printed"
printf '\ropen\rdemo.rtl\redit\rstone CELLARS\r' >&3
wait_window "the demo level"
sleep 1
xdotool windowfocus --sync "$wid" 2>/dev/null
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
