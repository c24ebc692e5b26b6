"""A private CUPS print server for tests: its own scheduler (cupsd of the
Debian package cups) on a unix socket in a short temporary directory, with
its own configuration (file devices allowed, no browsing, no web interface,
no authentication asked) and its own backend folder: links to the system's
backends beside "capture", a small script that writes every job's bytes to
OUT/job-N. The script has mode 0700, so a scheduler that runs as root runs
it as root rather than as the lp user; run as an ordinary user, the
scheduler runs everything as that user. Clients reach it through
CUPS_SERVER. The scheduler is stopped by its process id, also when a test
fails; nothing touches the machine's own print server (no cupsctl)."""

import ctypes
import grp
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time

SYSTEM_SERVER_BIN = "/usr/lib/cups"
# The scheduler and lpadmin live in sbin, which an ordinary user's PATH may lack.
SEARCH_PATH = os.environ.get("PATH", "") + ":/usr/sbin:/sbin"
START_SECONDS = 20
STOP_SECONDS = 10

CAPTURE = """#!/bin/sh
# Without arguments the scheduler asks which devices this backend offers.
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Job capture for tests"'; exit 0; }
out="${DEVICE_URI#capture:}"
cat "${6:--}" > "$out/job-$1.part" && mv "$out/job-$1.part" "$out/job-$1"
"""

CUPSD_CONF = """LogLevel info
Listen {socket}
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
"""

CUPS_FILES_CONF = """FileDevice Yes
SystemGroup {group}
ServerRoot {root}/etc
StateDir {root}/state
CacheDir {root}/cache
RequestRoot {root}/spool
TempDir {root}/tmp
ServerBin {root}/lib
DataDir /usr/share/cups
AccessLog {root}/log/access_log
ErrorLog {root}/log/error_log
PageLog {root}/log/page_log
Printcap {root}/printcap
ServerKeychain {root}/ssl
"""


PR_SET_PDEATHSIG = 1


def program(name):
    """The path of a program of the cups packages; stops the test without it."""
    path = shutil.which(name, path=SEARCH_PATH)
    if path is None:
        raise SystemExit(f"this test needs {name} (Debian cups and cups-client), which is not installed")
    return path


def _end_with_parent():
    """In the scheduler's process before it starts: it is sent SIGTERM when
    the test's process ends, however that ends."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class PrivateCups:
    def __init__(self):
        # Short, as a unix socket's path may hold about 100 bytes.
        self.root = tempfile.mkdtemp(prefix="zc", dir="/tmp")
        os.chmod(self.root, 0o755)
        self.socket = os.path.join(self.root, "s")
        self.out = os.path.join(self.root, "out")
        self.process = None
        for sub in ("etc", "state", "cache", "spool", "tmp", "log", "lib/backend", "out"):
            os.makedirs(os.path.join(self.root, sub), mode=0o755, exist_ok=True)
        os.chmod(self.out, 0o777)
        self._link_server_bin()
        with open(os.path.join(self.root, "etc", "cupsd.conf"), "w") as f:
            f.write(CUPSD_CONF.format(socket=self.socket))
        with open(os.path.join(self.root, "etc", "cups-files.conf"), "w") as f:
            f.write(CUPS_FILES_CONF.format(root=self.root, group=grp.getgrgid(os.getgid()).gr_name))
        self.env = dict(os.environ, CUPS_SERVER=self.socket)

    def _link_server_bin(self):
        lib = os.path.join(self.root, "lib")
        for entry in os.listdir(SYSTEM_SERVER_BIN):
            if entry != "backend":
                os.symlink(os.path.join(SYSTEM_SERVER_BIN, entry), os.path.join(lib, entry))
        system_backends = os.path.join(SYSTEM_SERVER_BIN, "backend")
        for entry in os.listdir(system_backends):
            os.symlink(os.path.join(system_backends, entry), os.path.join(lib, "backend", entry))
        capture = os.path.join(lib, "backend", "capture")
        with open(capture, "w") as f:
            f.write(CAPTURE)
        os.chmod(capture, 0o700)

    def log(self):
        try:
            with open(os.path.join(self.root, "log", "error_log"), errors="replace") as f:
                return f.read()[-4000:]
        except OSError:
            return ""

    def start(self):
        etc = os.path.join(self.root, "etc")
        self.process = subprocess.Popen(
            [program("cupsd"), "-f", "-c", os.path.join(etc, "cupsd.conf"), "-s", os.path.join(etc, "cups-files.conf")],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_end_with_parent)
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"cupsd ended at once ({self.process.returncode}):\n{self.log()}")
            if self.answers():
                return
            time.sleep(0.05)
        raise RuntimeError(f"cupsd did not answer within {START_SECONDS} s:\n{self.log()}")

    def answers(self):
        with socket.socket(socket.AF_UNIX) as s:
            try:
                s.connect(self.socket)
                return True
            except OSError:
                return False

    def stop(self):
        """Ends the scheduler by its process id and waits for it."""
        if self.process is None or self.process.poll() is not None:
            return
        os.kill(self.process.pid, signal.SIGTERM)
        try:
            self.process.wait(STOP_SECONDS)
        except subprocess.TimeoutExpired:
            os.kill(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def remove(self):
        self.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def run(self, *command):
        """A CUPS client command against this server; fails on an error."""
        r = subprocess.run([program(command[0]), *command[1:]], capture_output=True, text=True, env=self.env)
        if r.returncode != 0:
            raise RuntimeError(f"{' '.join(command)}: {r.stderr.strip()}\n{self.log()}")
        return r.stdout

    def add_queue(self, name):
        """A raw queue on the capture backend, enabled and accepting jobs."""
        self.run("lpadmin", "-p", name, "-v", "capture:" + self.out, "-E")

    def captured(self):
        """The job numbers that the capture backend has written, in order."""
        return sorted(int(n.split("-")[1]) for n in os.listdir(self.out) if not n.endswith(".part"))

    def wait_for_job(self, number, seconds=30):
        """The bytes of job `number` once the backend has written them."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if number in self.captured():
                with open(os.path.join(self.out, f"job-{number}"), "rb") as f:
                    return f.read()
            time.sleep(0.05)
        raise RuntimeError(f"job {number} did not arrive within {seconds} s:\n{self.log()}")
