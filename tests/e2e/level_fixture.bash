# Level file fixtures for the level end-to-end scripts, built byte by byte.
# Sourced by the scripts, not run on its own: it moves into a fresh work
# directory that is removed when the script exits.

# shellcheck source=tests/e2e/common.bash
source "$(dirname "${BASH_SOURCE[0]}")/common.bash"
cd "$work" || fail "no work directory"

# run_vexlan BUILD KEYS: the program fed with these keys, its console in
# out.txt and shown; it must end with exit code 0.
run_vexlan() {
  local code
  printf "$2" | "$1/vexlan" >out.txt 2>&1
  code=$?
  cat out.txt
  [ "$code" -eq 0 ] || fail "exit code $code"
}

# Little-endian 32-bit value as printf escapes.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) \
  $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }

# The start-up files: an empty WAD and catalogues of one object each.
start_files() {
  printf "IWAD$(le32 0)$(le32 12)" >zuzezad.wad
  for bin in wall.bin sprite.bin info.bin; do printf '\x01\0\0\0\0\0\0\0' >"$bin"; done
}

# level_file MAGIC LEVEL...: a level file with the levels in slots 0 on.
# A level is "name:flags:tag:hexdata", the data split into three planes of
# equal length; the planes lie back to back behind the directory.
level_file() {
  local magic=$1 offset=6408 n=0 name flags tag hex length
  shift
  printf '%s\0\x01\x01\0\0' "$magic"
  for level in "$@"; do
    IFS=: read -r name flags tag hex <<<"$level"
    length=$((${#hex} / 2 / 3))
    printf "$(le32 1)$(le32 0)$(le32 "$tag")$(le32 "$flags")"
    printf "$(le32 $offset)$(le32 $((offset + length)))$(le32 $((offset + 2 * length)))"
    printf "$(le32 $length)$(le32 $length)$(le32 $length)"
    printf '%s' "$name"
    head -c $((24 - ${#name})) /dev/zero
    offset=$((offset + 3 * length))
    n=$((n + 1))
  done
  head -c $((64 * (100 - n))) /dev/zero
  for level in "$@"; do
    IFS=: read -r name flags tag hex <<<"$level"
    printf '%s' "$hex" | sed 's/../\\x&/g' | xargs -0 printf
  done
}
