#!/usr/bin/env bash
# The real program on pipes: plain text without escape sequences, nothing on
# standard error, the input byte protocol (CR LF one Enter, DEL as
# Backspace, terminal key sequences ignored at a prompt), the end of input
# ending the program as after Quit, the text shell running without the
# graphics library loaded, and graphics mode without a display or without a
# usable graphics library reported in one line while the shell goes on.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"

make_demo

# h, the Up key's sequence, e, CR LF; then x, DEL, CR: Help twice; then the
# input ends without Quit.
printf 'h\033[Ae\r\nx\177\r' | "$build/vexlan" >"$work/out.txt" 2>"$work/err.txt"
code=$?
[ "$code" -eq 0 ] || { cat "$work/out.txt"; fail "session: exit code $code"; }
[ -s "$work/err.txt" ] && { cat "$work/err.txt"; fail "session: standard error was used"; }
if grep -q $'\033' "$work/out.txt"; then fail "session: escape sequence in piped output"; fi
grep -qx 'Command <Help>: he' "$work/out.txt" || fail "session: the key sequence was not ignored"
grep -q $'^Command <Help>: x\b \b$' "$work/out.txt" || fail "session: DEL did not erase the x"
helps=$(grep -cx 'Commands' "$work/out.txt")
[ "$helps" -eq 2 ] || fail "session: Help ran $helps times, not 2 (CR LF must be one Enter)"
[ "$(tail -n 1 "$work/out.txt")" = "Thanks for using Vexlan Editor." ] ||
  fail "session: the end of input did not end as after Quit"

# The text shell alone never loads the graphics library: the program,
# waiting at its first prompt, has no SDL library mapped.
mkfifo "$work/in"
"$build/vexlan" <"$work/in" >"$work/text.txt" 2>/dev/null &
pid=$!
exec 3>"$work/in"
for _ in $(seq 100); do grep -q '^Command <' "$work/text.txt" && break; sleep 0.1; done
grep -q '^Command <' "$work/text.txt" || { kill "$pid"; fail "text mode: no prompt"; }
maps=$(cat "/proc/$pid/maps")
printf 'q\r' >&3
exec 3>&-
wait "$pid" || fail "text mode: exit code $?"
grep -q '/vexlan$' <<<"$maps" || fail "text mode: the program's own mappings were not read"
if grep -qi 'libSDL2' <<<"$maps"; then fail "text mode: the SDL library was loaded"; fi

# Graphics mode without a display: one line, then the shell goes on.
printf 'w\rv\r\033\rs\rq\r' |
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=no-such-driver \
    "$build/vexlan" >"$work/nodisplay.txt" 2>"$work/err.txt"
code=$?
[ "$code" -eq 0 ] || { cat "$work/nodisplay.txt"; fail "no display: exit code $code"; }
[ -s "$work/err.txt" ] && { cat "$work/err.txt"; fail "no display: standard error was used"; }
lines=$(grep -c '^Unable to open the graphics window: .*\.$' "$work/nodisplay.txt")
[ "$lines" -eq 1 ] || { cat "$work/nodisplay.txt"; fail "no display: $lines report lines, not 1"; }
grep -q '^Command <Status>: ' "$work/nodisplay.txt" || fail "no display: the shell did not go on"
[ "$(tail -n 1 "$work/nodisplay.txt")" = "Thanks for using Vexlan Editor." ] ||
  fail "no display: no goodbye line"
# No display and no driver named: SDL may fall back to a driver that shows
# nothing; that too must count as no display rather than an invisible
# window waiting for keys that can never come.
printf 'n\rs\rq\r' |
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 \
    "$build/vexlan" >"$work/fallback.txt" 2>/dev/null
code=$?
[ "$code" -eq 0 ] || { cat "$work/fallback.txt"; fail "fallback driver: exit code $code"; }
lines=$(grep -c '^Unable to open the graphics window: .*\.$' "$work/fallback.txt")
[ "$lines" -eq 1 ] || { cat "$work/fallback.txt"; fail "fallback driver: $lines report lines, not 1"; }
grep -q '^Level filename' "$work/fallback.txt" && fail "fallback driver: save questions asked"
grep -q '^Command <Status>: ' "$work/fallback.txt" || fail "fallback driver: the shell did not go on"
# A graphics library that cannot be loaded (not a library; a library
# without SDL's functions) is reported like a missing display.
mkdir -p "$work/garbage" "$work/empty"
echo "not a library" >"$work/garbage/libSDL2-2.0.so.0"
c++ -shared -fPIC -x c++ /dev/null -o "$work/empty/libSDL2-2.0.so.0" ||
  fail "cannot build the empty library"
for lib in garbage empty; do
  printf 'w\rv\r\033\rs\rq\r' |
    LD_LIBRARY_PATH="$work/$lib" "$build/vexlan" >"$work/$lib.txt" 2>"$work/err.txt"
  code=$?
  [ "$code" -eq 0 ] || { cat "$work/$lib.txt"; fail "$lib library: exit code $code"; }
  [ -s "$work/err.txt" ] && { cat "$work/err.txt"; fail "$lib library: standard error was used"; }
  lines=$(grep -c '^Unable to open the graphics window: .*\.$' "$work/$lib.txt")
  [ "$lines" -eq 1 ] || { cat "$work/$lib.txt"; fail "$lib library: $lines report lines, not 1"; }
  grep -q '^Command <Status>: ' "$work/$lib.txt" || fail "$lib library: the shell did not go on"
done
echo "platform pipe tests passed"
