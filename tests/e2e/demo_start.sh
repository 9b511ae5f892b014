#!/usr/bin/env bash
# The demo maker's directory starts the real program: no start-up message,
# the catalogues are compiled and written, the sample level file opens, and
# Quit ends with exit code 0.
set -uo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$build/vexlan-demo" "$work/demo" >/dev/null || fail "vexlan-demo failed"
cd "$work/demo" || fail "no demo directory"
printf 'ope\rdemo.rtl\rs\rq\r' | "$build/vexlan" >"$work/out.txt" 2>&1
code=$?
cat "$work/out.txt"
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "Thanks for using Vexlan Editor." "$work/out.txt" || fail "no goodbye line"
if grep -E "Error|Invalid|Arguments must|missing" "$work/out.txt"; then fail "a message above"; fi
for bin in wall.bin sprite.bin info.bin; do
  [ -s "$bin" ] || fail "$bin was not written"
done
echo "PASS"
