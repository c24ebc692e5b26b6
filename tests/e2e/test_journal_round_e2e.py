"""The dial journal's round as a new user takes it, in a real terminal
under faketime: from the main menu, Alt-E and " Answers from modem " switch
the modem's answers on (Yes, the retries and the gap left at 2 and 2); the
pseudo-terminal modem answers BUSY to every dial command and OK to
everything else; Activate Service pages the entry that falls due and dials
it twice more, about two minutes apart; Alt-J then shows the three rows,
newest first, with R 2, 1 and 0 and "Next try" in the details of the first
two dials; P prints the report to LPT1, which DEVICES.CFG maps to a file,
and the file holds the three rows under "ZULMARK DIAL JOURNAL"."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from browse_steps import to_menu  # noqa: E402
from harness import Station  # noqa: E402

SPEED = 10
START = "2026-12-22 10:00:00"
CALL = b"ATDT5550004,,,      33#\r\r"  # the delay field is nine wide
RECORDS = [
    {"NAME": "DORA", "BEEP_PHONE": "5550004", "PDELAY": ",,,", "DIALED3": 1,
     "DATE2CALL3": "20261222", "TIME2CALL3": "10:03", "SENDPHONE3": "33"},
]


def journal_results(st):
    """RESULT of each journal row, blanks trimmed; [] while there is no
    journal or it is being written."""
    try:
        data = st.file("ZULJOURN.DBF")
        count, header_length, record_length = struct.unpack_from("<IHH", data, 4)
    except (OSError, struct.error):
        return []
    layout = {name: (offset, width) for name, _, offset, width in pager_table.fields(data)}
    offset, width = layout["RESULT"]
    out = []
    for n in range(count):
        at = header_length + n * record_length + offset
        out.append(data[at:at + width].decode("cp437").strip())
    return out


def switch_answers_on(st):
    st.keys("M-e")
    st.wait_row(7, "Station Options", col=33)
    st.keys("A")
    st.wait_row(3, "Read the modem's answers after each dial:", col=1)
    st.keys("Y")
    st.wait_row(6, "Retries when busy or no dial tone (0-5):  2", col=1)
    st.keys("Enter", "Enter", "Enter")
    st.wait_row(24, "Answers from modem saved", col=0)
    st.wait_row(7, "Station Options", col=33)
    st.keys("Escape")
    st.wait_row(9, " Activate Service ", col=31)


def printed(st):
    return st.file("printer.out") if st.has_file("printer.out") else b""


def test_answers_on_a_busy_entry_retried_shown_and_printed():
    files = {"INIT.DAT": harness.mem_file({"MOPORT": 1})}
    with Station(start=START, speed=SPEED, files=files,
                 setup=lambda d: pager_table.write_table(d, RECORDS)) as st:
        st.modem.answer(b"ATDT", b"\r\nBUSY\r\n", 0.3)
        st.modem.answer(b"", b"\r\nOK\r\n", 0.05)
        to_menu(st)
        switch_answers_on(st)

        st.keys("Enter")  # Activate Service
        st.wait_for(lambda rows: journal_results(st) == ["BUSY"] * 3, timeout=150,
                    what="the entry's call and its two retries, each with its result")
        assert st.modem.data().count(CALL) == 3
        st.keys("x")
        st.wait_row(9, " Activate Service ", col=31, timeout=60)

        st.keys("M-j")
        st.wait_row(2, "Dial Journal", col=33)
        rows = st.wait_row(7, " 12/22/2026 10:0", col=0)
        for row, retry in ((5, "2"), (6, "1"), (7, "0")):
            assert rows[row][21:34] == "ENTRY    DORA", rows[row]
            assert rows[row][67:78].strip() == "BUSY" and rows[row][79] == retry, rows[row]
        assert not rows[8].strip(), rows[8]
        assert "Next try" not in rows[23], "the last retry plans none"
        for _ in range(2):
            st.keys("Down")
            rows = st.wait_for(lambda r: "Next try: 12/22/2026 10:" in r[23], what="Next try")
        st.wait_row(21, " Dial command: " + CALL.decode().rstrip("\r"))

        st.keys("p")
        st.wait_row(24, "From date: 11/22/2026  To date: 12/22/2026")
        st.keys("Enter", "Enter")
        st.wait_text(" Failures only ")
        st.keys("Enter")  # All dials
        st.wait_text("Printer is ON-LINE and READY")
        st.keys("Enter")
        st.wait_for(lambda rows: printed(st).endswith(b"\f\r"), what="the report's eject")
        report = printed(st).decode("cp437")
        heading = report.index("ZULMARK DIAL JOURNAL")
        lines = [line for line in report.split("\r\n") if "ENTRY    DORA" in line]
        assert len(lines) == 3 and report.index(lines[0]) > heading, report
        assert [line.split()[-1] for line in lines] == ["0", "1", "2"], lines
        assert all(" BUSY " in line for line in lines), lines

        st.wait_row(2, "Dial Journal", col=33)
        st.keys("Escape")
        st.wait_row(9, " Activate Service ", col=31)
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0


if __name__ == "__main__":
    harness.run([test_answers_on_a_busy_entry_retried_shown_and_printed])
