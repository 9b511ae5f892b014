#!/usr/bin/env bash
# vexlan-demo's command line, form by form: --help and --version on standard
# output with exit code 0; wrong usage one line on standard error naming
# vexlan-demo --help with exit code 2; a directory it may not write one
# vexlan-demo: line with exit code 1 and nothing written; -- ends the
# options; a directory that holds files is written only with --force, which
# keeps every replaced file as NAME.~1~ and leaves other files alone.
. "$2/tests/e2e/common.bash"
demo="$build/vexlan-demo"
cd "$work" || fail "no scratch folder"
mkdir empty holding && echo "mine" >holding/notes.txt && echo "old settings" >holding/vexlan.ini
touch plain
demo_files=(zuzezad.wad vexlan.pal vexlan.fon vexlan.ini wall.def sprite.def info.def demo.rtl)

# expect CODE ARGS...: runs vexlan-demo and checks the exit code and what
# went where.
expect() {
  local code="$1"
  shift
  "$demo" "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" -eq "$code" ] || fail "vexlan-demo $* exited with $got, not $code: $(cat err.txt)"
  if [ "$code" -eq 0 ]; then
    [ -s err.txt ] && fail "vexlan-demo $* wrote on stderr: $(cat err.txt)"
    [ -s out.txt ] || fail "vexlan-demo $* wrote nothing on stdout"
  else
    [ -s out.txt ] && fail "vexlan-demo $* wrote on stdout: $(cat out.txt)"
    [ "$(wc -l <err.txt)" -eq 1 ] || fail "vexlan-demo $* wrote $(wc -l <err.txt) lines on stderr"
    grep -q '^vexlan-demo: ' err.txt || fail "vexlan-demo $* did not name itself: $(cat err.txt)"
    if [ "$code" -eq 2 ]; then
      grep -qF 'vexlan-demo --help' err.txt || fail "vexlan-demo $* does not point to --help"
    fi
  fi
}

# A directory holding the demo files.
written() {
  for name in "${demo_files[@]}"; do
    [ -s "$1/$name" ] || fail "$1/$name was not written"
  done
}

# Help and version, whatever follows them; nothing is written.
expect 0 --help
head -n 1 out.txt | grep -q '^usage: vexlan-demo ' || fail "--help has no usage line: $(cat out.txt)"
grep -q -- '--force' out.txt || fail "--help does not tell of --force"
expect 0 -h
expect 0 --help --bogus
expect 0 --version
grep -qE '^vexlan-demo \(Vexlan Editor\) [0-9]+\.[0-9]+\.[0-9]+$' out.txt ||
  fail "unexpected version line: $(cat out.txt)"
expect 0 --version newdir
[ -e newdir ] && fail "--version wrote a directory"

# Wrong usage: nothing is written.
while read -r -a args; do
  expect 2 "${args[@]}"
done <<'EOF'
--bogus
--bogus --help
-x newdir
--forced newdir
--force
newdir other
-- newdir other
EOF
expect 2
expect 2 ""
[ -e newdir ] || [ -e other ] && fail "a usage error wrote a directory"
[ "$(ls)" = "$(printf '%s\n' empty err.txt holding out.txt plain)" ] ||
  fail "a usage error wrote: $(ls)"

# Directories it may not write.
expect 1 missing/inner
[ -e missing ] && fail "the missing parent was created"
expect 1 plain
expect 1 plain/inner
expect 1 holding
[ "$(cat holding/vexlan.ini)" = "old settings" ] || fail "a refused directory was written"
[ "$(ls holding)" = "$(printf '%s\n' notes.txt vexlan.ini)" ] || fail "a refused directory changed"

# Directories it writes: new, empty, after --, with a trailing slash.
expect 0 newdir
written newdir
grep -qF 'newdir' out.txt || fail "the directory written is not named: $(cat out.txt)"
expect 0 empty
written empty
expect 0 -- --help
written ./--help
expect 0 -- -x
written ./-x
expect 0 slashed/
written slashed
expect 0 "$work/absolute"
written absolute

# --force writes over the files there, each replaced one kept once.
expect 0 --force holding
written holding
[ "$(cat holding/vexlan.ini.~1~)" = "old settings" ] || fail "the old settings were not kept"
cmp -s holding/vexlan.ini newdir/vexlan.ini || fail "--force did not write the settings"
[ "$(cat holding/notes.txt)" = "mine" ] || fail "--force changed a file that is not a demo file"
expect 0 --force -- holding
for name in "${demo_files[@]}"; do
  cmp -s "holding/$name" "newdir/$name" || fail "the second --force did not write $name"
  [ -f "holding/$name.~1~" ] || fail "$name was replaced without a backup"
done
cmp -s holding/vexlan.ini.~2~ newdir/vexlan.ini || fail "the second backup is not the first run's file"
[ -e holding/notes.txt.~1~ ] && fail "a file that is not a demo file got a backup"
expected=$(
  for name in "${demo_files[@]}"; do echo "$name.~1~"; done
  echo vexlan.ini.~2~
)
backups="$(cd holding && printf "%s\n" *.~*~ | sort)"
[ "$backups" = "$(sort <<<"$expected")" ] || fail "unexpected backups: $backups"
echo "PASS"
