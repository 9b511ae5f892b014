# Sourced first by the end-to-end scripts, which ctest runs as
# `bash <script> <build dir> <source dir>`: strict mode, the build folder in
# $build, a scratch folder in $work that is removed on exit, fail, and
# make_demo, which writes a demo directory and moves into it.
set -uo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
make_demo() {
  "$build/vexlan-demo" "$work/demo" >/dev/null || fail "vexlan-demo failed"
  cd "$work/demo" || fail "no demo directory"
}
