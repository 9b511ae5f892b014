#!/usr/bin/env bash
# Start-up with the object catalogues through the real program, in a demo
# directory made by vexlan-demo:
# - the first start compiles the three definition files and writes the
#   three compiled files;
# - the second start reads them and compiles nothing, even after a
#   definition file has changed, as long as it is not newer than its
#   compiled file;
# - an empty compiled file is compiled again and rewritten, and so is one
#   cut off inside a record, after the read error;
# - without "sprite.bin" and "sprite.def" the program ends with exit code 1
#   after the sprite messages, and "info.bin" is never read.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"

make_demo

# Runs the program with Quit typed; its output goes to $work/$1.txt, the
# exit code to $code.
start() {
  printf 'q\r' | "$build/vexlan" >"$work/$1.txt" 2>&1
  code=$?
}

# The lines from "Reading wad file..." up to the first empty line after it.
catalogue_lines() { sed -n '/^Reading wad file\.\.\.$/,/^$/p' "$work/$1.txt" | sed '1d;/^$/d'; }

expect_lines() {
  local run=$1 expected=$2
  local got
  got="$(catalogue_lines "$run")"
  [ "$got" = "$expected" ] || {
    cat "$work/$run.txt"
    fail "$run start: catalogue lines were"$'\n'"$got"$'\n'"instead of"$'\n'"$expected"
  }
}

start first
[ "$code" -eq 0 ] || { cat "$work/first.txt"; fail "first start: exit code $code"; }
expect_lines first "Reading 'wall.bin'...
Error opening file 'wall.bin'.
Compiling 'wall.def'...
Reading 'sprite.bin'...
Error opening file 'sprite.bin'.
Compiling 'sprite.def'...
Reading 'info.bin'...
Error opening file 'info.bin'.
Compiling 'info.def'..."
for name in wall sprite info; do
  [ -s "$name.bin" ] || fail "first start: $name.bin was not written"
  cp "$name.bin" "$work/$name.first"
done

# A definition file that would no longer compile changes nothing while its
# compiled file is there and newer.
printf '"1" "NOSUCHLUMP"\r\n' >>wall.def
touch -d '1 hour ago' wall.def
start second
[ "$code" -eq 0 ] || { cat "$work/second.txt"; fail "second start: exit code $code"; }
expect_lines second "Reading 'wall.bin'...
Reading 'sprite.bin'...
Reading 'info.bin'..."
for name in wall sprite info; do
  cmp -s "$name.bin" "$work/$name.first" || fail "second start: $name.bin changed"
done

# An empty compiled file is unreadable without a message: compiled again.
: >sprite.bin
start empty
[ "$code" -eq 0 ] || { cat "$work/empty.txt"; fail "empty sprite.bin: exit code $code"; }
expect_lines empty "Reading 'wall.bin'...
Reading 'sprite.bin'...
Compiling 'sprite.def'...
Reading 'info.bin'..."
cmp -s sprite.bin "$work/sprite.first" || fail "empty sprite.bin: not rewritten as before"

# A compiled file cut off inside its last record is a read error: compiled
# again and rewritten whole.
head -c "$(($(stat -c %s info.bin) - 3))" "$work/info.first" >info.bin
start cut
[ "$code" -eq 0 ] || { cat "$work/cut.txt"; fail "cut-off info.bin: exit code $code"; }
expect_lines cut "Reading 'wall.bin'...
Reading 'sprite.bin'...
Reading 'info.bin'...
Error reading from file 'info.bin'.
Compiling 'info.def'..."
cmp -s info.bin "$work/info.first" || fail "cut-off info.bin: not rewritten as before"

# No sprite catalogue at all: exit code 1 and info.bin is never read.
rm -f sprite.bin sprite.def
start missing
[ "$code" -eq 1 ] || { cat "$work/missing.txt"; fail "missing sprite catalogue: exit code $code"; }
expected="Reading 'wall.bin'...
Reading 'sprite.bin'...
Error opening file 'sprite.bin'.
Compiling 'sprite.def'...
Error opening file 'sprite.def'."
got="$(sed -n '/^Reading wad file\.\.\.$/,$p' "$work/missing.txt" | sed '1d')"
[ "$got" = "$expected" ] || {
  cat "$work/missing.txt"
  fail "missing sprite catalogue: output after the WAD was"$'\n'"$got"
}
if grep -q "info.bin" "$work/missing.txt"; then fail "missing sprite catalogue: info.bin shown"; fi
if command -v strace >/dev/null 2>&1; then
  printf 'q\r' | strace -f -e trace=open,openat -o "$work/trace.txt" "$build/vexlan" >/dev/null 2>&1
  # Only a trace that shows the sprite file being tried says anything.
  if grep -q '"sprite\.def"' "$work/trace.txt" && grep -q 'info\.bin' "$work/trace.txt"; then
    fail "missing sprite catalogue: info.bin opened"
  fi
fi
echo "PASS"
