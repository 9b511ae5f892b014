#!/usr/bin/env bash
# Two `vexlan-tool put` runs into one pack of 100 levels, started together,
# round after round: `put P 0 big` against `put P 1 small`, then
# `vexlan-tool diff` against the pack the two puts make one after the other.
# Counts the rounds in which an update is missing from slot 0 or 1 ("lost"),
# in which another slot differs ("damaged"), and the runs that exited with
# an error.
# usage: scripts/measure-pack-race.sh [BIN [ROUNDS [MAXDELAY_MS]]]
#   BIN: the folder of vexlan-tool and vexlan-demo (default build); the
#   second put starts 0 to MAXDELAY_MS ms after the first (default 0: at once).
set -uo pipefail
bin=$(cd "${1:-build}" && pwd) rounds=${2:-200} maxdelay=${3:-0}
tool="$bin/vexlan-tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/vexlan-demo" "$work/demo" >/dev/null && cd "$work/demo" || exit 1
python3 - <<'PY'
import json
plane = lambda f: [[f(x, y) for x in range(128)] for y in range(128)]
json.dump({"name": "Big", "walls": plane(lambda x, y: 1 + (x + y) % 2),
           "sprites": plane(lambda x, y: 0), "info": plane(lambda x, y: 0)},
          open("big.json", "w"))
PY
"$tool" import big.json -o big.rtl 2>/dev/null
"$tool" put small.rtl 0 demo.rtl 3
sources=()
for _ in $(seq 25); do sources+=(demo.rtl); done
"$tool" build start.rtl "${sources[@]}"
cp start.rtl expected.rtl
"$tool" put expected.rtl 0 big.rtl || exit 1
"$tool" put expected.rtl 1 small.rtl || exit 1
lost=0 damaged=0 failed=0
for ((round = 0; round < rounds; round++)); do
  rm -f P.rtl P.rtl.~*~
  cp start.rtl P.rtl
  "$tool" put P.rtl 0 big.rtl 2>/dev/null &
  first=$!
  [ "$maxdelay" -gt 0 ] && sleep "$(printf '0.%03d' $((RANDOM % maxdelay)))"
  "$tool" put P.rtl 1 small.rtl 2>/dev/null &
  second=$!
  wait "$first" || failed=$((failed + 1))
  wait "$second" || failed=$((failed + 1))
  "$tool" diff expected.rtl P.rtl >differences.txt 2>&1
  grep -qE '^(0|1) ' differences.txt && lost=$((lost + 1))
  grep -qvE '^(0|1) ' differences.txt && damaged=$((damaged + 1))
done
echo "$rounds rounds, second put 0 to ${maxdelay} ms later: lost $lost, damaged $damaged, failed runs $failed"
