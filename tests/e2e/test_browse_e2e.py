"""The browse screen in a real terminal with the pseudo-terminal modem: into
Pagers Database from the main menu, a person added through Add with an armed
entry, its delay and its address, Status on another entry, Page of the
first entry with its modem bytes, Esc back to the menu; afterwards
python3-dbfread reads the stored fields, dbview lists the table and the
index checker passes the index the run left."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402
from browse_steps import field, pass_delay_menu, to_address, to_browse, wait_bar  # noqa: E402

CHECK = os.path.join(harness.BUILD_DIR, "tests", "ntx_check")
SPEED = 20  # faketime's clock runs this many times faster


def add_person(st):
    st.keys("A")
    st.wait_for(lambda rows: rows[11][1] == "1" and rows[19][1] == "9", what="the empty entry rows")
    field(st, "SMITH", 5, 10)
    st.keys("Enter")
    field(st, "ACME", 6, 10)
    st.keys("Enter")
    field(st, "5551212", 7, 10)
    st.keys("Enter")
    pass_delay_menu(st, "6")  # six seconds: ",,,"
    # Entry 1: armed, 12/24/2026 10:30, return 5557777, sender BOB.
    st.type("1")
    st.keys("Enter")
    st.type("12242026")
    st.wait_row(11, "12/24/2026", col=8)
    st.keys("Enter")
    st.type("1030")
    st.wait_row(11, "10:30", col=19)
    st.keys("Enter")
    field(st, "5557777", 11, 26)
    st.keys("Enter")
    field(st, "BOB", 11, 48)
    # The address screen: the state typed in lower case, a five-digit zip.
    to_address(st)
    st.keys("Enter")
    st.keys("Enter")
    st.type("il")
    st.wait_row(8, "IL", col=10)
    st.keys("Enter")
    st.type("62701")
    st.wait_row(8, "62701-", col=21)
    st.keys("NPage")
    wait_bar(st)


def test_browse_add_status_page():
    with Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}, speed=SPEED) as st:
        to_browse(st)
        assert "Forward" in st.screen()[24]

        add_person(st)
        rows = st.wait_row(5, "SMITH", col=10)
        assert rows[11][4] == "\u221a", rows[11]  # the check mark of an armed entry
        assert rows[11][8:24] == "12/24/2026\u250210:30", rows[11]
        assert rows[6][10:14] == "ACME"

        # Status on entry 2: armed.
        st.keys("S")
        st.wait_row(24, "Which entry? (1-9):", col=0)
        st.type("2")
        st.keys("Enter")
        st.wait_for(lambda r: r[12][4] == "\u221a", what="entry 2 armed")

        # Page entry 1 now.
        before = len(st.modem.data())
        st.keys("p")
        st.wait_row(24, "Page which entry # ? (1-9 or 0 to cancel):", col=1)
        st.type("1")
        st.keys("Enter")
        dial = b"ATDT5551212,,,      5557777#\r\r"
        hang = b"~~~+++~~~ATH0\r\r"
        deadline = time.monotonic() + 30
        while hang not in st.modem.data()[before:] and time.monotonic() < deadline:
            time.sleep(0.05)
        sent = st.modem.data()[before:]
        assert sent == dial + hang, sent
        times = [(t, d) for t, d in st.modem.received]
        dial_at = next(t for t, d in times if b"ATDT" in d)
        hang_at = next(t for t, d in times if b"ATH0" in d)
        # Two seconds for each of the nine positions of the delay, on faketime's clock.
        assert hang_at - dial_at >= 18 / SPEED * 0.8, hang_at - dial_at
        wait_bar(st)

        st.keys("Escape")
        st.wait_row(9, " Activate Service ", col=31, timeout=30)
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0

        table = os.path.join(st.dir, "ZULPAGER.NGA")
        index = os.path.join(st.dir, "ZULPAGER.SRT")
        import dbfread
        records = list(dbfread.DBF(table, load=True).records)
        assert len(records) == 1, records
        r = records[0]
        assert r["NAME"] == "SMITH" and r["FROM"] == "ACME" and r["BEEP_PHONE"] == "5551212", r
        assert r["TIME2CALL1"] == "10:30" and r["SENDPHONE1"] == "5557777", r
        assert str(r["DATE2CALL1"]) == "2026-12-24", r
        assert (r["DIALED1"], r["DIALED2"], r["DIALED3"]) == (1, 1, 0), r
        assert (r["PDELAY"].strip(), r["SECDELAY"].strip()) == (",,,", "6"), r
        assert (r["STATE"], r["ZIP"]) == ("IL", "62701-"), r
        check = subprocess.run([CHECK, index, table], capture_output=True, text=True)
        assert check.returncode == 0, check.stderr
        assert check.stdout.splitlines() == ["1\tSMITH", "ok 1 keys"], check.stdout
        listing = subprocess.run(["dbview", table], capture_output=True, text=True)
        assert "SMITH" in listing.stdout, listing.stdout


if __name__ == "__main__":
    harness.run([test_browse_add_status_page])
