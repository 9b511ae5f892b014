#!/usr/bin/env bash
# The host backend's tests that need a real X display, on a virtual one.
set -uo pipefail
build="$1"
# shellcheck source=tests/e2e/virtual_display.bash
source "$(dirname "$0")/virtual_display.bash"
command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }
scratch="$(mktemp -d)"
trap 'stop_virtual_display; rm -rf "$scratch"' EXIT
start_virtual_display "$scratch" || exit 1
SDL_VIDEODRIVER=x11 "$build/test_host" --gtest_filter='HostX11.*'
