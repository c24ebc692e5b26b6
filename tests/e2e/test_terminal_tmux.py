"""The terminal platform on a real terminal: term_probe inside tmux.

Starts tests/helpers/term_probe in a private tmux server (80 x 25 pane, UTF-8,
TERM=tmux-256color or xterm-256color) and checks, by polling capture-pane
with a bound: every character and colour of the known screen (frames, all
256 CP437 characters, 16 foreground and 8 background colours, blink, the
bottom-right cell without a scroll), the enlarge request on a small window
and the redraw when it grows, the decoded codes of typed keys, that the last
screen stays visible after the program ends (no alternate screen; a screen
that reaches the last row moves up one line for the prompt), and that
the terminal's modes come back both on a normal end and on SIGTERM.
Skips (exit 0) only when tmux is not installed.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BUILD_DIR = os.environ.get("ZUL_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "build"))
PROBE = os.path.join(BUILD_DIR, "tests", "term_probe")

DOS_GLYPHS = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


def glyph(b):
    if b < 32:
        return DOS_GLYPHS[b]
    if b == 0x7F:
        return "⌂"
    return bytes([b]).decode("cp437")


def ansi(dos):
    return ((dos & 1) << 2) | (dos & 2) | ((dos & 4) >> 2)


class Model:
    """The probe's screen as (character, attribute) cells."""

    def __init__(self):
        self.cells = [[(" ", 0x07) for _ in range(80)] for _ in range(25)]

    def put(self, r, c, ch, attr):
        self.cells[r][c] = (ch, attr)

    def say(self, r, c, text, attr):
        for i, ch in enumerate(text):
            self.put(r, c + i, ch, attr)

    def frame(self, top, left, bottom, right, chars, attr):
        tl, t, tr, rt, br, b, bl, lf = chars
        for c in range(left + 1, right):
            self.put(top, c, t, attr)
            self.put(bottom, c, b, attr)
        for r in range(top + 1, bottom):
            self.put(r, left, lf, attr)
            self.put(r, right, rt, attr)
        self.put(top, left, tl, attr)
        self.put(top, right, tr, attr)
        self.put(bottom, left, bl, attr)
        self.put(bottom, right, br, attr)

    def scrolled(self):
        """The screen after one line end on its last row."""
        m = Model()
        m.cells = [list(row) for row in self.cells[1:]] + [[(" ", 0x07) for _ in range(80)]]
        return m

    def text(self, r):
        return "".join(ch if (attr & 7) != ((attr >> 4) & 7) or attr & 8 else " "
                       for ch, attr in self.cells[r]).rstrip(" ")


def probe_model():
    m = Model()
    m.say(0, 0, "TERM PROBE", 0x1F)
    m.frame(1, 0, 4, 19, "┌─┐│┘─└│", 0x07)
    m.frame(1, 20, 4, 39, "╔═╗║╝═╚║", 0x0E)
    m.say(2, 2, "single", 0x07)
    m.say(2, 22, "double", 0x0E)
    for i in range(16):
        m.put(5, i, chr(ord("A") + i), i)
    for i in range(8):
        m.put(6, i, chr(ord("0") + i), (i << 4) | (0 if i == 7 else 7))
    m.put(6, 10, "B", 0x8F)
    for b in range(256):
        m.put(8 + b // 32, b % 32, glyph(b), 0x07)
    m.say(17, 0, "Keys:", 0x07)
    m.say(24, 0, "bottom row", 0x07)
    m.put(24, 78, "X", 0x07)
    m.put(24, 79, "┘", 0x4F)
    return m


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_styled(capture):
    """capture-pane -e output as rows of (char, fg, bg, blink) cells."""
    fg, bg, blink = 7, 0, False
    rows = []
    for line in capture.split("\n")[:25]:
        row = []
        pos = 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                params = [int(p) if p else 0 for p in re.split("[;:]", m.group(1))] if m.group(1) else [0]
                i = 0
                while i < len(params):
                    p = params[i]
                    if p == 0:
                        fg, bg, blink = 7, 0, False
                    elif p == 5:
                        blink = True
                    elif p == 25:
                        blink = False
                    elif 30 <= p <= 37:
                        fg = p - 30
                    elif p == 39:
                        fg = 7
                    elif 40 <= p <= 47:
                        bg = p - 40
                    elif p == 49:
                        bg = 0
                    elif 90 <= p <= 97:
                        fg = p - 90 + 8
                    elif 100 <= p <= 107:
                        bg = p - 100 + 8
                    elif p in (38, 48) and i + 2 < len(params) and params[i + 1] == 5:
                        if p == 38:
                            fg = params[i + 2]
                        else:
                            bg = params[i + 2]
                        i += 2
                    i += 1
                pos = m.end()
                continue
            row.append((line[pos], fg, bg, blink))
            pos += 1
        rows.append(row)
    return rows


class Tmux:
    """One private tmux server (its own socket) for one run of the probe."""

    def __init__(self, workdir, tag):
        self.dir = workdir
        self.socket = os.path.join(workdir, tag + ".sock")
        conf = os.path.join(workdir, "tmux.conf")
        with open(conf, "w") as f:
            f.write("set -g status off\n")
        self.conf = conf

    def run(self, *args, check=True):
        return subprocess.run(["tmux", "-u", "-S", self.socket, "-f", self.conf, *args],
                              check=check, capture_output=True, text=True)

    def start(self, name, command):
        self.run("new-session", "-d", "-x", "80", "-y", "25", "-s", name, command)

    def capture(self, name, styled=False, history=False):
        args = ["capture-pane", "-p", "-t", name]
        if styled:
            args.append("-e")
        if history:
            args += ["-S", "-100"]
        return self.run(*args).stdout

    def rows(self, name):
        rows = self.capture(name).split("\n")[:25]
        return [r.rstrip(" ") for r in rows] + [""] * (25 - len(rows))

    def kill(self):
        self.run("kill-server", check=False)


def wait_for(what, predicate, timeout=15):
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        last = predicate()
        if last:
            return last
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def terminal_type():
    for path in ("/usr/share/terminfo/t/tmux-256color", "/lib/terminfo/t/tmux-256color",
                 "/etc/terminfo/t/tmux-256color"):
        if os.path.exists(path):
            return "tmux-256color"
    return "xterm-256color"


def probe_command(workdir, tag):
    pid = os.path.join(workdir, tag + ".pid")
    status = os.path.join(workdir, tag + ".status")
    before = os.path.join(workdir, tag + ".stty-before")
    after = os.path.join(workdir, tag + ".stty-after")
    cmd = (f"stty -a > '{before}'; env TERM={terminal_type()} LANG=C.UTF-8 LC_ALL=C.UTF-8 "
           f"'{PROBE}' '{pid}'; echo $? > '{status}'; stty -a > '{after}'; sleep 600")
    return cmd, pid, status, before, after


def modes(path):
    with open(path) as f:
        lines = f.read().split("\n")
    return "\n".join(lines[1:])  # the first line holds the size, which may change


def check_screen(tmux, model):
    expected = [model.text(r) for r in range(25)]
    def matches():
        return tmux.rows("probe") == expected
    try:
        wait_for("the probe's screen", matches, timeout=10)
    except AssertionError:
        got = tmux.rows("probe")
        diff = [f"row {r}: want {expected[r]!r}\n        got  {got[r]!r}" for r in range(25) if got[r] != expected[r]]
        raise AssertionError("screen differs:\n" + "\n".join(diff))


def check_colours(tmux, model):
    styled = parse_styled(tmux.capture("probe", styled=True))
    for r in range(25):
        for c, (ch, attr) in enumerate(model.cells[r]):
            if ch == " " or ((attr & 7) == ((attr >> 4) & 7) and not attr & 8):
                continue
            want = (ch, ansi(attr & 7) + (8 if attr & 8 else 0), ansi((attr >> 4) & 7), bool(attr & 0x80))
            got = styled[r][c] if c < len(styled[r]) else None
            assert got == want, f"cell {r},{c}: want {want}, got {got}"


def main():
    if shutil.which("tmux") is None:
        print("skipped: tmux is not installed")
        return 0
    if not os.path.exists(PROBE):
        print(f"term_probe is not built at {PROBE}", file=sys.stderr)
        return 1
    workdir = tempfile.mkdtemp(prefix="zul-term-")
    servers = []

    def server(tag):
        servers.append(Tmux(workdir, tag))
        return servers[-1]

    try:
        tmux = server("normal")
        model = probe_model()
        cmd, pid, status, before, after = probe_command(workdir, "normal")
        tmux.start("probe", cmd)
        check_screen(tmux, model)
        check_colours(tmux, model)

        # Too small: the request to enlarge; large again: the screen comes back.
        tmux.run("resize-window", "-t", "probe", "-x", "60", "-y", "20")
        wait_for("the enlarge request", lambda: "please" in tmux.capture("probe") and "60 x 20" in tmux.capture("probe"))
        tmux.run("resize-window", "-t", "probe", "-x", "80", "-y", "25")
        check_screen(tmux, model)

        keys = [("Up", 5), ("Down", 24), ("Left", 19), ("Right", 4), ("PPage", 18), ("NPage", 3),
                ("F1", 28), ("Escape", 27), ("M-c", 302), ("M-g", 290), ("C-w", 23), ("Home", 1),
                ("End", 6), ("DC", 7), ("IC", 22), ("BSpace", 8), ("Enter", 13), ("Tab", 9),
                ("F2", -1), ("F10", -9), ("C-s", 19), ("C-c", None), ("C-q", 17), ("C-z", 26),
                ("C-y", 25), ("C-u", 21),
                ("S", 83)]  # S also rings the bell, which must leave the screen as it was
        echoed = []
        for name, code in keys:
            tmux.run("send-keys", "-t", "probe", name)
            if code is None:
                continue  # no key: the next key's line shows nothing came between
            echoed.append(str(code))
            line = "Keys: " + " ".join(echoed)
            wait_for(f"the code of {name}", lambda: tmux.rows("probe")[17] == line)
        model.say(17, 6, " ".join(echoed), 0x07)
        check_screen(tmux, model)  # Ctrl+C and Ctrl+Z did not stop the program
        cursor = tmux.run("display-message", "-p", "-t", "probe", "#{cursor_y} #{cursor_x} #{cursor_flag}").stdout.split()
        assert cursor == ["17", str(6 + len(" ".join(echoed))), "1"], f"cursor at {cursor}"

        tmux.run("send-keys", "-t", "probe", "Q")
        wait_for("the probe to end", lambda: os.path.exists(after) and os.path.getsize(after) > 0)
        with open(status) as f:
            assert f.read().strip() == "0", "the probe ended with an error"
        model.say(18, 0, "Bye", 0x07)
        # The last screen stays (no alternate screen); as it reaches the last
        # row, it moves up one line so that the shell's prompt has a row.
        check_screen(tmux, model.scrolled())
        assert modes(before) == modes(after), "terminal modes differ after a normal end"

        # SIGTERM: the terminal is given back and the screen stays.
        tmux = server("term")
        cmd, pid, status, before, after = probe_command(workdir, "term")
        tmux.start("probe", cmd)
        check_screen(tmux, probe_model())
        with open(pid) as f:
            os.kill(int(f.read().strip()), 15)
        wait_for("the probe to end on SIGTERM", lambda: os.path.exists(after) and os.path.getsize(after) > 0)
        with open(status) as f:
            assert f.read().strip() == "143", "SIGTERM did not end the probe as the signal does"
        assert modes(before) == modes(after), "terminal modes differ after SIGTERM"
        assert "TERM PROBE" in tmux.capture("probe", history=True), "the screen was lost on SIGTERM"

        # fatal_exit: the terminal comes back first, then the message.
        tmux = server("fatal")
        cmd, pid, status, before, after = probe_command(workdir, "fatal")
        errors = os.path.join(workdir, "fatal.stderr")
        tmux.start("probe", cmd.replace(f"'{pid}';", f"'{pid}' 2> '{errors}';"))
        check_screen(tmux, probe_model())
        tmux.run("send-keys", "-t", "probe", "F")
        wait_for("the probe to end through fatal_exit", lambda: os.path.exists(after) and os.path.getsize(after) > 0)
        with open(status) as f:
            assert f.read().strip() == "1", "fatal_exit did not end with status 1"
        with open(errors) as f:
            assert f.read() == "term_probe: fatal end on request\n", "fatal_exit's message is missing"
        assert modes(before) == modes(after), "terminal modes differ after fatal_exit"
        print("terminal platform in tmux: all checks passed")
        return 0
    finally:
        for t in servers:
            t.kill()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
