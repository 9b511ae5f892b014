#!/usr/bin/env bash
# make install into a scratch DESTDIR (prefix and PREFIX), then the installed
# programs: stripped, with the desktop entry, icons, AppStream data and bash
# completion beside them; the demo maker writes a directory, vexlan-tool works on
# it (a level drawn as a PNG among the rest) with results on standard output
# only, its usage errors are one line with exit code 2, and every installed
# manual page renders without a warning; make uninstall leaves the tree
# empty.
. "$2/tests/e2e/common.bash"
src="$2"

# make in the source tree, installing from this build folder (which is only
# built, as it is configured) and not from any make that runs the tests.
make_in_tree() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -C "$src" RELEASE_BUILD="$build" "$@"
}

root="$work/root"
mkdir "$root"
# The folder the programs land in for each way of naming the prefix.
while read -r bindir variables; do
  [ "$variables" = - ] && variables=""
  # shellcheck disable=SC2086 # the variables are separate words
  make_in_tree install DESTDIR="$root" $variables >"$work/install.log" 2>&1 ||
    fail "make install $variables failed: $(cat "$work/install.log")"
  [ -x "$root$bindir/vexlan" ] || fail "make install $variables put no vexlan in $bindir"
  make_in_tree uninstall DESTDIR="$root" >"$work/uninstall.log" 2>&1 ||
    fail "make uninstall after $variables failed: $(cat "$work/uninstall.log")"
  left="$(find "$root" -mindepth 1)"
  [ -z "$left" ] || fail "make uninstall after make install $variables left: $left"
done <<'EOF2'
/opt/upper/bin PREFIX=/opt/upper
/opt/lower/bin prefix=/opt/lower
/opt/lower/bin PREFIX=/opt/upper prefix=/opt/lower
/usr/local/bin -
EOF2

make_in_tree install DESTDIR="$root" >"$work/install.log" 2>&1 ||
  fail "make install failed: $(cat "$work/install.log")"
bin="$root/usr/local/bin"
for program in vexlan vexlan-demo vexlan-tool; do
  [ -x "$bin/$program" ] || fail "$program is not installed"
  sections="$(readelf -S -W "$bin/$program")" || fail "$program is not a program"
  for section in .symtab .debug_info .comment; do
    grep -qF " $section " <<<"$sections" && fail "the installed $program holds $section"
  done
done

"$bin/vexlan-tool" --help >"$work/help.txt" || fail "vexlan-tool --help failed"
head -n 1 "$work/help.txt" | grep -q '^usage: vexlan-tool' || fail "no usage line in --help"

"$bin/vexlan-demo" "$work/demo" >/dev/null || fail "the installed vexlan-demo failed"
cd "$work/demo" || fail "no demo directory"
"$bin/vexlan-tool" list demo.rtl --json >list.json 2>list.err || fail "list failed"
[ -s list.err ] && fail "list printed on stderr: $(cat list.err)"
python3 -c 'import json,sys; d=json.load(open("list.json")); sys.exit(len(d["levels"]) != 4)' ||
  fail "list --json is not JSON with the four demo levels"
"$bin/vexlan-tool" -C "$work/demo" check demo.rtl >check.txt 2>&1 || fail "check of the demo failed"
grep -qx 'checked 4 levels: 0 unknown values, 0 unreadable planes, 0 levels with both RLE tags' check.txt ||
  fail "unexpected check output: $(cat check.txt)"
"$bin/vexlan-tool" render demo.rtl "Stone cellars" -o cellars.png 2>render.err || fail "render failed"
[ -s render.err ] && fail "render printed on stderr: $(cat render.err)"
python3 -c 'import struct,sys; d=open("cellars.png","rb").read(24); sys.exit(d[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", d[16:24]) != (2048, 2048))' ||
  fail "render did not write a 2048 x 2048 PNG"

"$bin/vexlan-tool" list >out.txt 2>err.txt
code=$?
[ "$code" -eq 2 ] || fail "a usage error exited with $code"
[ -s out.txt ] && fail "a usage error printed on stdout"
[ "$(wc -l <err.txt)" -eq 1 ] || fail "a usage error printed $(wc -l <err.txt) lines"

share="$root/usr/local/share"
for file in applications/org.example.vexlan.desktop metainfo/org.example.vexlan.metainfo.xml \
  bash-completion/completions/vexlan-tool icons/hicolor/{16x16,32x32,48x48,256x256}/apps/org.example.vexlan.png; do
  [ -s "$share/$file" ] || fail "$file is not installed"
done

man1="$root/usr/local/share/man/man1"
for page in vexlan vexlan-demo vexlan-tool; do
  [ -f "$man1/$page.1.gz" ] || fail "$page.1.gz is not installed"
  MANWIDTH=80 man -l "$man1/$page.1.gz" >"$work/$page.txt" 2>"$work/$page.err" || fail "man -l $page failed"
  [ -s "$work/$page.err" ] && fail "man -l $page warned: $(cat "$work/$page.err")"
  grep -q '^NAME' "$work/$page.txt" || fail "$page has no NAME section"
  warnings="$(zcat "$man1/$page.1.gz" | groff -man -Tutf8 -ww -z 2>&1)"
  [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
done

cd "$work" || fail "no scratch folder"
make_in_tree uninstall DESTDIR="$root" >"$work/uninstall.log" 2>&1 || fail "make uninstall failed"
left="$(find "$root" -mindepth 1)"
[ -z "$left" ] || fail "make uninstall left: $left"
echo "PASS"
