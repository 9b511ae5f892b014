#!/usr/bin/env bash
# The host backend's tests that need a real X display, on a virtual one.
set -uo pipefail
build="$1"
command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is not installed"; exit 1; }
command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/test_host" --gtest_filter='HostX11.*'
