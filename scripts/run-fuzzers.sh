#!/usr/bin/env bash
# Runs every fuzz harness of a fuzz build for the given number of seconds,
# starting from its seed corpus under tests/fuzz/corpus/<harness> if any.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")/.." && pwd)
status=0
for harness in "$build"/fuzz_*; do
  [ -x "$harness" ] || continue
  name=$(basename "$harness")
  work=$(mktemp -d)
  if [ -d "$here/tests/fuzz/corpus/$name" ]; then
    cp -r "$here/tests/fuzz/corpus/$name/." "$work/"
  fi
  echo "fuzzing $name for ${seconds}s"
  if ! (cd "$work" && "$harness" -max_total_time="$seconds" -print_final_stats=0 "$work" >"$work.log" 2>&1); then
    echo "$name found a failure:"; tail -n 40 "$work.log"; status=1
  else
    grep -E '^Done|^#[0-9]+.*DONE' "$work.log" | tail -n 1 || true
  fi
  rm -rf "$work" "$work.log"
done
exit $status
