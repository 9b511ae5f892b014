#!/usr/bin/env bash
# scripts/measure-window.sh [BUILD_DIR] [SECONDS]
#
# The CPU the editor's window costs on a private Xvfb display: the map
# editor (New in a demo directory) left idle for SECONDS (10 unless given),
# then drag-painted with the left button held for SECONDS while the pointer
# sweeps over the map, then scrolled by the pointer resting on the map's
# right and left edges in turn (every pass redraws the whole map), then the
# WAD viewer (Wads View) left idle. Prints
# each as a share of one core, for the whole editor process, for its
# threads by name (the renderer's own threads show up there), and for the
# X server. Needs Xvfb and xdotool (make deps).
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
SDL_VIDEODRIVER=x11 "$build/vexlan" <"$work/in" >"$work/out.txt" 2>"$work/err.txt" &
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
wait_output() {
  for _ in $(seq 100); do
    grep -qF "$1" "$work/out.txt" && return 0
    sleep 0.1
  done
  echo "measure-window: the program never printed '$1'" >&2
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
report "edge-scrolling" "$work/scroll0" "$work/scroll1" "$(since "$start")"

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
