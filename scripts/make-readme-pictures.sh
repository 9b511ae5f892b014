#!/usr/bin/env bash
# scripts/make-readme-pictures.sh [BUILD_DIR] [OUT_DIR]
#
# The README's pictures of the walk view, made afresh from a new demo
# directory: what a player sees in the demo's first level, "Entry hall",
# standing at (14.50, 15.50) facing 225 degrees (north-west, into the first
# room's corner, the brick wall in the middle of the room ahead), and the
# map of that level as `vexlan-tool render` draws it. BUILD_DIR (build unless
# given) holds vexlan-demo and vexlan-tool; the pictures go to OUT_DIR (the
# repository's docs/ unless given) as walk-view.png and walk-map.png.
# tests/e2e/readme_pictures.sh checks that the committed ones are these.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
mkdir -p "${2:-$here/docs}"
out="$(cd "${2:-$here/docs}" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
demo="$scratch/demo"

"$build/vexlan-demo" -- "$demo" >/dev/null
"$build/vexlan-tool" -C "$demo" view demo.rtl 0 --at 14.5,15.5 --facing 225 --scale 2 \
  -o "$out/walk-view.png"
"$build/vexlan-tool" -C "$demo" render demo.rtl 0 -o "$out/walk-map.png"
