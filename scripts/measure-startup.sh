#!/usr/bin/env bash
# scripts/measure-startup.sh [BUILD_DIR] [RUNS]
#
# Whole-process start-up of the editor on the large measuring set against
# the floor programs, on this machine, now:
# - first start (no compiled catalogues: `vexlan < quit.txt`, a file that
#   holds the Quit command) against floor_first_start, the compiled files
#   removed before every run;
# - warm start (compiled catalogues present) against floor_warm_start;
# - the median peak resident memory of each (GNU time, %M);
# - the system calls of one first start of each (strace -c -f).
# Medians over RUNS runs (30 unless given), taken with hyperfine in three
# alternating rounds so that a drifting machine moves case and floor alike.
# SET="OBJECTS PICTURES" passes those to vexlan-bigdata (SET="5000 104":
# a WAD of about 1,000 entries for 3 x 5000 objects). BEFORE=BUILD_DIR
# times that build's vexlan too, in the same rounds, as first_before and
# warm_before (its compiled files must be the same bytes).
# Needs hyperfine, GNU time, strace and python3 (apt-get install -y
# hyperfine time strace python3).
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
runs="${2:-30}"
rounds=3
per_round=$(((runs + rounds - 1) / rounds))
for tool in hyperfine strace python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || {
    echo "measure-startup: $tool is missing (apt-get install -y hyperfine time strace python3)" >&2
    exit 2
  }
done
for program in vexlan vexlan-bigdata floor_first_start floor_warm_start; do
  [ -x "$build/$program" ] || {
    echo "measure-startup: $build/$program is not built" >&2
    exit 2
  }
done

# Scratch space inside the build folder, not in a shared /tmp.
work="$(mktemp -d "$build/measure-startup.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The editor's input comes from a file, not from a pipe: a pipe would add
# the start of a second process to every timed run of the editor, which the
# floors, reading no input, do not pay. PIPE=1 measures the piped way.
printf 'q\r' >"$work/quit.txt"
if [ "${PIPE:-0}" = 1 ]; then
  feed="printf 'q\\r' |"
  input=""
else
  feed=""
  input="< '$work/quit.txt'"
fi
# shellcheck disable=SC2086 # SET is split into its numbers
"$build/vexlan-bigdata" "$work/set" ${SET:-} >/dev/null
for copy in first floor warm before; do cp -r "$work/set" "$work/$copy"; done
before=""
if [ -n "${BEFORE:-}" ]; then
  before="$(cd "$BEFORE" && pwd)/vexlan"
  [ -x "$before" ] || { echo "measure-startup: $before is not built" >&2; exit 2; }
  (cd "$work/before" && "$before" <"$work/quit.txt" >/dev/null)
fi
# The warm directory gets its compiled files from the editor itself.
(cd "$work/warm" && "$build/vexlan" <"$work/quit.txt" >/dev/null)
for name in wall sprite info; do
  [ -s "$work/warm/$name.bin" ] || { echo "measure-startup: no $name.bin" >&2; exit 1; }
done
# The floor must write the editor's bytes, or its times mean nothing.
(cd "$work/floor" && "$build/floor_first_start")
for name in wall sprite info; do
  cmp -s "$work/warm/$name.bin" "$work/floor/$name.bin" || {
    echo "measure-startup: floor_first_start wrote another $name.bin than vexlan" >&2
    exit 1
  }
  [ -z "$before" ] || cmp -s "$work/warm/$name.bin" "$work/before/$name.bin" || {
    echo "measure-startup: the BEFORE vexlan wrote another $name.bin" >&2
    exit 1
  }
done

first_cmd="cd '$work/first' && $feed '$build/vexlan' $input >/dev/null"
floor_first_cmd="cd '$work/floor' && '$build/floor_first_start'"
warm_cmd="cd '$work/warm' && $feed '$build/vexlan' $input >/dev/null"
floor_warm_cmd="cd '$work/warm' && '$build/floor_warm_start' >/dev/null"

first_before=()
warm_before=()
if [ -n "$before" ]; then
  first_before=(--prepare "rm -f '$work/before/'*.bin" -n first_before
    "cd '$work/before' && $feed '$before' $input >/dev/null")
  warm_before=(-n warm_before "cd '$work/warm' && $feed '$before' $input >/dev/null")
fi

echo "== timing: $rounds rounds of $per_round runs per command"
for round in $(seq 1 "$rounds"); do
  hyperfine --style basic --warmup 2 --runs "$per_round" \
    --export-json "$work/first-$round.json" \
    --prepare "rm -f '$work/first/'*.bin" -n first "$first_cmd" \
    --prepare "rm -f '$work/floor/'*.bin" -n floor_first "$floor_first_cmd" \
    "${first_before[@]}" >/dev/null
  hyperfine --style basic --warmup 2 --runs "$per_round" \
    --export-json "$work/warm-$round.json" \
    -n warm "$warm_cmd" -n floor_warm "$floor_warm_cmd" "${warm_before[@]}" >/dev/null
done

# Peak resident memory in KiB, median of 5 runs; the program runs right
# under GNU time, not under a shell.
peak() {
  local dir=$1 clean=$2 quit=$3
  shift 3
  local _
  for _ in 1 2 3 4 5; do
    [ "$clean" = yes ] && rm -f "$dir"/*.bin
    if [ "$quit" = yes ]; then
      (cd "$dir" && /usr/bin/time -f %M -o "$work/peak" "$@" <"$work/quit.txt" >/dev/null)
    else
      (cd "$dir" && /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null)
    fi
    tail -n 1 "$work/peak"
  done | sort -n | sed -n 3p
}
peak_first=$(peak "$work/first" yes yes "$build/vexlan")
peak_floor_first=$(peak "$work/floor" yes no "$build/floor_first_start")
peak_warm=$(peak "$work/warm" no yes "$build/vexlan")
peak_floor_warm=$(peak "$work/warm" no no "$build/floor_warm_start")
peak_before_warm=0
peak_before_first=0
if [ -n "$before" ]; then
  peak_before_warm=$(peak "$work/warm" no yes "$before")
  peak_before_first=$(peak "$work/before" yes yes "$before")
fi

python3 - "$work" "$rounds" "$peak_first" "$peak_floor_first" "$peak_warm" "$peak_floor_warm" \
  "$peak_before_warm" "$peak_before_first" <<'EOF'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
peaks = [int(v) for v in sys.argv[3:9]]
times = {}
for group in ("first", "warm"):
    for r in range(1, rounds + 1):
        with open(f"{work}/{group}-{r}.json") as f:
            for result in json.load(f)["results"]:
                times.setdefault(result["command"], []).extend(result["times"])
med = {name: statistics.median(values) * 1000 for name, values in times.items()}
print("== medians (whole process, ms)")
for case, floor in (("first", "floor_first"), ("warm", "floor_warm")):
    print(f"{case:>6}: {med[case]:8.2f} ms   {floor}: {med[floor]:8.2f} ms   "
          f"ratio {med[case] / med[floor]:.2f}   ({len(times[case])} + {len(times[floor])} runs)")
    if case + "_before" in med:
        b = med[case + "_before"]
        print(f"{'before':>6}: {b:8.2f} ms   {floor}: {med[floor]:8.2f} ms   "
              f"ratio {b / med[floor]:.2f}")
print("== peak resident memory (median of 5, MiB)")
for label, ours, floor in (("first", peaks[0], peaks[1]), ("warm", peaks[2], peaks[3])):
    print(f"{label:>6}: {ours / 1024:8.1f} MiB  floor: {floor / 1024:8.1f} MiB   "
          f"ratio {ours / floor:.2f}")
if peaks[5]:
    print(f"{'before':>6}: {peaks[5] / 1024:8.1f} MiB  first floor: {peaks[1] / 1024:7.1f} MiB   "
          f"ratio {peaks[5] / peaks[1]:.2f}")
if peaks[4]:
    print(f"{'before':>6}: {peaks[4] / 1024:8.1f} MiB  warm floor: {peaks[3] / 1024:8.1f} MiB   "
          f"ratio {peaks[4] / peaks[3]:.2f}")
EOF

# System calls of one first start, the editor's and the floor's.
syscalls() {
  local dir=$1 quit=$2
  shift 2
  rm -f "$dir"/*.bin
  if [ "$quit" = yes ]; then
    (cd "$dir" && strace -c -f -o "$work/strace" "$@" <"$work/quit.txt" >/dev/null)
  else
    (cd "$dir" && strace -c -f -o "$work/strace" "$@" >/dev/null)
  fi
  cat "$work/strace"
}
echo "== system calls of one first start: vexlan"
syscalls "$work/first" yes "$build/vexlan"
echo "== system calls of one first start: floor_first_start"
syscalls "$work/floor" no "$build/floor_first_start"
