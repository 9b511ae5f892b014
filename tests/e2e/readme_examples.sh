#!/usr/bin/env bash
# The README's examples of vexlan-tool, run as written, in their order, in a
# fresh demo directory with the built programs on the path: each succeeds
# (diff may also say that the files differ).
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"
make_demo
export PATH="$build:$PATH"
mapfile -t examples < <(grep -oE '^(\| |[0-9]\. )`vexlan-tool [^`]*`' "$2/README.md" |
  sed -E 's/^(\| |[0-9]\. )`//; s/`$//')
[ "${#examples[@]}" -ge 14 ] || fail "only ${#examples[@]} examples found in README.md"
for example in "${examples[@]}"; do
  eval "$example" >"$work/out" 2>"$work/err"
  code=$?
  if [ "$code" -ne 0 ] && ! { [[ "$example" == "vexlan-tool diff "* ]] && [ "$code" -eq 1 ]; }; then
    fail "'$example': exit code $code: $(cat "$work/err")"
  fi
done
echo "PASS: ${#examples[@]} examples"
