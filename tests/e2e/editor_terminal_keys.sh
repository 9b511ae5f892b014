#!/usr/bin/env bash
# One keyboard while the window is up: the real program on a pseudo-
# terminal, with its window on a virtual X display. F3 typed on the
# terminal, in both of its key sequences, hides and shows the walls in the
# window (so neither sequence is taken for Escape); ESC z z z typed there in
# one go leaves the editor, and the "zzz" typed for the window does not
# become the answer to the save question that follows.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"
here="$(cd "$(dirname "$0")" && pwd)"
command -v xdotool >/dev/null || fail "xdotool is not installed"
command -v xwd >/dev/null || fail "xwd is not installed"
# shellcheck source=tests/e2e/virtual_display.bash
source "$here/virtual_display.bash"
trap 'stop_virtual_display; rm -rf "$work"' EXIT
start_virtual_display "$work" || exit 1
make_demo

SDL_VIDEODRIVER=x11 PYTHONPATH="$here" python3 - "$build/vexlan" "$work/demo" <<'PY' || fail "see above"
import os, subprocess, sys, time
from pty_session import PtySession

vexlan, demo = sys.argv[1:3]

def run(*argv):
    return subprocess.run(argv, capture_output=True, text=True).stdout.strip()

def window():
    for _ in range(100):
        found = run("xdotool", "search", "--onlyvisible", "--name", "^Vexlan Editor( - .*)?$")
        if found:
            return found.split()[0]
        time.sleep(0.1)
    return None

def picture(wid):
    time.sleep(0.5)  # a few display refreshes
    return subprocess.run(["xwd", "-id", wid, "-silent"], capture_output=True).stdout

def fail(what, session):
    sys.exit("FAIL: %s\n%r" % (what, session.output[-400:]))

s = PtySession([vexlan], demo, stderr_path=demo + "/../err.txt")
try:
    for prompt, keys in ((b"Command <Help>: ", b"ope\r"), (b"Level filename: ", b"demo.rtl\r"),
                         (b"Command <OPEn>: ", b"e\r"), (b"Level name <?>: ", b"stone cellars\r")):
        if not s.expect(prompt):
            fail("no %r" % prompt, s)
        s.type(keys)
    wid = window()
    if wid is None:
        fail("Edit opened no window", s)
    geometry = run("xdotool", "getwindowgeometry", wid).split("Geometry: ")[1].split("x")
    # The pointer in the middle of the picture, away from the scrolling edges.
    run("xdotool", "mousemove", "--window", wid, str(int(geometry[0]) // 2), str(int(geometry[1]) // 2))
    shown = picture(wid)
    for name, f3, expected in (("ESC O R", b"\x1bOR", False), ("ESC [ 1 3 ~", b"\x1b[13~", True)):
        s.type(f3)
        after = picture(wid)
        if window() is None:
            fail("F3 as %s left the editor" % name, s)
        if (after == shown) != expected:
            fail("F3 as %s did not %s the walls" % (name, "show" if expected else "hide"), s)
    s.type(b"\x1bzzz")
    if not s.expect(b"Level filename <demo.rtl>: "):
        fail("ESC typed on the terminal did not leave the editor", s)
    s.type(b"kept.rtl\r")
    if not s.expect(b"Level name <Stone cellars>: "):
        fail("no level name question", s)
    s.type(b"Kept\r")
    if not s.expect(b"Command <Edit>: "):
        fail("no command prompt after the save", s)
    s.type(b"q\r")
    if s.wait() != 0:
        fail("exit code %r" % s.proc.returncode, s)
    if b"Level filename <demo.rtl>: kept.rtl\r\n" not in s.output:
        fail("the answer was not typed as given", s)
    if not os.path.exists(demo + "/kept.rtl") or os.path.exists(demo + "/zzzkept.rtl"):
        fail("the level was not saved as kept.rtl: %s" % sorted(os.listdir(demo)), s)
    if os.path.getsize(demo + "/../err.txt") != 0:
        fail("standard error was used", s)
finally:
    s.close()
PY
echo "editor terminal keys tests passed"
