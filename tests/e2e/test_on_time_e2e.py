"""Pages at their moment and once across stations. Two NON-STOP stations on
one program directory, each with its own pseudo-terminal modem, on one
faketime clock (the second started at the first's time): an entry, a
wake-up call and a group of two members, due while they run, reach exactly
one modem each, once; then the same with the station that pages the group
killed with SIGKILL right after the group's first member, the other
finishing the group. And one station over 5,000 records at the default
pacing: three entries due at three moments while its visible pass is far
from them each reach the modem within 60 s of program time of its moment,
read from the modem's byte log with its times."""

import datetime
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402

SPEED = 10
MODEM_FD = 9
DELAY = ",,,,,,,,,"
START = "2026-12-22 10:00:00"  # a Tuesday
ENTRY = b"ATDT5550004,,,,,,,,,33#\r\r"
WAKE_UP = b"ATDT5550002,,,,,,,,,4444#\r\r"
GROUP_ANNA = b"ATDT5550001,,,,,,,,,888#\r\r"
GROUP_CARL = b"ATDT5550003,,,,,,,,,888#\r\r"
CALLS = [ENTRY, WAKE_UP, GROUP_ANNA, GROUP_CARL]

RECORDS = [
    {"NAME": "CARL", "BEEP_PHONE": "5550003", "PDELAY": DELAY, "PAGE_TAG1": 1},
    {"NAME": "BERT", "BEEP_PHONE": "5550002", "PDELAY": DELAY, "WD2": 1, "WTUE": "10:03",
     "WAKENUMB": "4444"},
    {"NAME": "ANNA", "BEEP_PHONE": "5550001", "PDELAY": DELAY, "PAGE_TAG1": 1},
    {"NAME": "DORA", "BEEP_PHONE": "5550004", "PDELAY": DELAY, "DIALED3": 1,
     "DATE2CALL3": "20261222", "TIME2CALL3": "10:02", "SENDPHONE3": "33"},
]


def settings(pacing=1000):
    return harness.mem_file({
        "MOPORT": 1, "MOAUTOSPED": pacing,
        "MOTAG1NAM": "Night shift".ljust(25), "MOTAG1": "888".ljust(20),
        "MOTAG1D": datetime.date(2026, 12, 22), "MOTAG1T": "10:04", "MOTAG1S": 1,
    })


def files(pacing=1000):
    return {"INIT.DAT": harness.mem_file({"MOPORT": 1}), "ZULMODEM.DAT": settings(pacing)}


def count(stations, call):
    return sum(st.modem.data().count(call) for st in stations)


def into_service(st):
    st.wait_text("FAILS to respond.", timeout=60)
    st.keys("x")


def two_stations(first_setup):
    first = Station(args=["NON-STOP"], start=START, speed=SPEED, files=files(), setup=first_setup,
                    modem_fd=MODEM_FD)
    second = Station(args=["NON-STOP"], start=first.clock_now(), speed=SPEED, share=first,
                     modem_fd=MODEM_FD)
    return first, second


def test_two_stations_page_each_item_once():
    first, second = two_stations(lambda d: pager_table.write_table(d, RECORDS))
    with first, second:
        for st in (first, second):
            into_service(st)
        both = (first, second)
        first.wait_for(lambda rows: all(count(both, c) >= 1 for c in CALLS), timeout=240,
                       what="the entry, the wake-up call and the group on either modem")
        # Two more minutes of program time: nothing is paged a second time.
        first.wait_for(lambda rows: first.program_seconds(time.monotonic()) > 9 * 60,
                       timeout=120, what="10:09 of program time")
        for call in CALLS:
            assert count(both, call) == 1, (call, [st.modem.data().count(call) for st in both])
        for st in both:
            st.keys("x")
            st.wait_row(9, " Activate Service ", col=31, timeout=120)
        assert b"MOTAG1S" in first.file("ZULMODEM.DAT")
        assert first.has_file("ZULCLAIM.DBF")


def test_a_station_killed_in_a_group_page_leaves_the_rest_to_the_other():
    first, second = two_stations(lambda d: pager_table.write_table(d, RECORDS))
    with first, second:
        for st in (first, second):
            into_service(st)
        both = (first, second)
        first.wait_for(lambda rows: count(both, GROUP_ANNA) >= 1, timeout=240,
                       what="the group's first member on either modem")
        pager = first if GROUP_ANNA in first.modem.data() else second
        survivor = second if pager is first else first
        pager.kill_program()
        # The claim is taken over once it is five minutes old.
        survivor.wait_for(lambda rows: GROUP_CARL in survivor.modem.data(), timeout=180,
                          what="the group's second member from the other station")
        survivor.wait_for(lambda rows: survivor.program_seconds(time.monotonic()) > 13 * 60,
                          timeout=120, what="10:13 of program time")
        assert count(both, GROUP_CARL) == 1
        assert 1 <= count(both, GROUP_ANNA) <= 2, "the member in flight at most twice"
        assert count(both, ENTRY) == 1 and count(both, WAKE_UP) == 1
        survivor.keys("x")
        survivor.wait_row(9, " Activate Service ", col=31, timeout=120)


MANY = 5000
DUE = {1500: "10:02", 3000: "10:04", 4999: "10:06"}  # record number: moment


def many_records():
    records = []
    for n in range(1, MANY + 1):
        r = {"NAME": f"P{n:04d}", "BEEP_PHONE": f"55{n:05d}", "PDELAY": DELAY}
        if n in DUE:
            r.update({"DIALED1": 1, "DATE2CALL1": "20261222", "TIME2CALL1": DUE[n], "SENDPHONE1": "7"})
        records.append(r)
    return records


def test_three_entries_of_a_long_pass_go_out_at_their_moments():
    with Station(args=["NON-STOP"], start=START, speed=SPEED, files=files(),
                 setup=lambda d: pager_table.write_table(d, many_records())) as st:
        into_service(st)
        calls = {n: f"ATDT55{n:05d},,,,,,,,,7#\r\r".encode() for n in DUE}
        st.wait_for(lambda rows: all(c in st.modem.data() for c in calls.values()), timeout=180,
                    what="the three entries' calls")
        rows = st.screen()
        assert any("Record entry" in r for r in rows)
        for n, moment in DUE.items():
            sent = arrival(st, calls[n])
            due = int(moment[:2]) * 3600 + int(moment[3:]) * 60 - 10 * 3600
            assert due <= sent < due + 60, (n, moment, sent - due)
            assert st.modem.data().count(calls[n]) == 1
        st.keys("x")
        st.wait_row(9, " Activate Service ", col=31, timeout=120)


def arrival(st, pattern):
    """Program seconds since the start at which the pattern's first byte
    reached the modem."""
    offset, at = st.modem.data().index(pattern), 0
    for when, chunk in st.modem.received:
        if at + len(chunk) > offset:
            return st.program_seconds(when)
        at += len(chunk)
    raise AssertionError("not received")


if __name__ == "__main__":
    harness.run([test_two_stations_page_each_item_once,
                 test_a_station_killed_in_a_group_page_leaves_the_rest_to_the_other,
                 test_three_entries_of_a_long_pass_go_out_at_their_moments])
