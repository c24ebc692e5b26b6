"""End-to-end harness: the real station in a real terminal.

A Station copies the built program directory into a fresh temporary
directory, gives the program a pseudo-terminal as its modem (the test owns
the master side and records every byte with the time it arrived), and starts
the executable inside a private tmux server (80 x 25, UTF-8, a chosen
terminal type) under faketime for a chosen start time and a faster clock.
After the program ends the pane shows a shell prompt, PROMPT, where the
cursor was left. The screen is read with capture-pane (with the terminal
attributes of every cell when asked); every wait polls the screen with a
bound.
"""

import glob
import itertools
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import tempfile
import threading
import time
import tty

BUILD_DIR = os.environ.get("ZUL_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
STATION_DIR = os.environ.get("ZUL_STATION_DIR", os.path.join(BUILD_DIR, "test-station"))
PROMPT = "$ "  # what the pane shows after the program, as a shell's prompt


def faketime_library():
    """libfaketime of the faketime package. The program is started with it
    preloaded rather than through the faketime wrapper: the wrapper keeps a
    semaphore and shared memory named after its process id, which a killed
    test server leaves behind, and a later wrapper that gets the same id then
    refuses to start ("sem_open: File exists")."""
    found = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1") +
                   glob.glob("/usr/lib/faketime/libfaketime.so.1"))
    return found[0] if found else None


def require_tools():
    """Exits with a clear reason when a tool the harness needs is missing."""
    if shutil.which("tmux") is None:
        raise SystemExit("end-to-end test needs tmux, which is not installed")
    if faketime_library() is None:
        raise SystemExit("end-to-end test needs libfaketime (package faketime), which is not installed")
    if not os.path.exists(os.path.join(STATION_DIR, "zulpager")):
        raise SystemExit(f"no built station in {STATION_DIR}")


class Modem:
    """The other end of the station's serial port: records what it is sent,
    and answers the commands that match its answer rules (none unless a test
    adds them, so by default it says nothing, as a modem whose answers are
    never read)."""

    def __init__(self):
        self.master, self.slave = pty.openpty()
        tty.setraw(self.master)
        self.path = os.ttyname(self.slave)
        self.received = []  # (monotonic seconds, bytes)
        self.rules = []  # (command prefix, reply, delay in seconds), first match answers
        self._line = b""
        self._lock = threading.Lock()
        self._stop = False
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def answer(self, prefix, reply, delay=0.0):
        """A reply `delay` real seconds after every command line (ended by a
        carriage return) that begins with `prefix`."""
        with self._lock:
            self.rules.append((prefix, reply, delay))

    def _answer_lines(self, data):
        self._line += data
        *lines, self._line = self._line.split(b"\r")
        for line in lines:
            with self._lock:
                rule = next((r for r in self.rules if line and line.startswith(r[0])), None)
            if rule:
                timer = threading.Timer(rule[2], self._reply, args=(rule[1],))
                timer.daemon = True
                timer.start()

    def _reply(self, reply):
        if self._stop:
            return
        try:
            os.write(self.master, reply)
        except OSError:
            pass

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
                self._answer_lines(data)

    def data(self):
        with self._lock:
            return b"".join(d for _, d in self.received)

    def close(self):
        self._stop = True
        self._thread.join(timeout=1)
        os.close(self.master)
        os.close(self.slave)


class Station:
    """One running station. With `share` (another Station) it runs in that
    station's program directory, as a second station on a network share,
    instead of in a copy of its own; it dials the other's modem unless it has
    `modem_fd`. With `modem_fd` the device map names the modem as that
    descriptor of the station's own process (/proc/self/fd/N), so stations
    sharing one directory and one DEVICES.CFG still dial their own modems.
    `term` is the terminal type the program sees. The serial ports' lock
    files go to a lock directory of the test's own (`lock_dir`, named by
    LOCKDIR in DEVICES.CFG), shared by the stations of one directory."""

    _more = itertools.count(2)  # names of the stations that share a directory

    def __init__(self, args=(), start="2026-12-22 10:00:00", speed=20, setup=None, files=None,
                 term="tmux-256color", share=None, modem_fd=None, env=None):
        """env: more environment variables for the program (CUPS_SERVER)."""
        require_tools()
        self.shared = share is not None
        self.own_modem = share is None or modem_fd is not None
        self.modem = Modem() if self.own_modem else share.modem
        if self.shared:
            self.dir = share.dir
            self.lock_dir = share.lock_dir
            name = f"st{next(Station._more)}"
        else:
            name = "st"
            self.dir = tempfile.mkdtemp(prefix="zul-e2e-")
            self.lock_dir = tempfile.mkdtemp(prefix="zul-e2e-locks-")
            for entry in os.listdir(STATION_DIR):
                src = os.path.join(STATION_DIR, entry)
                if os.path.isfile(src):
                    shutil.copy2(src, os.path.join(self.dir, entry))
            device = f"/proc/self/fd/{modem_fd}" if modem_fd else self.modem.path
            with open(os.path.join(self.dir, "DEVICES.CFG"), "w") as cfg:
                cfg.write("# end-to-end test: every COM port is the test's pseudo-terminal\n")
                for n in range(1, 10):
                    cfg.write(f"COM{n}={device}\n")
                cfg.write(f"LPT1={os.path.join(self.dir, 'printer.out')}\n")
                cfg.write(f"C:={self.dir}\n")
                cfg.write(f"LOCKDIR={self.lock_dir}\n")
        for entry, content in (files or {}).items():
            with open(os.path.join(self.dir, entry), "wb") as f:
                f.write(content)
        if setup:
            setup(self.dir)
        self.socket = os.path.join(self.dir, f"{name}.sock")
        self.speed = speed
        self.start = start
        self.exit_file = os.path.join(self.dir, f"{name}.exit")
        words = " ".join(f"'{a}'" for a in args)
        extra = "".join(f"{k}='{v}' " for k, v in (env or {}).items())
        redirect = f"{modem_fd}<>'{self.modem.path}' " if modem_fd else ""
        command = (
            f"cd '{self.dir}' && env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM={term} {extra}"
            f"LD_PRELOAD='{faketime_library()}' FAKETIME='@{start} x{speed}' "
            f"./zulpager {words} {redirect}; "
            f"echo $? > '{self.exit_file}.new'; mv '{self.exit_file}.new' '{self.exit_file}'; "
            f"printf '%s' '{PROMPT}'; sleep 600"
        )
        self.launched = time.monotonic()
        self._tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "st", command)
        self._tmux("set-option", "-g", "status", "off")

    def clock_now(self):
        """The station's faketime clock now, as "YYYY-MM-DD HH:MM:SS": the
        start of another station that is to run on the same clock."""
        import datetime
        began = datetime.datetime.strptime(self.start, "%Y-%m-%d %H:%M:%S")
        now = began + datetime.timedelta(seconds=(time.monotonic() - self.launched) * self.speed)
        return now.strftime("%Y-%m-%d %H:%M:%S")

    def program_seconds(self, monotonic):
        """Seconds of the station's clock since its start at a moment of
        time.monotonic()."""
        return (monotonic - self.launched) * self.speed

    def kill_program(self):
        """Ends the station's program at once with SIGKILL, as a crash or a
        power cut would: the program is the child of the pane's shell."""
        shell = self._tmux("display-message", "-p", "-t", "st", "#{pane_pid}").stdout.strip()
        with open(f"/proc/{shell}/task/{shell}/children") as f:
            os.kill(int(f.read().split()[0]), signal.SIGKILL)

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

    def styled(self):
        """The 25 rows of the pane as lists of (character, attributes) cells,
        attributes being the set of SGR names in force: bold, underline,
        blink, reverse, and fgN / bgN for colours."""
        out = self._tmux("capture-pane", "-p", "-e", "-N", "-t", "st").stdout
        rows = []
        attrs = set()  # capture-pane carries the attributes from line to line
        for line in out.split("\n")[:25]:
            row, attrs = parse_sgr_row(line, attrs)
            rows.append(row)
        return rows + [[] for _ in range(25 - len(rows))]

    def resize(self, cols, rows):
        self._tmux("resize-window", "-t", "st", "-x", str(cols), "-y", str(rows))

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
        one before (where the program is busy between keys, the station's
        keyboard buffer holds one key; a key wait would take a paste whole)."""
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
        if self.own_modem:
            self.modem.close()
        if not self.shared:
            shutil.rmtree(self.dir, ignore_errors=True)
            shutil.rmtree(self.lock_dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


SGR = re.compile(r"\x1b\[([0-9;:]*)m")
SGR_ON = {1: "bold", 4: "underline", 5: "blink", 7: "reverse"}
SGR_OFF = {22: "bold", 24: "underline", 25: "blink", 27: "reverse"}


def parse_sgr_row(line, attrs):
    """One capture-pane -e line as (character, frozenset of attributes) cells,
    starting with the attributes in force; gives the cells and the attributes
    in force at its end."""
    attrs = set(attrs)
    cells = []
    pos = 0
    while pos < len(line):
        m = SGR.match(line, pos)
        if not m:
            cells.append((line[pos], frozenset(attrs)))
            pos += 1
            continue
        params = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))] if m.group(1) else [0]
        i = 0
        while i < len(params):
            p = params[i]
            if p == 0:
                attrs.clear()
            elif p in SGR_ON:
                attrs.add(SGR_ON[p])
            elif p in SGR_OFF:
                attrs.discard(SGR_OFF[p])
            elif 30 <= p <= 37 or 90 <= p <= 97 or p == 39:
                attrs = {a for a in attrs if not a.startswith("fg")}
                if p != 39:
                    attrs.add(f"fg{p}")
            elif 40 <= p <= 47 or 100 <= p <= 107 or p == 49:
                attrs = {a for a in attrs if not a.startswith("bg")}
                if p != 49:
                    attrs.add(f"bg{p}")
            elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                kind = "fg" if p == 38 else "bg"
                attrs = {a for a in attrs if not a.startswith(kind)}
                attrs.add(f"{kind}5;{params[i + 2]}")
                i += 2
            i += 1
        pos = m.end()
    return cells, attrs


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
