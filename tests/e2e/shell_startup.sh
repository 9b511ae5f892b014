#!/usr/bin/env bash
# Start-up through the real program: the exit code 1 paths (no WAD, a file
# that is no WAD, a catalogue that can be neither read nor compiled), a
# faulty settings line reported and passed over, and a first start that
# compiles the definition files followed by a second one that reads them;
# each message of the settings file after its line.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"

banner=$'Vexlan Editor v1.0\n\nReading initialization file...'
# Start-up from the three compiled files, and the session of one q.
read_all=$'Reading wad file...\nReading \'wall.bin\'...\nReading \'sprite.bin\'...\nReading \'info.bin\'...'
quit=$'\nCommand <Help>: q\nThanks for using Vexlan Editor.'
empty_wad() { printf 'IWAD\0\0\0\0\x0c\0\0\0' >"$1"; }
record() { printf "\\x$1\\0\\0\\0\\0\\0\\0\\0"; } # one 8-byte catalogue record

# run <name> <expected exit code> <expected output>: runs in a directory of
# its own prepared by the caller, piping q as the session.
run() {
  local name=$1 want_code=$2 want=$3
  printf 'q\n' | timeout 60 "$build/vexlan" >"$work/$name.txt" 2>&1
  local code=$?
  [ "$code" -eq "$want_code" ] || { cat "$work/$name.txt"; fail "$name: exit code $code"; }
  diff -u <(printf '%s\n' "$want") "$work/$name.txt" || fail "$name: output differs"
}
fresh() { mkdir "$work/$1" && cd "$work/$1" || fail "cannot make $1"; }

fresh no-wad
run no-wad 1 "$banner
Error opening file 'vexlan.ini'.
Reading wad file...
Error opening file 'zuzezad.wad'."

fresh not-a-wad
printf 'PWAD\0\0\0\0\x0c\0\0\0' >zuzezad.wad
printf '' >vexlan.ini
run not-a-wad 1 "$banner
Reading wad file...
Invalid file format."

fresh no-sprite
empty_wad zuzezad.wad
record 01 >wall.bin
record 02 >info.bin
printf '' >vexlan.ini
run no-sprite 1 "$banner
Reading wad file...
Reading 'wall.bin'...
Reading 'sprite.bin'...
Error opening file 'sprite.bin'.
Compiling 'sprite.def'...
Error opening file 'sprite.def'."

# A faulty line stops the settings there; start-up goes on with what came before.
fresh bad-setting
empty_wad other.wad
record 01 >wall.bin
record 02 >sprite.bin
record 03 >info.bin
printf '"WadFilename" "other.wad"\r\n"GameFlags" "1x"\r\n"WadFilename" "none.wad"\r\n' >vexlan.ini
run bad-setting 0 "$banner
\"GameFlags\" \"1x\"
Invalid numeric format.
$read_all
$quit"

# Each message of the settings file: the faulty line, then the message; start-up goes on.
fresh settings
empty_wad zuzezad.wad
record 01 >wall.bin
record 02 >sprite.bin
record 03 >info.bin
n=0
while IFS='|' read -r line message; do
  n=$((n + 1))
  printf '; first line\r\n%s\r\n"GameFlags" "2"\r\n' "$line" >vexlan.ini
  run "settings-$n" 0 "$banner
$line
$message
$read_all
$quit"
done <<'EOF'
GameFlags "3"|Arguments must start with '"'.
"GameFlags" "3|Arguments must end with '"'.
"GameFlags" ; none|Value argument missing.
"CreateGameLevels" "yes"|Invalid option value.
"GameFlags" "5 "|Invalid numeric format.
"Colour" "red"|Invalid option name.
EOF

# First start compiles the three definition files and writes the compiled
# files; the second start reads them and compiles nothing.
fresh compile
empty_wad zuzezad.wad
printf '; walls\r\n"1"\r\n"$2"\r\n' >wall.def
printf '"3"\r\n' >sprite.def
printf '"-1"\r\n' >info.def
printf '' >vexlan.ini
run first-start 0 "$banner
Reading wad file...
Reading 'wall.bin'...
Error opening file 'wall.bin'.
Compiling 'wall.def'...
Reading 'sprite.bin'...
Error opening file 'sprite.bin'.
Compiling 'sprite.def'...
Reading 'info.bin'...
Error opening file 'info.bin'.
Compiling 'info.def'...
$quit"
cmp -s wall.bin <(record 01; record 02) || fail "wall.bin holds other records"
cmp -s sprite.bin <(record 03) || fail "sprite.bin holds other records"
cmp -s info.bin <(printf '\xff\xff\0\0\0\0\0\0') || fail "info.bin holds other records"
rm wall.def sprite.def info.def # the compiled files are enough now
run second-start 0 "$banner
$read_all
$quit"
echo "PASS"
