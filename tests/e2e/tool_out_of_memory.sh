#!/usr/bin/env bash
# vexlan-tool import when memory runs out, under address-space limits from
# tight to ample: each run ends with exit code 1 and one line, either
# "vexlan-tool: IN: out of memory" or the map's own refusal, writes nothing
# and is never ended by a signal; at least one limit runs out of memory. A
# sanitizer build is passed over: its allocator cannot start within such a
# limit.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"

if grep -q -- '-fsanitize=address' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "passed over: a sanitizer build cannot run within an address-space limit"
  exit 0
fi
make_demo

# 500,000 tilesets of one tile (20 MB): the map is refused for its tilesets,
# once there is memory enough to read it.
python3 - <<'PY' || fail "the maps cannot be written"
head = '<map width="128" height="128">'
with open("big.tmx", "w") as f:
    f.write(head + "".join(f'<tileset firstgid="{k + 1}" tilecount="1"/>' for k in range(500000)))
    f.write("</map>")
with open("big.tmj", "w") as f:
    f.write('{"width": 128, "height": 128, "tilesets": [')
    f.write(",".join(f'{{"firstgid": {k + 1}, "tilecount": 1}}' for k in range(500000)))
    f.write("]}")
PY

for map in big.tmx big.tmj; do
  ran_out=0
  for limit in 40000 80000 120000 160000 240000 1000000; do
    rm -f out.rtl
    (ulimit -v "$limit" && exec "$build/vexlan-tool" import "$map" -o out.rtl) >"$work/out" 2>"$work/err"
    code=$?
    what="$map within $limit KiB"
    [ "$code" -eq 1 ] || fail "$what: exit code $code: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: standard output: $(cat "$work/out")"
    [ ! -e out.rtl ] || fail "$what: out.rtl was written"
    line="$(cat "$work/err")"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: not one line: $line"
    case "$line" in
    "vexlan-tool: $map: out of memory") ran_out=1 ;;
    "vexlan-tool: $map: the map has more than 65536 tilesets") ;;
    *) fail "$what: $line" ;;
    esac
  done
  [ "$ran_out" -eq 1 ] || fail "$map: no limit ran out of memory"
  [ "$line" = "vexlan-tool: $map: the map has more than 65536 tilesets" ] ||
    fail "$map: the ample limit gave: $line"
done
echo "passed"
