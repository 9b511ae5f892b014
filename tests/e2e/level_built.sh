#!/usr/bin/env bash
# Built through the real program: levels of two files gathered byte for
# byte into a new file, a missing source ending the command with the levels
# copied before; then a file rebuilt from itself, read as it was.
. "$2/tests/e2e/level_fixture.bash"

alpha="Alpha:3:17220:a1a2a3a4a5a6"
beta="Beta:4294967295:19787:b1b2b3b4b5b6b7b8b9"
gamma="Gamma:0:17220:c1c2c3"
start_files
level_file RTL "$alpha" >a.rtl
level_file RTC "$beta" "$gamma" >bg.rtl
level_file RTL "$alpha" "$beta" "$gamma" >expected.rtl

run_vexlan "$build" 'b\rout.rtl\ra.rtl\rbg.rtl\rmissing.rtl\rb\rbg.rtl\rbg.rtl\rbg.rtl\r\rq\r'
grep -qF "Built filename: out.rtl" out.txt || fail "no Built filename prompt"
grep -qF "First level filename: a.rtl" out.txt || fail "no First level filename prompt"
grep -qF "Next level filename: bg.rtl" out.txt || fail "no Next level filename prompt"
for name in Alpha Beta Gamma; do grep -qxF "Adding $name..." out.txt || fail "$name not added"; done
grep -qxF "Error opening file 'missing.rtl'." out.txt || fail "missing source not reported"
grep -qF "Command <Built>: " out.txt || fail "Built is not the default command afterwards"
cmp out.rtl expected.rtl || fail "out.rtl differs from the expected bytes"
# bg.rtl rebuilt from itself twice: its two levels twice, as they were.
level_file RTL "$beta" "$gamma" "$beta" "$gamma" >bg-expected.rtl
cmp bg.rtl bg-expected.rtl || fail "bg.rtl was not built from its earlier contents"
[ "$(ls | grep -c tmp)" -eq 0 ] || fail "a temporary file was left behind"
echo "PASS"
