"""The real executable answering --help, --version and --init as a program
of this system does: on standard output, in a pipe, with TERM unset and no
terminal anywhere, without one escape byte; --init into an empty directory,
into one that holds an operator's table and settings (kept byte for byte),
and into one that cannot be made; an unknown option refused before a file
is touched or the terminal opened."""

import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ["ZUL_BUILD_DIR"]
SOURCE = os.environ["ZUL_SOURCE_DIR"]
ZULPAGER = os.path.join(BUILD, "bin", "zulpager")
ZULGEN = os.path.join(BUILD, "gen", "zulgen")


def run(*words, cwd=None):
    """The program in a pipe: no terminal on any descriptor, TERM unset."""
    env = {k: v for k, v in os.environ.items() if k != "TERM"}
    return subprocess.run([ZULPAGER, *words], stdin=subprocess.DEVNULL, capture_output=True,
                          env=env, timeout=60, start_new_session=True, cwd=cwd)


def run_on_a_terminal(*words, cwd):
    """The program on a pseudo-terminal of its own with TERM set, as a user
    starts it: its exit status and every byte it wrote to the terminal."""
    controller, terminal = pty.openpty()
    env = dict(os.environ, TERM="xterm-256color")
    process = subprocess.Popen([ZULPAGER, *words], stdin=terminal, stdout=terminal, stderr=terminal,
                               cwd=cwd, env=env, start_new_session=True)
    os.close(terminal)
    written = b""
    try:
        while True:
            ready, _, _ = select.select([controller], [], [], 30)
            if not ready:
                break  # a station started on the terminal: it waits for keys
            try:
                chunk = os.read(controller, 4096)
            except OSError:  # the program has ended and closed the terminal
                break
            if not chunk:
                break
            written += chunk
    finally:
        os.close(controller)
        if process.poll() is None:
            process.kill()
        status = process.wait(timeout=30)
    return status, written


class UnixOptions(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="zulinit.")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def read(self, *parts):
        with open(os.path.join(self.tmp, *parts), "rb") as f:
            return f.read()

    def test_help_and_version_in_a_pipe_without_a_terminal(self):
        for word, expected in (("--help", b"Usage: zulpager"), ("--version", b"zulpager 2.01s\n")):
            with self.subTest(word=word):
                r = run(word)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertTrue(r.stdout.startswith(expected), r.stdout[:80])
                self.assertEqual(r.stderr, b"")
                self.assertNotIn(b"\x1b", r.stdout)
        self.assertEqual(run("--version").stdout, b"zulpager 2.01s\n")
        for word in (b"HELP", b"/H", b"/?", b"INSTALL", b"READ", b"MODIFY", b"DIAL=", b"DELAY=",
                     b"RETURN=", b"NON-STOP", b"--init", b"DEVICES.CFG"):
            self.assertIn(word, run("--help").stdout)

    def test_other_words_still_start_the_station(self):
        # Without a terminal the start ends at once with the station's own message.
        for word in ("NOWORD", "/X"):
            with self.subTest(word=word):
                r = run(word)
                self.assertEqual(r.returncode, 1)
                self.assertIn(b"needs a terminal", r.stderr)

    def test_unknown_option_is_refused_before_a_file_or_the_terminal(self):
        for word in ("-h", "-V", "--HELP", "--init=" + self.tmp, "-"):
            with self.subTest(word=word):
                scratch = tempfile.mkdtemp(dir=self.tmp)
                r = run(word, "DIAL=5551234", cwd=scratch)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.stderr, f"zulpager: unknown option '{word}' (see zulpager --help)\n".encode())
                self.assertEqual(os.listdir(scratch), [])

                # On a real terminal: the message alone, no escape sequence,
                # so the terminal was never taken; and still no file.
                status, written = run_on_a_terminal(word, cwd=scratch)
                self.assertEqual(status, 2, written)
                self.assertEqual(written, f"zulpager: unknown option '{word}' (see zulpager --help)\r\n".encode())
                self.assertNotIn("ZULMODEM.DAT", os.listdir(scratch))
                self.assertEqual(os.listdir(scratch), [])

    def test_init_into_a_new_directory_is_what_the_build_writes(self):
        target = os.path.join(self.tmp, "new", "station")
        r = run("--init", target)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, b"")
        self.assertNotIn(b"\x1b", r.stdout)
        built = os.path.join(self.tmp, "built")
        subprocess.run([ZULGEN, os.path.join(SOURCE, "station"), built], check=True,
                       capture_output=True, timeout=60)
        names = sorted(os.listdir(target))
        self.assertEqual(names, sorted(os.listdir(built)))
        for name in names:
            self.assertIn(f"zulpager: wrote {target}/{name}\n".encode(), r.stdout)
            if os.path.splitext(name)[1] not in (".NGA", ".DBF"):  # tables hold the day they were made
                self.assertEqual(self.read("new", "station", name), self.read("built", name), name)
        self.assertIn(b"# DEVICES.CFG", self.read("new", "station", "DEVICES.CFG"))  # commented

    def test_init_keeps_the_operators_data_and_renews_the_texts(self):
        target = os.path.join(self.tmp, "station")
        self.assertEqual(run("--init", target).returncode, 0)
        with open(os.path.join(target, "ZULPAGER.NGA"), "ab") as f:
            f.write(b" an operator's records")  # bytes the table did not have
        own = {
            "ZULPAGER.NGA": self.read("station", "ZULPAGER.NGA"),
            "ZULPAGER.SRT": b"the operator's index",
            "ZULMODEM.DAT": b"the operator's settings",
            "INIT.DAT": b"set up",
            "devices.cfg": b"COM1=/dev/ttyUSB0\n",  # in the case the operator wrote it
        }
        os.remove(os.path.join(target, "DEVICES.CFG"))
        for name, data in own.items():
            with open(os.path.join(target, name), "wb") as f:
                f.write(data)
        with open(os.path.join(target, "HM.DAT"), "wb") as f:
            f.write(b"an old help file")

        r = run("--init", target)
        self.assertEqual(r.returncode, 0, r.stderr)
        for name, data in own.items():
            self.assertEqual(self.read("station", name), data, name)
        for name in ("ZULPAGER.NGA", "ZULPAGER.SRT", "devices.cfg"):
            self.assertIn(f"zulpager: kept {target}/{name} (the station's data)\n".encode(), r.stdout)
        self.assertNotIn(b"DEVICES.CFG", b"\n".join(n.encode() for n in os.listdir(target)))
        self.assertIn(f"zulpager: wrote {target}/HM.DAT\n".encode(), r.stdout)
        with open(os.path.join(BUILD, "share", "zulpager", "HM.DAT"), "rb") as f:
            self.assertEqual(self.read("station", "HM.DAT"), f.read())
        self.assertIn(f"zulpager: kept {target}/ZULPAGER.DGP (up to date)\n".encode(), r.stdout)

    def test_init_under_a_regular_file_fails_and_names_the_path(self):
        blocker = os.path.join(self.tmp, "file")
        with open(blocker, "wb") as f:
            f.write(b"a regular file")
        target = os.path.join(blocker, "station")
        r = run("--init", target)
        self.assertEqual(r.returncode, 1)
        self.assertIn(target.encode(), r.stderr)
        self.assertEqual(r.stdout, b"")
        self.assertEqual(self.read("file"), b"a regular file")

    def test_init_without_a_directory_is_a_usage_error(self):
        r = run("--init")
        self.assertEqual(r.returncode, 2)
        self.assertIn(b"zulpager --init DIR", r.stderr)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
