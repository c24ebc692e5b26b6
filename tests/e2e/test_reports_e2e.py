"""Reports and labels in a real terminal, printed to LPT1 mapped to a file
(printer.out in the program directory, as the harness's device map says):
the detail report of the current person, the beeper number report through
the delivered form zulpage2.FRM, and a mailing label; the file holds the
bytes of each in order, the detail report and the beeper number report
each ending with a form feed."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from browse_steps import to_browse, wait_bar  # noqa: E402

PEOPLE = [
    {"NAME": "BAKER", "BEEP_PHONE": "5550100", "FROM": "BAKERY"},
    {"NAME": "ADAMS", "BEEP_PHONE": "5551212", "FROM": "ACME", "ADDRESS": "1 MAIN ST",
     "CITY": "SPRINGFIELD", "STATE": "IL", "ZIP": "62701",
     # as the address screen stores it, and as another tool wrote it
     "HOMEPHONE1": "(217) 555-0101", "WORKPHONE1": "2175550101"},
]


def attributes(rows, row, col, width):
    """The distinct attribute sets of the cells row[col:col + width]."""
    return {attrs for _, attrs in rows[row][col:col + width]}


def printed(st):
    return st.file("printer.out") if st.has_file("printer.out") else b""


def wait_printed(st, tail, timeout=20):
    st.wait_for(lambda rows: printed(st).endswith(tail), timeout, f"printer.out ending in {tail!r}")
    return printed(st)


def printer_ok(st):
    st.wait_text("Printer is ON-LINE and READY")
    st.keys("Enter")


def test_reports_to_lpt1_file():
    setup = lambda d: pager_table.write_table(d, PEOPLE)  # noqa: E731
    with harness.Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}, setup=setup) as st:
        to_browse(st)
        st.wait_row(5, "ADAMS", col=10)

        # Reports is the seventh command of the bar.
        st.keys(*["Right"] * 6, "Enter")
        st.wait_row(24, " Detail report ", col=1)
        st.wait_row(24, " Mailing Labels ", col=38)
        st.keys("Enter")
        st.wait_row(3, "Starting Name: ADAMS", col=1)
        st.keys("Enter", "Enter")
        st.wait_text("Continue?")
        st.keys("Enter")
        printer_ok(st)
        wait_bar(st)
        detail = wait_printed(st, b"\f\r")
        assert detail.startswith(b"\r\n         Zulmark Pager - Detail Report 12/22/2026"), detail[:80]
        assert b"\r\n\r\n Name: ADAMS" in detail
        assert b" Zip  : 62701-    " in detail
        # A stored phone prints as stored; one without the fixed characters
        # prints as the run time shows it through the picture.
        assert b"\r\n Home phone 1  :    (217) 555-0101      Home phone 2  :     (   )    -    \r\n" in detail
        assert b"\r\n Work phone 1  :    (175) 010-          Work phone 2  :     (   )    -    \r\n" in detail
        assert b"BAKER" not in detail
        assert detail.count(b"\f") == 1

        # The bar opens on Reports again.
        st.keys("Enter")
        st.wait_row(24, " Beeper number report ", col=16)
        st.keys("B")
        printer_ok(st)
        wait_bar(st)
        both = wait_printed(st, b"\f\r")
        beeper = both[len(detail):]
        # The detail report's form feed left the head at the top of a page:
        # "Page No." is the page's first line.
        assert beeper.startswith(b"    Page No.     1\r\n    12/22/2026\r\n"), beeper[:80]
        assert b"ZULMARK PAGER NUMBERS" in beeper
        adams = beeper.index(b"    ADAMS")
        assert adams < beeper.index(b"    BAKER")  # name order
        assert beeper[adams:adams + 62] == b"    " + b"ADAMS".ljust(30) + b" " + b"5551212".ljust(22) + b" ACME"

        st.keys("Enter")
        st.wait_row(24, " Mailing Labels ", col=38)
        st.keys("M")
        st.wait_row(2, "MAILING LABELS", col=28)
        st.keys("Enter", "Enter")
        printer_ok(st)
        st.wait_text("Would you like to align the labels?")
        st.keys("N")
        st.wait_text("Print Style?:")
        st.keys("Enter")
        st.wait_text("Continue?")
        st.keys("Enter")
        st.wait_row(20, "How many copies?    1", col=1)
        st.keys("Enter")
        wait_bar(st)
        label = b"\r\n\r\n\r\nADAMS\r\n1 MAIN ST\r\nSPRINGFIELD, IL 62701\r\n"
        assert wait_printed(st, label) == both + label

        st.keys("Escape")
        st.wait_row(9, " Activate Service ", col=31)


def test_monochrome_report_menu_and_destination_window():
    setup = lambda d: pager_table.write_table(d, PEOPLE)  # noqa: E731
    with harness.Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}, setup=setup,
                         term="vt100") as st:
        to_browse(st)
        st.keys(*["Right"] * 6, "Enter")
        st.wait_row(24, " Detail report ", col=1)
        rows = st.styled()
        chosen = attributes(rows, 24, 1, 15)
        other = attributes(rows, 24, 16, 22)
        assert len(chosen) == 1 and len(other) == 1 and chosen != other, (chosen, other)
        st.keys("Right")
        st.wait_for(lambda _: attributes(st.styled(), 24, 16, 22) == chosen, what="the highlight moved")
        st.keys("Escape")
        wait_bar(st)

        st.keys("M-o")
        st.wait_row(17, " FILE ", col=12)
        st.wait_row(24, "Normal", col=0)
        rows = st.styled()
        lpt1 = attributes(rows, 7, 12, 6)
        lpt2 = attributes(rows, 8, 12, 6)
        assert len(lpt1) == 1 and len(lpt2) == 1 and lpt1 != lpt2, (lpt1, lpt2)
        st.keys("F")
        st.wait_row(12, "Name  :", col=12)
        st.type("OUT.TXT")
        st.wait_row(12, "OUT.TXT", col=19)
        st.keys("Enter")
        wait_bar(st)
        assert st.has_file("OUT.TXT") and st.file("OUT.TXT") == b""


if __name__ == "__main__":
    harness.run([test_reports_to_lpt1_file, test_monochrome_report_menu_and_destination_window])
