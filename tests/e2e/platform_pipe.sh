#!/usr/bin/env bash
# The real program on pipes: plain text without escape sequences, nothing on
# standard error, the input byte protocol (CR LF one Enter, DEL as
# Backspace, terminal key sequences ignored at a prompt, a lone Esc taken
# after the terminal's pause), the end of input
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

# Esc on a pipe that stays open: taken when no byte follows it within the
# terminal's pause, without waiting for the next one, so the prompt comes
# again at once; the bytes that come after the pause are keys of their own
# ("[A" typed, not the Up key); a whole sequence in one write is still one key.
mkfifo "$work/esc"
"$build/vexlan" <"$work/esc" >"$work/esc.txt" 2>/dev/null &
pid=$!
exec 3>"$work/esc"
# wait_for COUNT PATTERN: until COUNT lines of esc.txt match PATTERN.
wait_for() {
  for _ in $(seq 200); do
    [ "$(grep -c "$2" "$work/esc.txt")" -ge "$1" ] && return 0
    sleep 0.05
  done
  kill "$pid"
  cat "$work/esc.txt"
  fail "Esc on a pipe: $3"
}
wait_for 1 '^Command <Help>: ' "no first prompt"
printf 'x\033' >&3
wait_for 2 '^Command <Help>: ' "a lone Esc as the last byte so far was not taken"
printf '[A\r' >&3
wait_for 1 "^Command <Help>: \[A$" "the bytes after the pause were not typed"
grep -qxF "Unknown command '[A'." "$work/esc.txt" || fail "Esc on a pipe: '[A' was not a command word"
printf '\033[Ah\r' >&3
wait_for 1 '^Commands$' "a key sequence in one write was not ignored"
printf 'q\r' >&3
exec 3>&-
wait "$pid" || fail "Esc on a pipe: exit code $?"
grep -qx 'Command <Help>: x' "$work/esc.txt" || fail "Esc on a pipe: x not shown before the Esc"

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
