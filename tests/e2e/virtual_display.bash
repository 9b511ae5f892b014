# Sourced by the end-to-end scripts that need an X display: starts a private
# Xvfb server and exports DISPLAY. The server picks a free display number
# itself and reports it once it accepts connections (-displayfd), so
# scripts that start at the same time never race for one number. It never
# resets (-noreset): by default an X server resets whenever its last client
# leaves, and a program connecting during such a reset (after a short
# xdotool call, say) finds no display.
# start_virtual_display <scratch directory>; stop_virtual_display.
xvfb_pid=""
start_virtual_display() {
  command -v Xvfb >/dev/null || { echo "FAIL: Xvfb is not installed"; return 1; }
  local number_file="$1/display-number"
  : >"$number_file"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset 5>"$number_file" 2>"$1/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$number_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$number_file" ] || { echo "FAIL: Xvfb did not start"; cat "$1/xvfb.log"; return 1; }
  DISPLAY=":$(tr -d '[:space:]' <"$number_file")"
  export DISPLAY
}
stop_virtual_display() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}
