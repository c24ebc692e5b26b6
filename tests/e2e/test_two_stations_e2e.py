"""Two stations on one program directory, both in the browse screen: one
adds a person and the other sees it after FF; while one edits the record the
other's Status on it meets the busy dialog and QUIT leaves it; after a
Status the first can edit that record at once (the status released it)."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402
from browse_steps import add_quickly, field, has, rest_of_edit, to_browse, wait_bar  # noqa: E402

MODEM_FD = 9


def status(st, entry):
    st.keys("S")
    st.wait_row(24, "Which entry? (1-9):", col=0)
    st.type(entry)
    st.keys("Enter")


def test_two_stations():
    init = {"INIT.DAT": harness.mem_file({"MOPORT": 1})}
    # Each station has a modem of its own: one port serves one station.
    with Station(files=init, modem_fd=MODEM_FD) as a:
        to_browse(a)
        with Station(share=a, modem_fd=MODEM_FD) as b:
            to_browse(b)

            # A adds JONES; B sees it after FF.
            add_quickly(a, "JONES", "ACME", "5551212")
            a.wait_row(5, "JONES", col=10)
            b.keys("F")
            b.wait_row(5, "JONES", col=10)

            # A edits JONES (its name form shows the letter typed): B's Status
            # meets the busy dialog, and QUIT leaves the record.
            a.keys("E")
            field(a, "X", 5, 10)
            a.wait_row(5, "XONES", col=10)
            status(b, "1")
            b.wait_text("BUSY !:")
            b.keys("Q")
            wait_bar(b)
            rest_of_edit(a, "B", "6")
            a.wait_row(5, "XONES", col=10)
            rows = wait_bar(b)
            assert rows[11][4] == " ", rows[11]

            # B's Status now arms entry 1 and releases the record: A edits it at once.
            status(b, "1")
            b.wait_for(lambda r: r[11][4] == "\u221a" and r[5][10:15] == "XONES",
                       what="entry 1 armed on B")
            a.keys("E")
            field(a, "Y", 5, 10)
            rows = a.wait_row(5, "YONES", col=10)
            assert not has(rows, "BUSY"), "\n".join(rows)
            rest_of_edit(a, "C", "7")
            rows = a.wait_row(5, "YONES", col=10)
            assert rows[11][4] == "\u221a", rows[11]

            for st in (b, a):
                st.keys("Escape")
                st.wait_row(9, " Activate Service ", col=31, timeout=30)
                st.keys("T")
                assert st.wait_exit(timeout=30) == 0
        import dbfread
        records = list(dbfread.DBF(os.path.join(a.dir, "ZULPAGER.NGA"), load=True).records)
        assert [(r["NAME"], r["FROM"], r["BEEP_PHONE"], r["DIALED1"]) for r in records] == [
            ("YONES", "CCME", "7551212", 1)], records


if __name__ == "__main__":
    harness.run([test_two_stations])
