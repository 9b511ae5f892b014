#!/usr/bin/env bash
# Two vexlan-tool processes changing one pack at the same moment: started
# together, round after round, `put P 0 A` against `put P 1 B` into a pack
# of 100 levels. Both must succeed and both updates be there afterwards,
# every other level as it was (vexlan-tool diff against the pack the two
# puts make one after the other). Then a put while another program holds
# the pack's lock: it says once that it waits and goes on when the lock is
# let go.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"
tool="$build/vexlan-tool"
make_demo

# big.rtl: one level whose walls plane packs to 32768 bytes, far from the
# size of any demo level, so that every offset behind slot 0 moves.
python3 - <<'PY' || fail "no level JSON"
import json
plane = lambda f: [[f(x, y) for x in range(128)] for y in range(128)]
json.dump({"name": "Big", "walls": plane(lambda x, y: 1 + (x + y) % 2),
           "sprites": plane(lambda x, y: 0), "info": plane(lambda x, y: 0)},
          open("big.json", "w"))
PY
"$tool" import big.json -o big.rtl 2>/dev/null || fail "import failed"
"$tool" put small.rtl 0 demo.rtl 3 || fail "put into a new file failed"
sources=()
for _ in $(seq 25); do sources+=(demo.rtl); done
"$tool" build start.rtl "${sources[@]}" || fail "build failed"
[ "$("$tool" list start.rtl | wc -l)" -eq 101 ] || fail "the pack does not hold 100 levels"

# What the two puts make one after the other, in either order.
cp start.rtl expected.rtl
"$tool" put expected.rtl 0 big.rtl || fail "put failed"
"$tool" put expected.rtl 1 small.rtl || fail "put failed"

rounds=20
for ((round = 0; round < rounds; round++)); do
  rm -f P.rtl P.rtl.~*~
  cp start.rtl P.rtl
  # Started back to back: the two runs overlap in most rounds.
  "$tool" put P.rtl 0 big.rtl 2>"first.err" &
  first=$!
  "$tool" put P.rtl 1 small.rtl 2>"second.err" &
  second=$!
  wait "$first" || fail "round $round: the first put failed: $(cat first.err)"
  wait "$second" || fail "round $round: the second put failed: $(cat second.err)"
  "$tool" diff expected.rtl P.rtl >differences.txt ||
    fail "round $round: the pack is not what both puts make: $(head -n 5 differences.txt)"
  [ -z "$(ls -A | grep -E '\.tmp[0-9]|\.lock$' || true)" ] ||
    fail "round $round: a temporary or lock file was left: $(ls -A)"
done
echo "$rounds rounds of two puts at once: both updates kept, the other levels as they were"

# Another program holds the lock: the put waits, says so once after a
# second, and goes on when the lock is let go.
cp start.rtl P.rtl
rm -f held
flock .P.rtl.lock -c 'touch held; sleep 2' &
holder=$!
for _ in $(seq 100); do [ -e held ] && break; sleep 0.02; done
[ -e held ] || fail "flock did not take the lock"
"$tool" put P.rtl 1 small.rtl 2>waited.err || fail "the waiting put failed: $(cat waited.err)"
wait "$holder"
[ "$(cat waited.err)" = "vexlan-tool: Waiting for 'P.rtl', which another program is changing..." ] ||
  fail "not the one waiting line: $(cat waited.err)"
cp start.rtl one.rtl
"$tool" put one.rtl 1 small.rtl || fail "put failed"
"$tool" diff one.rtl P.rtl >/dev/null || fail "the put after the wait wrote another pack"
[ ! -e .P.rtl.lock ] || fail "the lock file was left"
echo "PASS"
