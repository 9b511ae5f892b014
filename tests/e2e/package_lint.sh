#!/usr/bin/env bash
# The Debian package made from this build (as make deb makes it from the
# Release one): lintian finds no hardening tag and nothing else but what
# only a real upload can settle (initial-upload-closes-no-bugs: no bug
# asks for the package), the copyright file is machine-readable and names
# the licence, and the README is there.
. "$2/tests/e2e/common.bash"
src="$2"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb="$(echo "$work"/package/vexlan_*_amd64.deb)"
[ -f "$deb" ] || fail "cpack wrote no package"
command -v lintian >/dev/null || fail "lintian is missing (make deps installs it)"
lintian -EviIL +pedantic --color never "$deb" >"$work/lintian.txt" 2>&1
tags="$(grep -E '^[EWIPXO]: ' "$work/lintian.txt")"
hardening="$(grep hardening <<<"$tags")"
[ -z "$hardening" ] || fail "the programs are not hardened: $hardening"
others="$(grep -v ': initial-upload-closes-no-bugs ' <<<"$tags")"
[ -z "$others" ] || fail "lintian: $others"
grep -q ': initial-upload-closes-no-bugs ' <<<"$tags" ||
  fail "lintian ran without its usual finding: $(cat "$work/lintian.txt")"

mkdir "$work/unpacked" || fail "no scratch folder"
dpkg-deb -x "$deb" "$work/unpacked" || fail "dpkg-deb -x failed"
doc="$work/unpacked/usr/share/doc/vexlan"
head -n 1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
grep -qx 'License: GPL-2+' "$doc/copyright" || fail "the copyright file names no GPL-2+"
zcat "$doc/README.md.gz" | cmp -s - "$src/README.md" || fail "the package holds no README"
echo "PASS"
