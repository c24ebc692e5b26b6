"""The dial journal in a real terminal: Alt-J from the main menu shows the
rows of a journal the test wrote (newest first, the highlighted row's
details, the failures only), and P prints the report through ZULJOURN.FRM
to LPT1 mapped to a file (printer.out in the program directory)."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from browse_steps import to_menu  # noqa: E402

FIELDS = [("DIALDATE", "D", 8), ("DIALTIME", "C", 8), ("STATION", "C", 20), ("KIND", "C", 8),
          ("NAME", "C", 40), ("ENTRY", "N", 2), ("BEEP_PHONE", "C", 22), ("DIALCMD", "C", 100),
          ("RESULT", "C", 12), ("RETRY", "N", 1), ("ANSWER", "C", 40), ("NEXTDATE", "D", 8),
          ("NEXTTIME", "C", 5), ("NOTE", "C", 30)]

ROWS = [
    {"DIALDATE": "20261222", "DIALTIME": "09:10:00", "STATION": "desk2/pts/1", "KIND": "PAGE",
     "NAME": "ADAMS", "ENTRY": 1, "BEEP_PHONE": "5551212", "DIALCMD": "ATDT5551212,,,,123#",
     "RESULT": "SENT", "RETRY": 0},
    {"DIALDATE": "20261222", "DIALTIME": "09:20:00", "STATION": "desk1/pts/3", "KIND": "ENTRY",
     "NAME": "BAKER", "ENTRY": 2, "BEEP_PHONE": "5550100", "DIALCMD": "ATDT5550100,,,,456#",
     "RESULT": "BUSY", "RETRY": 0, "ANSWER": "BUSY|", "NEXTDATE": "20261222", "NEXTTIME": "09:22",
     "NOTE": "call 1 of 3"},
]


def write_journal(directory):
    """ZULJOURN.DBF with ROWS, byte by byte from the published layout."""
    header_length = 32 + 32 * len(FIELDS) + 2
    record_length = 1 + sum(w for _, _, w in FIELDS)
    head = bytearray(32)
    head[0] = 0x03
    head[1:4] = bytes((126, 12, 22))
    struct.pack_into("<IHH", head, 4, len(ROWS), header_length, record_length)
    head[29] = 0x01
    layout, offset = [], 1
    for name, kind, width in FIELDS:
        d = bytearray(32)
        d[0:len(name)] = name.encode("ascii")
        d[11] = ord(kind)
        d[16] = width
        head += d
        layout.append((name, kind, offset, width))
        offset += width
    head += b"\x0d\x00"
    body = b"".join(pager_table.record(layout, record_length, r) for r in ROWS)
    with open(os.path.join(directory, "ZULJOURN.DBF"), "wb") as f:
        f.write(bytes(head) + body + b"\x1a")


def printed(st):
    return st.file("printer.out") if st.has_file("printer.out") else b""


def test_journal_screen_and_report():
    files = {"INIT.DAT": harness.mem_file({"MOPORT": 1})}
    with harness.Station(files=files, setup=write_journal) as st:
        to_menu(st)
        st.keys("M-j")
        st.wait_row(2, "Dial Journal", col=33)
        st.wait_row(4, " Date       Time     Kind     Name")
        st.wait_row(5, " 12/22/2026 09:20:00 ENTRY    BAKER")
        st.wait_row(6, " 12/22/2026 09:10:00 PAGE     ADAMS")
        st.wait_row(21, " Dial command: ATDT5550100,,,,456#")
        st.wait_row(22, " Station: desk1/pts/3  Answer: BUSY|")
        st.wait_row(23, " call 1 of 3  Next try: 12/22/2026 09:22")
        st.keys("Down")
        st.wait_row(21, " Dial command: ATDT5551212,,,,123#")
        st.keys("f")
        st.wait_row(2, "Dial Journal - failures", col=33)
        st.wait_for(lambda rows: "ADAMS" not in "".join(rows), what="ADAMS filtered out")
        st.keys("f")
        st.wait_row(6, " 12/22/2026 09:10:00 PAGE     ADAMS")

        st.keys("p")
        st.wait_row(24, "From date: 11/22/2026  To date: 12/22/2026")
        st.keys("Enter", "Enter")
        st.wait_text(" Failures only ")
        st.keys("Enter")  # All dials
        st.wait_text("Printer is ON-LINE and READY")
        st.keys("Enter")
        st.wait_for(lambda rows: printed(st).endswith(b"\f\r"), what="the report's eject")
        report = printed(st)
        assert report.startswith(b"  Page No.     1\r\n  12/22/2026\r\n"), report[:80]
        assert b"ZULMARK DIAL JOURNAL" in report
        adams = report.index(b"  12/22/2026 09:10:00 PAGE     ADAMS")
        assert adams < report.index(b"  12/22/2026 09:20:00 ENTRY    BAKER")  # journal order
        assert report.count(b"\f") == 1
        st.wait_row(2, "Dial Journal", col=33)

        st.keys("Escape")
        st.wait_row(9, " Activate Service ", col=31)
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0


if __name__ == "__main__":
    harness.run([test_journal_screen_and_report])
