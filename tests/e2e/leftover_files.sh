#!/usr/bin/env bash
# Temporary files left by a program killed during a save: the next vexlan or
# vexlan-tool that writes into the folder removes those whose program has
# ended, with a line naming each, and keeps the one of a program that still
# runs; a run that writes nothing removes nothing.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"

make_demo
printf 'q\r' | "$build/vexlan" >/dev/null || fail "first start failed" # compiles the catalogues

sleep 600 &
alive=$!
trap 'kill "$alive" 2>/dev/null; rm -rf "$work"' EXIT
ended=$(sh -c 'echo $$') # that shell has exited
cp demo.rtl "demo.rtl.tmp$ended-0"
cp demo.rtl "demo.rtl.tmp$alive-0"
cp demo.rtl "demo.rtl.tmp0$ended-0" # not a name of ours
line="Removed 'demo.rtl.tmp$ended-0', left by a program that ended during a save."

printf 's\rq\r' | "$build/vexlan" >out.txt || fail "status run: exit code $?"
grep -q '^Removed ' out.txt && fail "a run that wrote nothing removed a file"
[ -e "demo.rtl.tmp$ended-0" ] || fail "a run that wrote nothing removed the leftover"

printf 'b\rall.rtl\rdemo.rtl\r\rq\r' | "$build/vexlan" >out.txt || fail "Built: exit code $?"
[ "$(grep -cxF "$line" out.txt)" -eq 1 ] || { cat out.txt; fail "Built: no line naming the leftover"; }
[ "$(grep -c '^Removed ' out.txt)" -eq 1 ] || { cat out.txt; fail "Built: other files named"; }
[ -e "demo.rtl.tmp$ended-0" ] && fail "Built: the leftover of the ended program stayed"
[ -e "demo.rtl.tmp$alive-0" ] || fail "Built: the file of a running program was removed"
[ -e "demo.rtl.tmp0$ended-0" ] || fail "Built: a name not of ours was removed"
[ -e all.rtl ] || fail "Built wrote nothing"

cp demo.rtl "demo.rtl.tmp$ended-1"
"$build/vexlan-tool" put demo.rtl 9 all.rtl >out.txt 2>err.txt || fail "put: exit code $?"
[ "$(cat err.txt)" = "vexlan-tool: Removed 'demo.rtl.tmp$ended-1', left by a program that ended during a save." ] ||
  { cat err.txt; fail "put: not one line naming the leftover"; }
[ -e "demo.rtl.tmp$ended-1" ] && fail "put: the leftover stayed"
[ -e "demo.rtl.tmp$alive-0" ] || fail "put: the file of a running program was removed"
echo "PASS"
