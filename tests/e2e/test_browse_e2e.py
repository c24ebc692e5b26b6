"""The browse screen in a real terminal with the pseudo-terminal modem: into
Pagers Database from the main menu, a person added through Add with an armed
entry, its delay and its address, a second person, Locate back to the
first, Status on another entry, Page of the first entry with its modem
bytes, Manual with a typed return number, a two-call Tel-Bug, Esc back to
the menu; afterwards python3-dbfread reads the stored fields, dbview lists
the table and the index checker passes the index the run left."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402
from browse_steps import add_quickly, field, pass_delay_menu, to_address, to_browse, wait_bar  # noqa: E402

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


def wait_modem(st, mark, want, timeout=30):
    """The bytes the modem received since the mark, once they are as long as
    `want` (or the time is up)."""
    deadline = time.monotonic() + timeout
    while True:
        sent = b"".join(d for _, d in st.modem.received[mark:])
        if len(sent) >= len(want) or time.monotonic() > deadline:
            return sent
        time.sleep(0.05)


def arrival(st, mark, needle, nth=1):
    """When the nth occurrence of the bytes since the mark had fully arrived,
    in real seconds (a command may come in more than one read)."""
    chunks = st.modem.received[mark:]
    data = b"".join(d for _, d in chunks)
    at = -1
    for _ in range(nth):
        at = data.index(needle, at + 1)
    end = at + len(needle)
    seen = 0
    for t, d in chunks:
        seen += len(d)
        if seen >= end:
            return t
    raise AssertionError(f"{needle!r} not received")


def test_browse_flow():
    with Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}, speed=SPEED) as st:
        to_browse(st)
        assert "Forward" in st.screen()[24]

        add_person(st)
        rows = st.wait_row(5, "SMITH", col=10)
        assert rows[11][4] == "\u221a", rows[11]  # the check mark of an armed entry
        assert rows[11][8:24] == "12/24/2026\u250210:30", rows[11]
        assert rows[6][10:14] == "ACME"

        # A second person, which sorts first; Locate finds the first by its company.
        add_quickly(st, "ADAMS", "B", "1")
        st.wait_row(5, "ADAMS", col=10)
        st.keys("L")
        st.wait_text("Data:")
        field(st, "ACME", 12, 19)
        st.keys("Enter")
        st.wait_row(5, "SMITH", col=10)

        # Status on entry 2: armed.
        st.keys("S")
        st.wait_row(24, "Which entry? (1-9):", col=0)
        st.type("2")
        st.keys("Enter")
        st.wait_for(lambda r: r[12][4] == "\u221a", what="entry 2 armed")

        # Page entry 1 now: the dial, two seconds for each of the nine
        # positions of the delay (on faketime's clock), the hang-up.
        mark = len(st.modem.received)
        st.keys("p")
        st.wait_row(24, "Page which entry # ? (1-9 or 0 to cancel):", col=1)
        st.type("1")
        st.keys("Enter")
        page = b"ATDT5551212,,,      5557777#\r\r"
        hang = b"~~~+++~~~ATH0\r\r"
        sent = wait_modem(st, mark, page + hang)
        assert sent == page + hang, sent
        dial_at, hang_at = arrival(st, mark, page), arrival(st, mark, hang)
        assert hang_at - dial_at >= 18 / SPEED * 0.8, hang_at - dial_at
        wait_bar(st)

        # Manual: the pager number offered, a return number typed, the delay
        # menu on 12 seconds; the line stays open until a key.
        mark = len(st.modem.received)
        st.keys("M")
        st.wait_text("Return number to send:")
        st.keys("Enter")
        st.type("4443333")
        st.keys("Enter")
        st.wait_text("Pager Delays")
        st.keys("Enter")
        st.wait_text("Press a key to hangup")
        manual = b"ATDT5551212,,,,,,4443333#\r\r"
        assert wait_modem(st, mark, manual) == manual
        st.keys("x")
        assert wait_modem(st, mark, manual + hang) == manual + hang
        wait_bar(st)

        # Tel-Bug: two calls with entry 1's return number, the second about
        # two minutes after the first one ended.
        mark = len(st.modem.received)
        st.keys("T")
        st.wait_text("Send which return number entry? (1-9) :")
        st.keys("Enter")
        st.wait_text("How many times would you like to page this person?")
        st.type("2")
        st.keys("Enter")
        st.wait_text("Continue?")
        st.keys("Enter")
        assert wait_modem(st, mark, (page + hang) * 2, timeout=60) == (page + hang) * 2
        gap = (arrival(st, mark, page, nth=2) - arrival(st, mark, hang)) * SPEED
        assert 100 <= gap <= 140, gap
        wait_bar(st)

        st.keys("Escape")
        st.wait_row(9, " Activate Service ", col=31, timeout=30)
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0

        table = os.path.join(st.dir, "ZULPAGER.NGA")
        index = os.path.join(st.dir, "ZULPAGER.SRT")
        import dbfread
        records = {r["NAME"]: r for r in dbfread.DBF(table, load=True).records}
        assert sorted(records) == ["ADAMS", "SMITH"], records
        r = records["SMITH"]
        assert r["NAME"] == "SMITH" and r["FROM"] == "ACME" and r["BEEP_PHONE"] == "5551212", r
        assert r["TIME2CALL1"] == "10:30" and r["SENDPHONE1"] == "5557777", r
        assert str(r["DATE2CALL1"]) == "2026-12-24", r
        assert (r["DIALED1"], r["DIALED2"], r["DIALED3"]) == (1, 1, 0), r
        assert (r["PDELAY"].strip(), r["SECDELAY"].strip()) == (",,,", "6"), r
        assert (r["STATE"], r["ZIP"]) == ("IL", "62701-"), r
        check = subprocess.run([CHECK, index, table], capture_output=True, text=True)
        assert check.returncode == 0, check.stderr
        assert check.stdout.splitlines() == ["2\tADAMS", "1\tSMITH", "ok 2 keys"], check.stdout
        listing = subprocess.run(["dbview", table], capture_output=True, text=True)
        assert "SMITH" in listing.stdout, listing.stdout


if __name__ == "__main__":
    harness.run([test_browse_flow])
