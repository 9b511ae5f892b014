#!/usr/bin/env bash
# The Wads command through the real program: a WAD of seven marker entries
# is listed five names to a row, Exit returns to the command loop, and Enter
# on the empty command line runs Wads again.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"
cd "$work" || fail "no work directory"

# Little-endian 32-bit value as printf escapes.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) \
  $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
# A directory entry: offset 12, size 0, the name padded with NUL to 8 bytes.
entry() {
  printf "$(le32 12)$(le32 0)"
  printf '%s' "$1"
  head -c $((8 - ${#1})) /dev/zero
}
{
  printf "IWAD$(le32 7)$(le32 12)"
  for name in WALLSTRT SKYSTART GUNSTART SHAPSTRT MASKSTRT ABVMSTRT END; do entry "$name"; done
} >zuzezad.wad
[ "$(stat -c %s zuzezad.wad)" -eq $((12 + 7 * 16)) ] || fail "fixture WAD has the wrong size"
# One object without an icon in each definition file.
for def in wall.def sprite.def info.def; do printf '"1"\r\n' >"$def"; done

printf 'w\rl\re\r\rlist\r\rq\r' | "$build/vexlan" >out.txt 2>&1
code=$?
cat out.txt
[ "$code" -eq 0 ] || fail "exit code $code"
row1="WALLSTRT        SKYSTART        GUNSTART        SHAPSTRT        MASKSTRT"
[ "$(grep -cxF "$row1" out.txt)" -eq 2 ] || fail "first row not listed twice"
[ "$(grep -cxF "ABVMSTRT        END" out.txt)" -eq 2 ] || fail "second row not listed twice"
[ "$(grep -cxF "7 entries listed." out.txt)" -eq 2 ] || fail "count line not shown twice"
grep -qF "Wads List/View/Exit <Exit>: " out.txt || fail "no Wads prompt"
grep -qF "Command <Wads>: " out.txt || fail "Wads is not the default command afterwards"
grep -q "Thanks for using Vexlan Editor." out.txt || fail "no goodbye line"
echo "PASS"
