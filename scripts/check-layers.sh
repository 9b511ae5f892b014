#!/usr/bin/env bash
# Fails when a folder includes a header of a folder above it. The build
# enforces the same for every compiled file; this also covers headers that
# no file of their own folder compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
allowed() {
  case "$1" in
    platform) echo "platform" ;;
    core) echo "platform core" ;;
    gfx) echo "platform core gfx" ;;
    wad) echo "platform core gfx wad" ;;
    objects) echo "platform core gfx wad objects" ;;
    level) echo "platform core level" ;;
    editor) echo "platform core gfx wad objects level editor" ;;
    shell) echo "platform core gfx wad objects level editor shell" ;;
  esac
}
status=0
for folder in platform core gfx wad objects level editor shell; do
  ok=" $(allowed "$folder") "
  while IFS= read -r line; do
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")"
    if [[ "$ok" != *" $target "* ]]; then
      echo "check-layers: $file includes a header of $target/, above $folder/" >&2
      status=1
    fi
  done < <(grep -rEH '^#include "[a-z_]+/' "$folder" --include='*.h' --include='*.cpp' || true)
done
exit $status
