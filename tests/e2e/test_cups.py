"""The CUPS back end against a private print server (private_cups.py): a
report printed as PDF arrives whole (its text read back by pdftotext), one
printed raw arrives byte for byte, a job without a character is not sent;
the readiness check says "ready" for a working queue and gives its reason
for a stopped queue, a queue that rejects jobs, an unknown queue and a
stopped server. A server that hangs up in the middle of a job's document
gives an error, not the end of the program."""

import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "platform", "print"))
import harness  # noqa: E402
from pdf_reading import PAGES, REPORT, crlf, fixed_text, page_text, require_tools  # noqa: E402
from private_cups import PrivateCups, program  # noqa: E402

TOOL = os.path.join(harness.BUILD_DIR, "tests", "print_tool")
QUEUE = "capture"
server = None  # the private server of this run, made in main


def tool(*args):
    return subprocess.run([TOOL, *args], capture_output=True, text=True, env=server.env)


def status(queue=QUEUE):
    r = tool("status", queue)
    assert r.returncode == 0, r.stderr
    return r.stdout.strip()


def print_job(job, mode):
    """Prints the bytes to the queue; gives the tool's result."""
    with tempfile.NamedTemporaryFile(dir=server.root, delete=False) as f:
        f.write(job)
    try:
        return tool("cups", QUEUE, mode, f.name)
    finally:
        os.unlink(f.name)


def print_and_capture(job, mode):
    before = server.captured()
    r = print_job(job, mode)
    assert r.returncode == 0, r.stderr
    return server.wait_for_job((before[-1] if before else 0) + 1)


def test_a_working_queue_is_ready():
    assert status() == "ready"


def test_a_report_as_pdf_arrives_whole():
    pdf_bytes = print_and_capture(REPORT, "pdf")
    assert pdf_bytes.startswith(b"%PDF-") and b"%%EOF" in pdf_bytes[-64:]
    pdf = os.path.join(server.root, "arrived.pdf")
    with open(pdf, "wb") as f:
        f.write(pdf_bytes)
    for number, expected in enumerate(PAGES, 1):
        assert page_text(pdf, number) == expected, (number, page_text(pdf, number))
    assert fixed_text(pdf) == [[" ".join(line.split()) for line in page.values()] for page in PAGES]


def test_raw_bytes_arrive_as_they_were_sent():
    job = REPORT + bytes(range(256)) + b"\f\r"
    assert print_and_capture(job, "raw") == job


def test_a_job_without_a_character_is_not_sent():
    before = server.captured()
    for job, mode in ((b"\r\n\r\n\f\r", "pdf"), (b"", "raw")):
        r = print_job(job, mode)
        assert r.returncode == 0, r.stderr
    # The next job takes the next number: the empty ones were never made.
    print_and_capture(crlf("AFTER"), "raw")
    assert server.captured() == before + [before[-1] + 1]


def test_a_stopped_queue_and_a_rejecting_queue_say_why():
    server.run("cupsdisable", QUEUE)
    try:
        assert status() == "Printer queue stopped"
    finally:
        server.run("cupsenable", QUEUE)
    server.run("cupsreject", QUEUE)
    try:
        assert status() == "Printer queue not accepting jobs"
        r = print_job(REPORT, "raw")
        assert r.returncode != 0 and "not accepting jobs" in r.stderr, r.stderr
    finally:
        server.run("cupsaccept", QUEUE)
    assert status() == "ready"


def test_a_queue_that_does_not_exist():
    for name in ("nosuchqueue", "bad/name", "two words", "x" * 128):
        assert status(name) == "Printer queue not found", name


def test_a_stopped_server_is_not_reachable():
    server.stop()
    assert status() == "Print server not reachable"
    r = print_job(REPORT, "pdf")
    assert r.returncode != 0 and "not reachable" in r.stderr, r.stderr


def ipp_attribute(tag, name, value):
    return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(value)) + value


class HangingUpServer:
    """An IPP server on a unix socket that says yes to every request (a
    ready queue "q", job 7) and hangs up as soon as a document comes."""

    def __init__(self, path):
        self.path = path
        self.listener = socket.socket(socket.AF_UNIX)
        self.listener.bind(path)
        self.listener.listen(4)
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._answer, args=(conn,), daemon=True).start()

    @staticmethod
    def _answer(conn):
        with conn:
            data = b""
            while True:
                while b"\r\n\r\n" not in data:
                    more = conn.recv(65536)
                    if not more:
                        return
                    data += more
                head, _, data = data.partition(b"\r\n\r\n")
                if b"chunked" in head.lower():  # the document: hang up
                    return
                length = int(re.search(rb"(?i)content-length: *(\d+)", head)[1])
                while len(data) < length:
                    more = conn.recv(65536)
                    if not more:
                        return
                    data += more
                request_id = struct.unpack(">I", data[4:8])[0]
                data = data[length:]
                body = (struct.pack(">BBHI", 2, 0, 0, request_id) +
                        b"\x01" + ipp_attribute(0x47, b"attributes-charset", b"utf-8") +
                        ipp_attribute(0x48, b"attributes-natural-language", b"en") +
                        b"\x04" + ipp_attribute(0x42, b"printer-name", b"q") +
                        ipp_attribute(0x45, b"printer-uri-supported", b"ipp://localhost/printers/q") +
                        ipp_attribute(0x23, b"printer-state", struct.pack(">i", 3)) +
                        ipp_attribute(0x22, b"printer-is-accepting-jobs", b"\x01") +
                        b"\x02" + ipp_attribute(0x21, b"job-id", struct.pack(">i", 7)) + b"\x03")
                conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                             b"Content-Length: %d\r\n\r\n" % len(body) + body)

    def close(self):
        self.listener.close()


def test_a_server_that_hangs_up_mid_job_gives_an_error():
    path = os.path.join(server.root, "h")
    fake = HangingUpServer(path)
    job = os.path.join(server.root, "big.bin")
    with open(job, "wb") as f:
        f.write(os.urandom(8 * 1024 * 1024))
    try:
        r = subprocess.run([TOOL, "cups", "q", "raw", job], capture_output=True, text=True, timeout=120,
                           env=dict(server.env, CUPS_SERVER=path))
    finally:
        fake.close()
        os.unlink(job)
    assert r.returncode == 1 and "did not take the job" in r.stderr, (r.returncode, r.stderr)


def main():
    global server
    require_tools()
    for name in ("cupsd", "lpadmin", "cupsdisable", "cupsenable", "cupsreject", "cupsaccept"):
        program(name)
    server = PrivateCups()
    try:
        server.start()
        server.add_queue(QUEUE)
        harness.run([test_a_working_queue_is_ready, test_a_report_as_pdf_arrives_whole,
                     test_raw_bytes_arrive_as_they_were_sent, test_a_job_without_a_character_is_not_sent,
                     test_a_stopped_queue_and_a_rejecting_queue_say_why, test_a_queue_that_does_not_exist,
                     test_a_stopped_server_is_not_reachable,
                     test_a_server_that_hangs_up_mid_job_gives_an_error])
    finally:
        server.remove()


if __name__ == "__main__":
    main()
