"""Paging over the network, tried as a new user would: a program directory
with the record "Ann Example" (pager 5551212, delay ",,,"), the real
zulsnppd listening on 127.0.0.1 port 0, and a NON-STOP station in tmux with
the pseudo-terminal modem, both under one faketime clock. A Python socket
client pages Ann by name; the modem receives the dial, the entry is
disarmed (read by python3-dbfread), the queue row is done, and the gateway
ends with status 0 on SIGTERM. A second run with ADHOC=yes pages a bare
number."""

import os
import re
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402

SPEED = 10
START = "2026-12-22 10:00:00"
GATEWAY = os.path.join(harness.BUILD_DIR, "bin", "zulsnppd")
RECORDS = [{"NAME": "Ann Example", "BEEP_PHONE": "5551212", "PDELAY": ",,,"}]
FILES = {"INIT.DAT": harness.mem_file({"MOPORT": 1}),
         "ZULMODEM.DAT": harness.mem_file({"MOPORT": 1, "MOAUTOSPED": 1000})}


class Gateway:
    """The real zulsnppd in the station's directory on the station's clock."""

    def __init__(self, station):
        self.log_path = os.path.join(station.dir, "zulsnppd.log")
        env = dict(os.environ, LD_PRELOAD=harness.faketime_library(),
                   FAKETIME=f"@{station.clock_now()} x{station.speed}")
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen([GATEWAY, "--dir", station.dir], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.log, env=env)
        deadline = time.monotonic() + 20
        self.port = None
        while self.port is None and time.monotonic() < deadline:
            m = re.search(r"zulsnppd: listening on 127\.0\.0\.1:(\d+)", self.text())
            if m:
                self.port = int(m.group(1))
            else:
                assert self.process.poll() is None, self.text()
                time.sleep(0.05)
        assert self.port, self.text()

    def text(self):
        with open(self.log_path) as f:
            return f.read()

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(timeout=20)
        self.log.close()
        return status


def converse(port, lines):
    """The greeting and one reply line for each line sent."""
    with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
        f = s.makefile("rwb")
        replies = [f.readline().decode().rstrip("\r\n")]
        for line in lines:
            f.write(line.encode() + b"\r\n")
            f.flush()
            replies.append(f.readline().decode().rstrip("\r\n"))
        return replies


def rows(path):
    import dbfread
    return list(dbfread.DBF(path, load=True).records)


def page_through(config, lines, dial, check):
    station = Station(args=["NON-STOP"], start=START, speed=SPEED, files=dict(FILES, **{"ZULSNPP.CFG": config.encode()}),
                      setup=lambda d: pager_table.write_table(d, RECORDS))
    with station:
        station.wait_text("FAILS to respond.", timeout=60)
        station.keys("x")
        gateway = Gateway(station)
        try:
            replies = converse(gateway.port, lines)
            assert replies[0] == "220 Zulpage SNPP Gateway Ready", replies
            assert replies[1:] == ["250 Pager ID Accepted", "250 Message OK",
                                   "250 Message Queued for Delivery", "221 OK, Goodbye"], replies
            station.wait_for(lambda screen: dial in station.modem.data(), timeout=120,
                             what=f"the dial {dial!r} on the modem")
        finally:
            status = gateway.stop()
        assert status == 0, gateway.text()
        log = gateway.text()
        assert "127.0.0.1: connected" in log and "queued" in log, log
        assert all(32 <= ord(c) < 127 for c in log.replace("\n", "")), log
        queue = os.path.join(station.dir, "ZULQUEUE.DBF")
        station.wait_for(lambda screen: [r["STATE"] for r in rows(queue)] == [0], timeout=60,
                         what="the queue row done")
        row = rows(queue)[0]
        assert row["STATION"].strip(), row
        station.keys("x")
        station.wait_row(9, " Activate Service ", col=31, timeout=120)
        check(station, row)


def test_a_page_by_name_reaches_the_modem_and_disarms_the_entry():
    page_through("LISTEN=127.0.0.1:0\n", ["PAGE Ann_Example", "MESS 555-7777", "SEND", "QUIT"],
                 b"ATDT5551212,,,      5557777#\r\r", entry_disarmed)


def entry_disarmed(station, row):
    assert row["KIND"] == "ENTRY" and row["RECNO"] == 1 and row["SENDPHONE"] == "5557777", row
    ann = rows(os.path.join(station.dir, "ZULPAGER.NGA"))[0]
    assert ann["DIALED1"] == 0 and ann["SENDPHONE1"] == "5557777", ann
    assert ann["SENDNAME1"] == "SNPP 127.0.0.1", ann
    check = subprocess.run([os.path.join(harness.BUILD_DIR, "tests", "ntx_check"),
                            os.path.join(station.dir, "ZULPAGER.SRT"), os.path.join(station.dir, "ZULPAGER.NGA")],
                           capture_output=True, text=True, timeout=60)
    assert check.returncode == 0, check.stdout + check.stderr


def number_row(station, row):
    assert row["KIND"] == "NUMBER" and row["BEEP_PHONE"] == "5550000", row


def test_a_bare_number_with_adhoc():
    page_through("LISTEN=127.0.0.1:0\nADHOC=yes\n", ["PAGE 555-0000", "MESS 1", "SEND", "QUIT"],
                 b"ATDT5550000,,,,,,   1#\r\r", number_row)


if __name__ == "__main__":
    harness.run([test_a_page_by_name_reaches_the_modem_and_disarms_the_entry, test_a_bare_number_with_adhoc])
