"""The real program on a fresh pseudo-terminal, for the end-to-end scripts.

The terminal is the program's controlling terminal, its standard input and
its standard output; standard error goes to a file of its own. The test
keeps the slave side open as well, to look at the terminal's mode after
the program has ended.
"""
import fcntl
import os
import select
import subprocess
import termios
import time


class PtySession:
    def __init__(self, argv, cwd, env=None, stderr_path=os.devnull):
        self.master, self.slave = os.openpty()
        self.output = b""
        self._stderr = open(stderr_path, "wb")
        self.proc = subprocess.Popen(
            argv,
            cwd=cwd,
            env=env,
            stdin=self.slave,
            stdout=self.slave,
            stderr=self._stderr,
            start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0),
        )

    def _read(self, timeout):
        if self.master < 0:
            time.sleep(timeout)
            return
        ready, _, _ = select.select([self.master], [], [], timeout)
        if ready:
            try:
                self.output += os.read(self.master, 4096)
            except OSError:  # the program and its terminal are gone
                time.sleep(timeout)

    def expect(self, text, timeout=10.0):
        """Reads output until it holds `text` (bytes) after what was seen."""
        deadline = time.monotonic() + timeout
        while text not in self.output:
            if time.monotonic() >= deadline:
                return False
            self._read(0.02)
        return True

    def type(self, data):
        os.write(self.master, data)

    def cooked(self):
        lflag = termios.tcgetattr(self.slave)[3]
        return bool(lflag & termios.ECHO) and bool(lflag & termios.ICANON)

    def raw(self, timeout=10.0):
        """Waits until the program has switched its terminal to raw mode."""
        deadline = time.monotonic() + timeout
        while self.cooked():
            if time.monotonic() >= deadline:
                return False
            time.sleep(0.01)
        return True

    def close_master(self):
        os.close(self.master)
        self.master = -1

    def wait(self, timeout=10.0):
        """The exit code, reading output meanwhile; None when it runs on."""
        deadline = time.monotonic() + timeout
        while self.proc.poll() is None and time.monotonic() < deadline:
            self._read(0.02)
        self._read(0.05)
        return self.proc.poll()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.master, self.slave):
            if fd >= 0:
                os.close(fd)
        self._stderr.close()
