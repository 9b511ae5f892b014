#!/usr/bin/env bash
# The Debian package made from this build (as make deb makes it from the
# Release one): lintian finds no hardening tag and nothing else but what
# only a real upload can settle (initial-upload-closes-no-bugs: no bug
# asks for the package), the copyright file is machine-readable and names
# the licence, and the README is there; the desktop entry and the AppStream
# data pass their validators, with the icon at each size and the bash
# completion where bash-completion looks.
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

share="$work/unpacked/usr/share"
desktop="$share/applications/org.example.vexlan.desktop"
metainfo="$share/metainfo/org.example.vexlan.metainfo.xml"
[ -f "$desktop" ] || fail "the package holds no desktop entry"
[ -f "$metainfo" ] || fail "the package holds no AppStream data"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (make deps installs it)"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (make deps installs it)"
said="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $said"
[ -z "$said" ] || fail "desktop-file-validate: $said"
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.txt")"
grep -qx 'Terminal=true' "$desktop" || fail "the desktop entry does not run in a terminal"
icon="$(sed -n 's/^Icon=//p' "$desktop")"
for size in 16 32 48 256; do
  png="$share/icons/hicolor/${size}x$size/apps/$icon.png"
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); sys.exit(d[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", d[16:24]) != (int(sys.argv[2]),) * 2)' \
    "$png" "$size" || fail "no $size x $size PNG icon $icon"
done
completion="$share/bash-completion/completions/vexlan-tool"
[ -f "$completion" ] || fail "the package holds no bash completion"
bash -c '. "$1" && complete -p vexlan-tool' _ "$completion" >/dev/null || fail "the completion does not load"
echo "PASS"
