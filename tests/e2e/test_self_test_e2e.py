"""The daily self-test page from an unattended start: NON-STOP at 06:58
under faketime with the test switched on for 07:00. The service pages the
house pager at 07:00 (the bytes on the pseudo-terminal modem, with the
nine-position delay wait before the hang-up), writes the result into
ZULMODEM.DAT, and the main menu shown after a key says what waits: a
wake-up call missed on Monday, flagged by the house policy at the start,
and no failed test."""

import datetime
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402

SPEED = 10
CHECKERS = os.path.join(harness.BUILD_DIR, "tests")
START = "2026-12-22 06:58:00"  # a Tuesday
INIT = (b"+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3\r\r+++~~~ATM1L2\r\r"
        b"+++~~~ATS11:=80\r\r+++~~~ATS7:=5\r\r")
HANG_UP = b"~~~+++~~~ATH0\r\r"
SELF_TEST = b"ATDT5550100,,,,,,   4444#\r\r"

RECORDS = [  # Monday's wake-up call at 05:00 passed while no service ran
    {"NAME": "ANNA", "BEEP_PHONE": "5550001", "PDELAY": ",,", "WD1": 1, "WMON": "05:00",
     "WAKENUMB": "4444"},
]

SETTINGS = harness.mem_file({
    "MOPORT": 1, "MOAUTOSPED": 0, "MOMISSWAK": 3,
    "MOHBON": 1, "MOHBTIME": "07:00", "MOHBPAGER": "5550100".ljust(22),
    "MOHBDELAY": ",,,,,,   ", "MOHBSECS": "12", "MOHBNUMB": "4444".ljust(20),
    "MOHBLAST": datetime.date(2026, 12, 21), "MOHBLTIME": "07:00:03",
    "MOHBRES": "SENT".ljust(12), "MOHBSTAT": "desk2/pts/1".ljust(20),
})


def arrival(st, pattern, start=0):
    """Program seconds since the start of the pattern's first byte, and its offset."""
    at = 0
    offset = st.modem.data().index(pattern, start)
    for when, chunk in st.modem.received:
        if at + len(chunk) > offset:
            return st.program_seconds(when), offset
        at += len(chunk)
    raise AssertionError("not received")


def test_the_self_test_page_at_7_from_a_non_stop_service():
    with Station(args=["NON-STOP"], start=START, speed=SPEED,
                 setup=lambda d: pager_table.write_table(d, RECORDS),
                 files={"INIT.DAT": harness.mem_file({"MOPORT": 1}),
                        "ZULMODEM.DAT": SETTINGS}) as st:
        st.wait_text("FAILS to respond.", timeout=60)
        st.wait_text("Current Date  :", timeout=120)
        expected = INIT + SELF_TEST + HANG_UP
        st.wait_for(lambda rows: st.modem.data() == expected, timeout=180,
                    what="the self-test page and its hang-up")
        dialed, offset = arrival(st, SELF_TEST)
        assert 120 <= dialed <= 150, dialed  # 07:00, not before
        hung_up, _ = arrival(st, HANG_UP, offset)
        # Two seconds a delay position, and the hang-up as the service's calls have it.
        assert abs(hung_up - dialed - 21) <= 1, hung_up - dialed

        st.keys("x")
        rows = st.wait_row(19, "Missed pages wait for a decision: 1 (Alt-E)", col=12, timeout=60)
        assert "FAILED" not in rows[19] + rows[20], rows
        assert "overdue" not in rows[19] + rows[20], rows
        assert rows[9][31:49] == " Activate Service ", rows

        listing = subprocess.run([os.path.join(CHECKERS, "mem_check"),
                                  os.path.join(st.dir, "ZULMODEM.DAT")],
                                 capture_output=True, text=True, check=True).stdout
        assert "MOHBLAST D 2026-12-22\n" in listing, listing
        assert "MOHBRES C SENT" in listing, listing
        st.keys("T")
        assert st.wait_exit(timeout=60) == 0


if __name__ == "__main__":
    harness.run([test_the_self_test_page_at_7_from_a_non_stop_service])
