"""More lines, more stations: 1, 2, 4 and 8 NON-STOP stations, each with
its own pseudo-terminal modem, on one program directory under one faketime
clock, drain the bare numbers that 8 SNPP clients page through the real
zulsnppd. Every page is dialed exactly once over all the modems (its dial
command counted on each), none is lost (every queue row done), and the
program time to drain is printed for each number of stations.

All clients come from 127.0.0.1, so the gateway's ZULSNPP.CFG here raises
MAXPERADDR and MAXRATE above their defaults (the limit tests keep them).
PAGES (default 40, to stay short in the suite) sets the number of pages;
PAGES=400 gives the figure in the README."""

import contextlib
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402
from test_snpp_e2e import Gateway, rows  # noqa: E402

SPEED = 50
MODEM_FD = 9
CLIENTS = 8
PAGES = int(os.environ.get("PAGES", "40"))
STATIONS = [int(n) for n in os.environ.get("STATIONS", "1 2 4 8").split()]
RECORDS = [{"NAME": "Ann Example", "BEEP_PHONE": "5551212", "PDELAY": ",,,"}]
FILES = {"INIT.DAT": harness.mem_file({"MOPORT": 1}),
         "ZULMODEM.DAT": harness.mem_file({"MOPORT": 1, "MOAUTOSPED": 1000}),
         "ZULSNPP.CFG": b"LISTEN=127.0.0.1:0\nADHOC=yes\n"
                        b"# every client is 127.0.0.1: more at once, and more a minute, than the defaults\n"
                        b"MAXPERADDR=8\nMAXRATE=100000\n"}


def number(i):
    return f"555{i:04d}"


def client(port, pages, replies):
    import socket
    with socket.create_connection(("127.0.0.1", port), timeout=60) as s:
        f = s.makefile("rwb")
        got = [f.readline().decode().rstrip("\r\n")]
        for i in pages:
            for line in (f"PAGE {number(i)}", f"MESS {i + 1}", "SEND"):
                f.write(line.encode() + b"\r\n")
                f.flush()
                got.append(f.readline().decode().rstrip("\r\n"))
        f.write(b"QUIT\r\n")
        f.flush()
        got.append(f.readline().decode().rstrip("\r\n"))
    replies.extend(got)


def dials_of(modems, i):
    return sum(m.data().count(f"ATDT{number(i)},".encode()) for m in modems)


def drain(n):
    """The program seconds n stations take to dial PAGES queued pages."""
    with contextlib.ExitStack() as stack:
        first = stack.enter_context(Station(args=["NON-STOP"], speed=SPEED, files=FILES, modem_fd=MODEM_FD,
                                            setup=lambda d: pager_table.write_table(d, RECORDS)))
        stations = [first] + [stack.enter_context(Station(args=["NON-STOP"], speed=SPEED, share=first,
                                                          modem_fd=MODEM_FD, start=first.clock_now()))
                              for _ in range(n - 1)]
        for st in stations:
            st.wait_text("FAILS to respond.", timeout=60)
            st.keys("x")
        for st in stations:
            st.wait_row(24, "Checking 9 entries", col=0, timeout=120)
        gateway = Gateway(first)
        try:
            replies = []
            began = time.monotonic()
            threads = [threading.Thread(target=client, args=(gateway.port, range(c, PAGES, CLIENTS), replies))
                       for c in range(CLIENTS)]
            for t in threads:
                t.start()
            for t in threads:
                t.join(timeout=120)
            assert replies.count("250 Message Queued for Delivery") == PAGES, \
                [r for r in replies if not r.startswith(("2",))]
            modems = [st.modem for st in stations]
            first.wait_for(lambda _: all(dials_of(modems, i) >= 1 for i in range(PAGES)),
                           timeout=PAGES * 21 / SPEED * 3 + 60, what="every page dialed")
            # The last call ends with its hang-up: the modems fall quiet.
            while time.monotonic() - max(m.received[-1][0] for m in modems if m.received) < 2:
                time.sleep(0.2)
            ended = max(m.received[-1][0] for m in modems if m.received)
        finally:
            assert gateway.stop() == 0, gateway.text()
        for i in range(PAGES):
            assert dials_of(modems, i) == 1, (number(i), [m.data().count(number(i).encode()) for m in modems])
        queue = rows(os.path.join(first.dir, "ZULQUEUE.DBF"))
        assert len(queue) == PAGES and all(r["STATE"] == 0 for r in queue), queue
        assert {r["BEEP_PHONE"].strip() for r in queue} == {number(i) for i in range(PAGES)}
        if n > 1:
            assert all(b"ATDT555" in m.data() for m in modems), "every station took part"
        for st in stations:
            st.keys("x")
        for st in stations:
            st.wait_row(9, " Activate Service ", col=31, timeout=120)
        return (ended - began) * SPEED


def test_more_stations_drain_the_queue_sooner_and_dial_each_page_once():
    times = {n: drain(n) for n in STATIONS}
    one = times[STATIONS[0]] * STATIONS[0]
    for n, t in times.items():
        print(f"{PAGES} pages, {n} station(s): {t:.0f} s of program time "
              f"({t / (one / n):.2f} x one station's time / {n})")


if __name__ == "__main__":
    harness.run([test_more_stations_drain_the_queue_sooner_and_dial_each_page_once])
