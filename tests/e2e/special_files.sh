#!/usr/bin/env bash
# Files that are not regular files, through the real program: a FIFO or a
# directory where the program reads a file fails at once with the open
# error, and the run goes on or ends exactly as it does when that file is
# missing. Each case runs twice from copies of one demo directory, once
# with the name replaced by the special file and once with the name
# removed; the console output, the exit code and any level file written
# must be the same, and the run must not hang.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"

make_demo
printf 'q\r' | "$build/vexlan" >"$work/first.txt" 2>&1 || fail "the demo directory does not start"
for bin in wall.bin sprite.bin info.bin; do [ -s "$bin" ] || fail "$bin was not written"; done

open_keys='ope\rlevel.rtl\rs\rq\r'
built_keys='b\rout.rtl\rdemo.rtl\rlevel.rtl\rq\r'

# name | fifo or dir | keys | also removed in both runs | expected line | exit code
cases=(
  "vexlan.ini|fifo|q\r||Error opening file 'vexlan.ini'.|0"
  "zuzezad.wad|fifo|q\r||Error opening file 'zuzezad.wad'.|1"
  "wall.bin|fifo|q\r|wall.def|Error opening file 'wall.bin'.|1"
  "wall.def|fifo|q\r||Reading 'info.bin'...|0"
  "wall.def|fifo|q\r|wall.bin|Error opening file 'wall.def'.|1"
  "level.rtl|fifo|$open_keys||Error opening file 'level.rtl'.|0"
  "level.rtl|dir|$open_keys||Error opening file 'level.rtl'.|0"
  "level.rtl|fifo|$built_keys||Error opening file 'level.rtl'.|0"
)

# run DIR KEYS: the program in DIR with these keys, stopped after 10 s; its
# console in DIR.txt, its exit code in $code.
run() {
  (cd "$1" && printf "%b" "$2" | timeout 10 "$build/vexlan") >"$1.txt" 2>&1
  code=$?
}

n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name kind keys drop line expected <<<"$entry"
  n=$((n + 1))
  what="case $n: $name as a $kind${drop:+ without $drop}"
  for variant in missing special; do
    dir="$work/case$n-$variant"
    cp -a "$work/demo" "$dir" || fail "$what: cannot copy the demo directory"
    rm -f "$dir/$name" ${drop:+"$dir/$drop"}
  done
  special="$work/case$n-special"
  case $kind in
  fifo) mkfifo "$special/$name" ;;
  dir) mkdir "$special/$name" ;;
  esac

  run "$work/case$n-missing" "$keys"
  missing_code=$code
  run "$special" "$keys"
  [ "$code" -ne 124 ] || { cat "$special.txt"; fail "$what: the program hung"; }
  [ "$code" -eq "$expected" ] || { cat "$special.txt"; fail "$what: exit code $code"; }
  [ "$missing_code" -eq "$expected" ] || fail "$what: exit code $missing_code when missing"
  grep -qxF "$line" "$special.txt" || { cat "$special.txt"; fail "$what: no line \"$line\""; }
  diff "$work/case$n-missing.txt" "$special.txt" || fail "$what: output differs from a missing file"
  if [ -e "$work/case$n-missing/out.rtl" ]; then
    cmp "$work/case$n-missing/out.rtl" "$special/out.rtl" || fail "$what: out.rtl differs"
  fi
  if [ "$kind" = fifo ] && [ ! -p "$special/$name" ]; then fail "$what: the FIFO was replaced"; fi
done

# A FIFO named wall.bin beside its definition file: the definition file is
# compiled, the write onto the FIFO is refused at once, and the run goes on.
dir="$work/fifo-bin"
cp -a "$work/demo" "$dir" || fail "cannot copy the demo directory"
rm -f "$dir/wall.bin" && mkfifo "$dir/wall.bin"
run "$dir" 'q\r'
[ "$code" -ne 124 ] || { cat "$dir.txt"; fail "FIFO wall.bin: the program hung"; }
[ "$code" -eq 0 ] || { cat "$dir.txt"; fail "FIFO wall.bin: exit code $code"; }
[ "$(grep -cxF "Error opening file 'wall.bin'." "$dir.txt")" -eq 2 ] || { cat "$dir.txt"; fail "FIFO wall.bin: no refused write"; }
[ -p "$dir/wall.bin" ] || fail "FIFO wall.bin: the FIFO was replaced"
echo "PASS"
