"""The network gateway as the install rules put it down: the executable,
its manual page and its systemd unit under the prefix, the unit the same
bytes as packaging/zulsnppd.service, which systemd-analyze (when present)
verifies; the executable's answers to --version, --help, --check-config
and a settings file that would listen openly; exit status 2 on a port that
is taken; and --passwd, typed on a pseudo-terminal, writing a hash that
crypt(3) verifies."""

import os
import pty
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest
import warnings

BUILD = os.environ["ZUL_BUILD_DIR"]
SOURCE = os.environ["ZUL_SOURCE_DIR"]
UNIT = os.path.join(SOURCE, "packaging", "zulsnppd.service")


def run(*command, **kwargs):
    return subprocess.run(list(command), capture_output=True, text=True, timeout=120, **kwargs)


class GatewayInstall(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="zulinst.")
        r = run("cmake", "--install", BUILD, "--prefix", cls.prefix)
        if r.returncode != 0:
            raise AssertionError(r.stdout + r.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def test_files_in_place(self):
        self.assertTrue(os.access(os.path.join(self.prefix, "bin", "zulsnppd"), os.X_OK))
        self.assertTrue(os.path.exists(os.path.join(self.prefix, "share", "man", "man8", "zulsnppd.8.gz")))
        with open(os.path.join(self.prefix, "lib", "systemd", "system", "zulsnppd.service"), "rb") as a, \
                open(UNIT, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_unit_verifies(self):
        if not shutil.which("systemd-analyze"):
            self.skipTest("no systemd-analyze")
        r = run("systemd-analyze", "verify", "--man=no", UNIT)
        # The executable is where the unit names it only once the package is installed.
        lines = [l for l in (r.stdout + r.stderr).splitlines()
                 if l.strip() and not (not os.path.exists("/usr/bin/zulsnppd") and "/usr/bin/zulsnppd" in l)]
        self.assertEqual(lines, [])

    def test_options_and_settings(self):
        program = os.path.join(self.prefix, "bin", "zulsnppd")
        r = run(program, "--version")
        self.assertEqual((r.returncode, r.stdout), (0, "zulsnppd 2.01s\n"))
        r = run(program, "--help")
        self.assertEqual(r.returncode, 0)
        for word in ("--dir", "--config", "--check-config", "--passwd", "--version"):
            self.assertIn(word, r.stdout)
        with tempfile.TemporaryDirectory() as d:
            r = run(program, "--dir", d, "--check-config")
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(os.path.join(d, "ZULSNPP.CFG"), "w") as f:
                f.write("# open to the network\nLISTEN=0.0.0.0:444\n")
            r = run(program, "--dir", d, "--check-config")
            self.assertEqual((r.returncode, r.stderr),
                             (1, "zulsnppd: LISTEN=0.0.0.0:444 needs AUTH=required or ALLOW_OPEN=yes\n"))
            with open(os.path.join(d, "ZULSNPP.CFG"), "w") as f:
                f.write("AUTH=required\nMAXRATE=many\n")
            r = run(program, "--dir", d)
            self.assertEqual((r.returncode, r.stderr),
                             (1, "zulsnppd: ZULSNPP.CFG line 2: MAXRATE must be a number from 1 to 1000000\n"))
            with open(os.path.join(d, "ZULSNPP.CFG"), "w") as f:
                f.write("AUTH=optional\n")
            with open(os.path.join(d, "ZULSNPP.PWD"), "w") as f:
                f.write("ops:$y$x\n")
            os.chmod(os.path.join(d, "ZULSNPP.PWD"), 0o644)
            r = run(program, "--dir", d, "--check-config")
            self.assertEqual(r.returncode, 1)
            self.assertIn("readable by others", r.stderr)
            r = run(program, "--bogus")
            self.assertEqual(r.returncode, 1)

    def test_a_taken_port_gives_status_2(self):
        program = os.path.join(self.prefix, "bin", "zulsnppd")
        with socket.socket() as taken, tempfile.TemporaryDirectory() as d:
            taken.bind(("127.0.0.1", 0))
            taken.listen(1)
            port = taken.getsockname()[1]
            with open(os.path.join(d, "ZULSNPP.CFG"), "w") as f:
                f.write(f"LISTEN=127.0.0.1:{port}\n")
            r = run(program, "--dir", d)
            self.assertEqual(r.returncode, 2, r.stderr)
            self.assertIn(f"cannot listen on 127.0.0.1:{port}", r.stderr)

    def test_passwd_asks_twice_without_echo_and_writes_a_crypt_hash(self):
        program = os.path.join(self.prefix, "bin", "zulsnppd")
        with tempfile.TemporaryDirectory() as d:
            pid, fd = pty.fork()
            if pid == 0:
                os.execv(program, [program, "--dir", d, "--passwd", "ops"])
            seen = b""
            for answer in (b"Password for ops: ", b"Again: "):
                while answer not in seen:
                    seen += os.read(fd, 1024)
                os.write(fd, b"correct horse\n")
            _, status = os.waitpid(pid, 0)
            try:
                while True:
                    chunk = os.read(fd, 1024)
                    if not chunk:
                        break
                    seen += chunk
            except OSError:
                pass
            self.assertEqual(os.waitstatus_to_exitcode(status), 0, seen)
            self.assertNotIn(b"correct horse", seen)  # not echoed
            path = os.path.join(d, "ZULSNPP.PWD")
            self.assertEqual(os.stat(path).st_mode & 0o007, 0)
            with open(path) as f:
                login, hashed = f.read().strip().split(":", 1)
            self.assertEqual(login, "ops")
            self.assertTrue(hashed.startswith("$y$"), hashed)
            with warnings.catch_warnings():  # the module is deprecated; the system's crypt(3) is what counts
                warnings.simplefilter("ignore", DeprecationWarning)
                import crypt
            self.assertEqual(crypt.crypt("correct horse", hashed), hashed)
            self.assertNotEqual(crypt.crypt("correct hors", hashed), hashed)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
