"""End-to-end harness: the real station in a real terminal.

A Station copies the built program directory into a fresh temporary
directory, gives the program a pseudo-terminal as its modem (the test owns
the master side and records every byte with the time it arrived), and starts
the executable inside a private tmux server (80 x 25, UTF-8) under faketime
for a chosen start time and a faster clock. The screen is read with
capture-pane; every wait polls the screen with a bound.
"""

import os
import pty
import select
import shutil
import subprocess
import tempfile
import threading
import time
import tty

BUILD_DIR = os.environ.get("ZUL_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
STATION_DIR = os.environ.get("ZUL_STATION_DIR", os.path.join(BUILD_DIR, "station"))


def require_tools():
    """Exits with a clear reason when a tool the harness needs is missing."""
    for tool in ("tmux", "faketime"):
        if shutil.which(tool) is None:
            raise SystemExit(f"end-to-end test needs {tool}, which is not installed")
    if not os.path.exists(os.path.join(STATION_DIR, "zulpager")):
        raise SystemExit(f"no built station in {STATION_DIR}")


class Modem:
    """The other end of the station's serial port: records what it is sent."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.master)
        self.path = os.ttyname(self.slave)
        self.received = []  # (monotonic seconds, bytes)
        self._lock = threading.Lock()
        self._stop = False
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        while not self._stop:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if not ready:
                continue
            try:
                data = os.read(self.master, 4096)
            except OSError:
                continue
            if data:
                with self._lock:
                    self.received.append((time.monotonic(), data))

    def data(self):
        with self._lock:
            return b"".join(d for _, d in self.received)

    def close(self):
        self._stop = True
        self._thread.join(timeout=1)
        os.close(self.master)
        os.close(self.slave)


class Station:
    """One running station. With `shared` (another Station), it runs in that
    station's program directory instead of a copy of its own. Every station
    has its own modem; with `modem_fd` the device map names the modem as
    that descriptor of the station's own process (/proc/self/fd/N), so that
    stations sharing one directory and one DEVICES.CFG still dial their own
    modems."""

    def __init__(self, args=(), start="2026-12-22 10:00:00", speed=20, setup=None, files=None,
                 shared=None, modem_fd=None):
        require_tools()
        self.owner = shared is None
        self.modem = Modem()
        if self.owner:
            self.dir = tempfile.mkdtemp(prefix="zul-e2e-")
            for name in os.listdir(STATION_DIR):
                src = os.path.join(STATION_DIR, name)
                if os.path.isfile(src):
                    shutil.copy2(src, os.path.join(self.dir, name))
            device = f"/proc/self/fd/{modem_fd}" if modem_fd else self.modem.path
            with open(os.path.join(self.dir, "DEVICES.CFG"), "w") as cfg:
                cfg.write("# end-to-end test: every COM port is the test's pseudo-terminal\n")
                for n in range(1, 10):
                    cfg.write(f"COM{n}={device}\n")
                cfg.write(f"LPT1={os.path.join(self.dir, 'printer.out')}\n")
                cfg.write(f"C:={self.dir}\n")
            for name, content in (files or {}).items():
                with open(os.path.join(self.dir, name), "wb") as f:
                    f.write(content)
            if setup:
                setup(self.dir)
        else:
            self.dir = shared.dir
        self.name = f"st{id(self)}"
        self.socket = os.path.join(self.dir, f"tmux-{self.name}.sock")
        self.speed = speed
        self.exit_file = os.path.join(self.dir, f"exit-{self.name}.status")
        words = " ".join(f"'{a}'" for a in args)
        redirect = f"{modem_fd}<>'{self.modem.path}' " if modem_fd else ""
        command = (
            f"cd '{self.dir}' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color "
            f"faketime -f '@{start} x{speed}' ./zulpager {words} {redirect}; "
            f"echo $? > '{self.exit_file}'; sleep 600"
        )
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "st", command)
        self._tmux("set-option", "-g", "status", "off")

    def _tmux(self, *args, check=True):
        return subprocess.run(["tmux", "-u", "-S", self.socket, *args], check=check,
                              capture_output=True, text=True)

    def screen(self):
        """The 25 rows of the pane as text."""
        out = self._tmux("capture-pane", "-p", "-t", "st").stdout
        rows = out.split("\n")[:25]
        rows += [""] * (25 - len(rows))
        return [r.ljust(80) for r in rows]

    def text(self):
        return "\n".join(self.screen())

    def wait_for(self, predicate, timeout=20, what="the expected screen"):
        """Polls the screen until predicate(rows) is true; fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        while True:
            rows = self.screen()
            if predicate(rows):
                return rows
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; screen:\n" + "\n".join(rows))
            time.sleep(0.05)

    def wait_text(self, text, timeout=20):
        return self.wait_for(lambda rows: any(text in r for r in rows), timeout, repr(text))

    def wait_row(self, row, text, col=None, timeout=20):
        def ok(rows):
            if col is None:
                return text in rows[row]
            return rows[row][col:col + len(text)] == text
        return self.wait_for(ok, timeout, f"{text!r} on row {row}")

    def keys(self, *keys):
        """tmux key names (Enter, Escape, Up, NPage, M-c, F1) or literal text."""
        self._tmux("send-keys", "-t", "st", *keys)

    def type(self, text, timeout=3):
        """Types the text one key at a time, each after the screen showed the
        one before (the station's keyboard buffer holds one key)."""
        for ch in text:
            before = self.screen()
            self._tmux("send-keys", "-t", "st", "-l", ch)
            deadline = time.monotonic() + timeout
            while self.screen() == before and time.monotonic() < deadline:
                time.sleep(0.02)

    def exited(self):
        return os.path.exists(self.exit_file)

    def wait_exit(self, timeout=30):
        deadline = time.monotonic() + timeout
        while not self.exited():
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end; screen:\n" + self.text())
            time.sleep(0.05)
        with open(self.exit_file) as f:
            return int(f.read().strip() or "-1")

    def file(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def has_file(self, name):
        return os.path.exists(os.path.join(self.dir, name))

    def close(self):
        self._tmux("kill-server", check=False)
        self.modem.close()
        if self.owner:
            shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def mem_file(variables):
    """The bytes of a memory-variable file: {name: str | float | bool | datetime.date}."""
    import datetime
    import struct
    out = b""
    for name, value in variables.items():
        head = name.upper().encode("ascii")[:10].ljust(11, b"\0")
        if isinstance(value, datetime.date):
            jdn = value.toordinal() + 1721425
            kind, length, dec, data = 0xC4, 8, 0, struct.pack("<d", float(jdn))
        elif isinstance(value, bool):
            kind, length, dec, data = 0xCC, 1, 0, bytes([1 if value else 0])
        elif isinstance(value, (int, float)):
            kind, length, dec, data = 0xCE, 10, 0, struct.pack("<d", float(value))
        else:
            data = value.encode("cp437") + b"\0"
            kind, length, dec = 0xC3, len(data) & 0xFF, len(data) >> 8
        out += head + bytes([kind]) + b"\0" * 4 + bytes([length, dec]) + b"\0" * 14 + data
    return out + b"\x1a"


def run(tests):
    """Runs test functions in order and prints the closing line."""
    import traceback
    passed = failed = 0
    for test in tests:
        try:
            test()
            passed += 1
            print(f"ok {test.__name__}")
        except Exception:  # noqa: BLE001 - every failure is reported
            failed += 1
            print(f"FAILED {test.__name__}")
            traceback.print_exc()
    print(f"{passed} passed, {failed} failed")
    raise SystemExit(1 if failed else 0)
