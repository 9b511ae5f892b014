#!/usr/bin/env bash
# The README's pictures of the walk view are what
# scripts/make-readme-pictures.sh makes from the programs as built now; when
# the view, the map or the demo data change, that script makes them again.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"
source_dir="$2"

bash "$source_dir/scripts/make-readme-pictures.sh" "$build" "$work/docs" ||
  fail "make-readme-pictures.sh failed"
for picture in walk-view.png walk-map.png; do
  cmp -s "$work/docs/$picture" "$source_dir/docs/$picture" ||
    fail "docs/$picture is not what scripts/make-readme-pictures.sh makes now; run it"
  grep -qF "src=\"docs/$picture\"" "$source_dir/README.md" || fail "README.md does not show docs/$picture"
done
echo "readme pictures tests passed"
