#!/usr/bin/env bash
# Runs every fuzz harness of a fuzz build for the given number of seconds,
# starting from its seed corpus under tests/fuzz/corpus/<harness> if any,
# with the dictionary tests/fuzz/<harness>.dict (libFuzzer's -dict=) if
# there is one.
#
#   run-fuzzers.sh BUILD SECONDS [JOBS]
#
# Up to JOBS harnesses (default: the number of processors) run at once. Each
# one's output is kept apart and shown, in name order, when all have ended:
# the last status line of a harness that passed, the end of the log of one
# that failed, with the input that made it fail kept under
# BUILD/fuzz-artifacts/. The exit status is 1 when any harness failed.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=$2
jobs=${3:-$(nproc)}
here=$(cd "$(dirname "$0")/.." && pwd)
artifacts="$build/fuzz-artifacts"
# Work folders live in the build directory, where nothing that tidies /tmp
# can remove them during a run; the harnesses' own temporary files go there
# too.
scratch=$(mktemp -d "$build/fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# One harness: its corpus is a copy of the seeds in its own directory, and
# its log and exit status are kept there for the summary.
run_one() {
  local harness=$1 name
  name=$(basename "$harness")
  local work="$scratch/$name"
  mkdir -p "$work/corpus"
  if [ -d "$here/tests/fuzz/corpus/$name" ]; then
    cp -r "$here/tests/fuzz/corpus/$name/." "$work/corpus/"
  fi
  local dictionary=()
  if [ -f "$here/tests/fuzz/$name.dict" ]; then dictionary=("-dict=$here/tests/fuzz/$name.dict"); fi
  local status=0
  (cd "$work" && TMPDIR="$work" "$harness" "${dictionary[@]}" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$name-" "$work/corpus" >"$work/log" 2>&1) || status=$?
  echo "$status" >"$work/status"
}

mkdir -p "$artifacts"
harnesses=()
for harness in "$build"/fuzz_*; do
  if [ -f "$harness" ] && [ -x "$harness" ]; then harnesses+=("$harness"); fi
done
echo "fuzzing ${#harnesses[@]} harnesses for ${seconds}s each, $jobs at a time"

running=0
for harness in "${harnesses[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$harness" &
  running=$((running + 1))
done
wait || true

failed=0
for harness in "${harnesses[@]}"; do
  name=$(basename "$harness")
  work="$scratch/$name"
  status=$(cat "$work/status" 2>/dev/null || echo "no status")
  if [ "$status" = 0 ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" 2>/dev/null | tail -n 1)
    echo "$name: passed, ${runs:-?} runs"
  else
    echo "$name: FAILED (exit status $status):"
    { grep -v "^stat::" "$work/log" 2>/dev/null || echo "(no log)"; } | tail -n 40 | sed 's/^/  | /'
    failed=1
  fi
done
rmdir "$artifacts" 2>/dev/null || true # only when no harness left an input there
exit $failed
