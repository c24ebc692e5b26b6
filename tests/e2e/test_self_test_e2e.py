"""The daily self-test page from an unattended start: NON-STOP at 06:58
under faketime with the test switched on for 07:00. The service pages the
house pager at 07:00 (the bytes on the pseudo-terminal modem, with the
nine-position delay wait before the hang-up), writes the result into
ZULMODEM.DAT, and the main menu shown after a key says what waits: a
wake-up call missed on Monday, flagged by the house policy at the start,
and no failed test.

And a dead line: with the modem's answers read and one retry a minute
after, a modem that answers BUSY gets the test at 07:00 and its retry, and
the main menu shows the FAILED line; " Send test now " in Station Options
(" Self-test page "), the modem answering nothing but the hang-up's OK,
makes a test that went out, and the next main menu has no line."""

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


def mem_listing(st):
    return subprocess.run([os.path.join(CHECKERS, "mem_check"), os.path.join(st.dir, "ZULMODEM.DAT")],
                          capture_output=True, text=True, check=True).stdout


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

        listing = mem_listing(st)
        assert "MOHBLAST D 2026-12-22\n" in listing, listing
        assert "MOHBRES C SENT" in listing, listing
        st.keys("T")
        assert st.wait_exit(timeout=60) == 0


QUIET = {"NAME": "ANNA", "BEEP_PHONE": "5550001", "PDELAY": ",,"}  # nothing due
BUSY_SETTINGS = harness.mem_file({
    "MOPORT": 1, "MOAUTOSPED": 0, "MOANSWERS": 1, "MORETRIES": 1, "MORETRYGAP": 1,
    "MOHBON": 1, "MOHBTIME": "07:00", "MOHBPAGER": "5550100".ljust(22),
    "MOHBDELAY": ",,,,,,   ", "MOHBSECS": "12", "MOHBNUMB": "4444".ljust(20),
    "MOHBLAST": datetime.date(2026, 12, 21), "MOHBLTIME": "07:00:03",
    "MOHBRES": "SENT".ljust(12), "MOHBSTAT": "desk2/pts/1".ljust(20),
})


def modem_answers(modem, dial_reply):
    """`dial_reply` to every dial command (b"" for none) and OK to the rest."""
    with modem._lock:
        modem.rules[:] = [(b"ATDT", dial_reply, 0.3), (b"", b"\r\nOK\r\n", 0.05)]


def test_a_busy_line_fails_the_test_and_a_test_sent_by_hand_clears_the_line():
    with Station(args=["NON-STOP"], start=START, speed=SPEED,
                 setup=lambda d: pager_table.write_table(d, [QUIET]),
                 files={"INIT.DAT": harness.mem_file({"MOPORT": 1}),
                        "ZULMODEM.DAT": BUSY_SETTINGS}) as st:
        modem_answers(st.modem, b"\r\nBUSY\r\n")
        st.wait_text("FAILS to respond.", timeout=60)
        st.keys("x")
        st.wait_for(lambda rows: st.modem.data().count(b"ATDT5550100") == 2
                    and "MOHBRES C BUSY" in mem_listing(st),
                    timeout=240, what="the test at 07:00, its retry and the result BUSY")
        first, offset = arrival(st, SELF_TEST)
        retried, _ = arrival(st, SELF_TEST, offset + 1)
        assert 120 <= first <= 150, first
        assert 30 <= retried - first <= 150, (first, retried)  # at the minute after the call ended

        st.keys("x")
        rows = st.wait_row(19, "Self-test page FAILED 12/22/2026 07:0", col=12, timeout=60)
        assert rows[19][12:68].rstrip().endswith(": BUSY"), rows[19]
        assert rows[9][31:49] == " Activate Service ", rows

        modem_answers(st.modem, b"")
        before = len(st.modem.data())
        st.keys("M-e")
        st.wait_row(12, " Self-test page ", col=30)
        st.keys("S")
        st.wait_row(1, "DAILY SELF-TEST PAGE", col=1)
        st.wait_row(12, "Last test: 12/22/2026 07:0", col=1)
        st.keys("Enter")  # the test stays on
        st.wait_row(5, "Time of the test (HH:MM):  07:00", col=1)
        st.keys("Enter", "Enter")  # the time and the house pager as they are
        st.wait_row(8, "Send what?:", col=1)
        st.keys("Enter")  # A Number: the one stored
        st.wait_row(8, "Number to send:", col=1)
        st.keys("Enter")
        st.wait_text("Pager Delays")
        st.keys("Enter")
        st.wait_row(24, "Self-test page saved", col=0)
        st.keys("x")
        st.wait_row(15, " Send test now ", col=1)
        st.keys("Enter")
        rows = st.wait_row(24, "Self-test page: DIALED", col=0, timeout=120)
        assert "12/22/2026" in rows[12] and rows[12].rstrip().endswith("DIALED"), rows[12]
        sent = st.modem.data()[before:]
        assert sent.count(b"ATDT5550100") == 1, sent
        assert sent.rstrip(b"\r").endswith(b"ATH0"), sent
        st.keys("x")
        st.keys("D")
        st.wait_row(12, " Self-test page ", col=30)
        st.keys("Escape")  # back to the main menu as it stood under Station Options
        st.wait_row(19, "Self-test page FAILED", col=12, timeout=30)
        assert "MOHBRES C DIALED" in mem_listing(st)
        # The next pass of the main menu: through the service and back.
        st.keys("A")
        st.wait_text("Current Date  :", timeout=60)
        st.keys("x")
        rows = st.wait_row(9, " Activate Service ", col=31, timeout=60)
        assert rows[18:22] == [rows[17]] * 4, rows  # no box: the background as under the menu
        assert st.modem.data()[before:].count(b"ATDT5550100") == 1, "no test from the service"
        st.keys("T")
        assert st.wait_exit(timeout=60) == 0


if __name__ == "__main__":
    harness.run([test_the_self_test_page_at_7_from_a_non_stop_service,
                 test_a_busy_line_fails_the_test_and_a_test_sent_by_hand_clears_the_line])
