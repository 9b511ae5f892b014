#!/usr/bin/env bash
# OPEn through the real program: a level file opens and Status shows it; a
# missing file and a file that is no level file are reported and leave the
# earlier file open; OPEn becomes the default command.
. "$2/tests/e2e/level_fixture.bash"

start_files
level_file RTL "Alpha:1:17220:010203040506" >a.rtl
[ "$(stat -c %s a.rtl)" -eq 6414 ] || fail "fixture level file has the wrong size"
printf 'RTL?\x01\x01\0\0' >bad.rtl
level_file RTL >version.rtl && printf '\x02' | dd of=version.rtl bs=1 seek=4 conv=notrunc 2>/dev/null

run_vexlan "$build" 'ope\ra.rtl\rs\rope\rmissing.rtl\rope\rbad.rtl\rope\rversion.rtl\rs\rq\r'
grep -qF "Level filename: a.rtl" out.txt || fail "no Level filename prompt"
grep -qxF "Error opening file 'missing.rtl'." out.txt || fail "missing file not reported"
grep -qxF "Invalid file format." out.txt || fail "bad magic not reported"
grep -qxF "Invalid version." out.txt || fail "bad version not reported"
grep -qF "Command <OPEn>: " out.txt || fail "OPEn is not the default command afterwards"
[ "$(grep -cxF "  Name: a.rtl" out.txt)" -eq 2 ] || fail "Status does not show a.rtl both times"
grep -qxF "  Name: *none*" out.txt && fail "a level file was dropped"
echo "PASS"
