#!/usr/bin/env bash
# vexlan's command line and its first start in a folder without its files:
# --help and --version on standard output, exit 0, nothing else done; any
# other argument one line on standard error pointing at --help, exit 2,
# before the terminal or a file is touched. Without the settings or the WAD
# file, a person on a terminal gets one hint line naming vexlan-demo after
# start-up's own lines; a pipe gets none, nor does a complete folder.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"
here="$(cd "$(dirname "$0")" && pwd)"
vexlan="$build/vexlan"
version=$(sed -n 's/^set(VEXLAN_VERSION \([0-9.]*\))$/\1/p' "$2/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"
mkdir "$work/empty"
cd "$work/empty" || fail "no scratch folder"

for help in --help -h; do
  "$vexlan" "$help" </dev/null >"$work/out.txt" 2>"$work/err.txt" || fail "$help: exit code $?"
  [ -s "$work/err.txt" ] && fail "$help wrote on stderr: $(cat "$work/err.txt")"
  [ "$(head -n 1 "$work/out.txt")" = "usage: vexlan [--help | --version]" ] || fail "$help: $(head -n 1 "$work/out.txt")"
  grep -q 'vexlan-demo DIR' "$work/out.txt" || fail "$help does not name vexlan-demo"
  grep -q -- '--version' "$work/out.txt" || fail "$help does not tell of --version"
done
"$vexlan" --version </dev/null >"$work/out.txt" 2>"$work/err.txt" || fail "--version: exit code $?"
[ "$(cat "$work/out.txt")" = "vexlan (Vexlan Editor) $version" ] || fail "--version: $(cat "$work/out.txt")"
[ -s "$work/err.txt" ] && fail "--version wrote on stderr"

# usage ARGS... EXPECTED-LINE: exit 2, nothing on stdout, that one line.
usage() {
  local line="${*: -1}"
  "$vexlan" "${@:1:$#-1}" </dev/null >"$work/out.txt" 2>"$work/err.txt"
  local code=$?
  [ "$code" -eq 2 ] || fail "vexlan ${*:1:$#-1}: exit code $code, not 2"
  [ -s "$work/out.txt" ] && fail "vexlan ${*:1:$#-1} wrote on stdout: $(cat "$work/out.txt")"
  [ "$(cat "$work/err.txt")" = "$line" ] || fail "vexlan ${*:1:$#-1}: '$(cat "$work/err.txt")', not '$line'"
}
usage --bogus "vexlan: unknown option '--bogus' (see vexlan --help)"
usage -x --help "vexlan: unknown option '-x' (see vexlan --help)"
usage demo.rtl "vexlan: extra operand 'demo.rtl' (see vexlan --help)"
usage -- --help "vexlan: extra operand '--help' (see vexlan --help)"
[ -z "$(ls -A)" ] || fail "a usage error left files: $(ls -A)"

# No hint through a pipe: the lines are start-up's own.
printf 'q\r' | "$vexlan" >"$work/pipe.txt" 2>&1
[ $? -eq 1 ] || fail "empty folder: exit code not 1"
grep -q 'Hint' "$work/pipe.txt" && fail "a hint through a pipe"
[ "$(tail -n 1 "$work/pipe.txt")" = "Error opening file 'zuzezad.wad'." ] || fail "pipe: $(cat "$work/pipe.txt")"

"$build/vexlan-demo" "$work/demo" >/dev/null || fail "vexlan-demo failed"
mkdir "$work/no-ini" "$work/no-wad"
cp "$work/demo/"* "$work/no-ini/" && rm "$work/no-ini/vexlan.ini"
cp "$work/demo/"* "$work/no-wad/" && rm "$work/no-wad/zuzezad.wad"

PYTHONPATH="$here" python3 - "$vexlan" "$work" <<'PY' || fail "see above"
import sys
from pty_session import PtySession

vexlan, work = sys.argv[1:3]
HINT = b"Hint: vexlan-demo DIR writes a demo directory to try the editor in.\r\n"
PROMPT = b"Command <Help>: "
failures = []
# folder, what start-up prints just before the hint (none: no hint), exit code
cases = [
    ("empty", b"Error opening file 'zuzezad.wad'.\r\n", 1),
    ("no-wad", b"Error opening file 'zuzezad.wad'.\r\n", 1),
    ("no-ini", b"Compiling 'info.def'...\r\n", 0),
    ("demo", None, 0),
]
for folder, before, code in cases:
    s = PtySession([vexlan], work + "/" + folder)
    try:
        if code == 0:
            if not s.expect(PROMPT):
                failures.append("%s: no prompt: %r" % (folder, s.output))
                continue
            s.type(b"q\r")
        got = s.wait()
        if got != code:
            failures.append("%s: exit code %r" % (folder, got))
        if before is None:
            if b"Hint" in s.output:
                failures.append("%s: a hint in a complete folder" % folder)
        elif s.output.count(HINT) != 1 or (before + HINT) not in s.output:
            failures.append("%s: not one hint after %r: %r" % (folder, before, s.output))
        elif code == 1 and not s.output.endswith(HINT):
            failures.append("%s: output after the hint: %r" % (folder, s.output))
    finally:
        s.close()
for failure in failures:
    print("FAIL:", failure)
if failures:
    raise SystemExit(1)
PY
echo "PASS"
