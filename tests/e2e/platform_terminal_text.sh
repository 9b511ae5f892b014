#!/usr/bin/env bash
# Names and lines read from files on the user's terminal: a level name, a
# lump name, a settings line, a definition line and a WAD file name that
# hold terminal commands (retitle, clear screen, a C1 byte) are shown with
# '?' for every control byte on a pseudo-terminal, and come through a pipe
# byte for byte. Then SIGHUP on a pseudo-terminal: the program ends at once
# with exit code 1, runs nothing that was typed, and leaves the terminal as
# it found it.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"
here="$(cd "$(dirname "$0")" && pwd)"
make_demo
cd "$work" || fail "no scratch folder"

PYTHONPATH="$here" python3 - "$build/vexlan" "$work/demo" "$work" <<'PY' || fail "see above"
import os, shutil, signal, struct, subprocess, sys, time
from pty_session import PtySession

vexlan, template, work = sys.argv[1:4]
# Terminal commands, then the edges of the control ranges: 31 and 32, 126
# and 127, 159 and 160.
PAYLOAD = b"\x1b]0;pwned\x07\x1b[2J\x9bX\x7f\x1f ~\x9f\xa0"
SHOWN = b"?]0;pwned??[2J?X?? ~?\xa0"
failures = []

def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)

def patch(path, offset, data):
    with open(path, "r+b") as f:
        f.seek(offset)
        f.write(data)

def level_name(d):
    patch(d + "/demo.rtl", 48, PAYLOAD.ljust(24, b"\0"))

def lump_name(d):
    wad = open(d + "/zuzezad.wad", "rb").read()
    defs = b"".join(open(d + "/" + n, "rb").read().upper() for n in ("wall.def", "sprite.def", "info.def"))
    count, directory = struct.unpack_from("<ii", wad, 4)
    for i in range(count):
        name = wad[directory + 16 * i + 8:directory + 16 * i + 16].rstrip(b"\0")
        size = struct.unpack_from("<i", wad, directory + 16 * i + 4)[0]
        if size > 0 and b'"' + name + b'"' not in defs:  # a picture no icon needs
            patch(d + "/zuzezad.wad", directory + 16 * i + 8, b"\x1b[2J\x9b\x07\x7f!")
            return
    raise SystemExit("no lump to rename")

def settings_line(d):
    with open(d + "/vexlan.ini", "ab") as f:
        f.write(b'"Bogus' + PAYLOAD + b'" "1"\r\n')

def definition_line(d):
    with open(d + "/wall.def", "ab") as f:
        f.write(b'"12' + PAYLOAD + b'"\r\n')

def wad_file_name(d):
    os.rename(d + "/zuzezad.wad", d.encode() + b"/zu" + PAYLOAD + b".wad")
    with open(d + "/vexlan.ini", "wb") as f:
        f.write(b'"WadFilename" "zu' + PAYLOAD + b'.wad"\r\n')

# name, set-up, steps (the prompt waited for, then the keys typed), the
# text shown on a terminal and the bytes written to a pipe, exit code.
PROMPT = b"Command <Help>: "
cases = [
    ("Edit list", level_name,
     [(PROMPT, b"ope\r"), (b"Level filename: ", b"demo.rtl\r"), (b"Command <OPEn>: ", b"e\r"),
      (b"Level name <?>: ", b"\r"), (b"Level name: ", b"\x1b"), (b"Command <Edit>: ", b"q\r")],
     b"0: " + SHOWN + b"\r\n", b"0: " + PAYLOAD + b"\n", 0),
    ("Built", level_name,
     [(PROMPT, b"b\r"), (b"Built filename: ", b"out.rtl\r"), (b"First level filename: ", b"demo.rtl\r"),
      (b"Next level filename: ", b"\r"), (b"Command <Built>: ", b"q\r")],
     b"Adding " + SHOWN + b"...\r\n", b"Adding " + PAYLOAD + b"...\n", 0),
    ("Wads List", lump_name,
     [(PROMPT, b"w\r"), (b"Wads List/View/Exit <Exit>: ", b"l\r"), (b" entries listed.", b"\r"),
      (b"Command <Wads>: ", b"q\r")],
     b"?[2J???!", b"\x1b[2J\x9b\x07\x7f!", 0),
    ("settings line", settings_line,
     [(PROMPT, b"q\r")],
     b'"Bogus' + SHOWN + b'" "1"\r\nInvalid option name.', b'"Bogus' + PAYLOAD + b'" "1"\nInvalid option name.', 0),
    ("definition line", definition_line,
     [],
     b'"12' + SHOWN + b'"\r\nInvalid numeric format.', b'"12' + PAYLOAD + b'"\nInvalid numeric format.', 1),
    ("WAD file name in Status", wad_file_name,
     [(PROMPT, b"s\r"), (b"Command <Status>: ", b"q\r")],
     b"  Name:    zu" + SHOWN + b".wad\r\n", b"  Name:    zu" + PAYLOAD + b".wad\n", 0),
]

for number, (name, setup, steps, shown, piped, code) in enumerate(cases):
    d = "%s/case%d" % (work, number)
    shutil.copytree(template, d)
    setup(d)
    s = PtySession([vexlan], d)
    try:
        for prompt, keys in steps:
            if not s.expect(prompt):
                check(False, "%s: no %r on the terminal" % (name, prompt))
                break
            s.type(keys)
        got = s.wait()
        check(got == code, "%s: exit code %r on the terminal" % (name, got))
        check(shown in s.output, "%s: %r not shown on the terminal" % (name, shown))
        check(PAYLOAD[:4] not in s.output and b"\x9b" not in s.output,
              "%s: raw control bytes reached the terminal" % name)
    finally:
        s.close()
    run = subprocess.run([vexlan], cwd=d, input=b"".join(k for _, k in steps), capture_output=True, timeout=20)
    check(run.returncode == code, "%s: exit code %d through a pipe" % (name, run.returncode))
    check(piped in run.stdout, "%s: %r not passed through the pipe" % (name, piped))

# SIGHUP. Typed while the program is stopped, "s\r" is waiting in the
# terminal when the hang-up arrives and must not run as Status; closing the
# terminal sends the hang-up from the kernel.
def hangup_by_signal(s):
    s.proc.send_signal(signal.SIGSTOP)
    time.sleep(0.1)
    s.type(b"s\r")
    s.proc.send_signal(signal.SIGHUP)
    s.proc.send_signal(signal.SIGCONT)
    return True

def hangup_by_closing(s):
    s.close_master()
    return False

for name, hang_up in (("SIGHUP", hangup_by_signal), ("closed terminal", hangup_by_closing)):
    s = PtySession([vexlan], template)
    try:
        check(s.expect(PROMPT) and s.raw(), "%s: no prompt in raw mode" % name)
        seen = len(s.output)
        terminal_stays = hang_up(s)
        got = s.wait(3.0)
        check(got == 1, "%s: exit code %r" % (name, got))
        check(b"Memory" not in s.output[seen:] and b"Thanks" not in s.output[seen:],
              "%s: ran on after the hang-up: %r" % (name, s.output[seen:]))
        if terminal_stays:
            check(s.cooked(), "%s: terminal left in raw mode" % name)
    finally:
        s.close()

if failures:
    raise SystemExit(1)
print("terminal text and hang-up checked")
PY
echo "platform terminal text tests passed"
