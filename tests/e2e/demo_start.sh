#!/usr/bin/env bash
# The demo maker's directory starts the real program: the first start only
# misses the compiled catalogues, compiles the definition files without a
# message and writes the catalogues; the second start reads them; the
# sample level file opens; Quit ends with exit code 0.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"

make_demo
for run in first second; do
  printf 'ope\rdemo.rtl\rs\rq\r' | "$build/vexlan" >"$work/$run.txt" 2>&1
  code=$?
  [ "$code" -eq 0 ] || { cat "$work/$run.txt"; fail "$run start: exit code $code"; }
  grep -q "Thanks for using Vexlan Editor." "$work/$run.txt" || fail "$run start: no goodbye line"
  grep -q "Name: demo.rtl" "$work/$run.txt" || fail "$run start: Status shows no open demo.rtl"
done
# Messages of the first start, apart from the compiled catalogues not yet there.
if grep -E "Error|Invalid|Arguments must|argument missing" "$work/first.txt" |
  grep -vE "^Error opening file '(wall|sprite|info)\.bin'\.$"; then
  fail "first start printed a message"
fi
if grep -E "Error|Invalid|Arguments must|argument missing" "$work/second.txt"; then
  fail "second start printed a message"
fi
for bin in wall.bin sprite.bin info.bin; do
  [ -s "$bin" ] || fail "$bin was not written"
done
echo "PASS"
