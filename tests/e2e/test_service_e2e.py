"""An unattended start: NON-STOP with "INIT.DAT" goes into the automatic
service, which pages a due entry, a group page and a wake-up call on the
pseudo-terminal modem; the table and the settings file it leaves behind are
read back by independent readers and checkers."""

import datetime
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402

SPEED = 10
CHECKERS = os.path.join(harness.BUILD_DIR, "tests")
DELAY = ",,,,,,,,,"  # nine positions: 18 s of delay wait

INIT = (b"+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3\r\r+++~~~ATM1L2\r\r"
        b"+++~~~ATS11:=80\r\r+++~~~ATS7:=5\r\r")
HANG_UP = b"~~~+++~~~ATH0\r\r"
CALLS = [
    b"ATDT5550001,,,,,,,,,5557777#\r\r",  # Anna's entry 1, overdue since yesterday
    b"ATDT5550001,,,,,,,,,888#\r\r",      # group 1, members in name order: Anna ...
    b"ATDT5550003,,,,,,,,,888#\r\r",      # ... and Carl
    b"ATDT5550002,,,,,,,,,4444#\r\r",     # Bert's Tuesday wake-up call at 10:03
]

RECORDS = [  # in record order; the index puts them in name order
    {"NAME": "CARL", "FROM": "Harbour Works", "BEEP_PHONE": "5550003", "PDELAY": DELAY,
     "SECDELAY": "18", "PAGE_TAG1": 1},
    {"NAME": "BERT", "FROM": "Night Desk", "BEEP_PHONE": "5550002", "PDELAY": DELAY,
     "SECDELAY": "18", "WD2": 1, "WTUE": "10:03", "WAKENUMB": "4444"},
    {"NAME": "ANNA", "FROM": "Acme", "BEEP_PHONE": "5550001", "PDELAY": DELAY, "SECDELAY": "18",
     "DIALED1": 1, "DATE2CALL1": "20261221", "TIME2CALL1": "09:00", "SENDPHONE1": "5557777",
     "SENDNAME1": "Front desk", "PAGE_TAG1": 1,
     "DIALED2": 0, "DATE2CALL2": "20261223", "TIME2CALL2": "08:00", "SENDPHONE2": "1"},
]

SETTINGS = harness.mem_file({
    "MOPORT": 1, "MOAUTOSPED": 1000,
    "MOTAG1NAM": "Night shift".ljust(25), "MOTAG1": "888".ljust(20),
    "MOTAG1D": datetime.date(2026, 12, 21), "MOTAG1T": "09:00", "MOTAG1S": 1,
    "MOTAG2NAM": "Day shift".ljust(25), "MOTAG2": "999".ljust(20),
    "MOTAG2D": datetime.date(2026, 12, 23), "MOTAG2T": "09:00", "MOTAG2S": 1,
})

layout = {}


def setup(directory):
    layout["table"] = pager_table.write_table(directory, RECORDS)
    with open(os.path.join(directory, "ZULPAGER.NGA"), "rb") as f:
        layout["before"] = f.read()


def arrival(modem, pattern, start=0):
    """(program seconds since the first byte, offset) of the pattern's first byte."""
    data, at, t0 = b"", 0, modem.received[0][0]
    offset = modem.data().index(pattern, start)
    for when, chunk in modem.received:
        if at + len(chunk) > offset:
            return (when - t0) * SPEED, offset
        at += len(chunk)
    raise AssertionError("not received")


def check_tool(name, path):
    r = subprocess.run([os.path.join(CHECKERS, name), path], capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    return r.stdout


def test_non_stop_pages_an_entry_a_group_and_a_wake_up_call():
    with Station(args=["NON-STOP"], speed=SPEED, setup=setup,
                 files={"INIT.DAT": harness.mem_file({"MOPORT": 1}),
                        "ZULMODEM.DAT": SETTINGS}) as st:
        st.wait_text("FAILS to respond.", timeout=60)
        rows = st.wait_text("Current Date  :", timeout=120)  # on after its 30 s wait
        assert not any("SYSTEM DATE" in r for r in rows)
        expected = INIT + b"".join(call + HANG_UP for call in CALLS)
        st.wait_for(lambda rows: st.modem.data() == expected, timeout=120,
                    what="the four calls and their hang-ups")
        st.keys("x")
        st.wait_row(9, " Activate Service ", col=31, timeout=30)

        sent = st.modem.data()
        assert sent == expected, sent
        for call in CALLS:
            dialed, offset = arrival(st.modem, call)
            hung_up, _ = arrival(st.modem, HANG_UP, offset)
            assert abs(hung_up - dialed - 21) <= 1, (call, hung_up - dialed)

        table = st.file("ZULPAGER.NGA")
        fields, header_length, record_length = layout["table"]
        start, end = pager_table.field_span(fields, header_length, record_length, 3, "DIALED1")
        assert table[start:end] == b"0", table[start:end]
        before = layout["before"]
        assert len(table) == len(before)
        changed = [i for i in range(len(table)) if table[i] != before[i]]
        assert all(1 <= i <= 3 or start <= i < end for i in changed), changed

        listing = check_tool("mem_check", os.path.join(st.dir, "ZULMODEM.DAT"))
        assert "MOTAG1S N 0\n" in listing, listing
        assert "MOTAG2S N 1\n" in listing, "a group not yet due stays armed"
        assert "MOTAG1D D 2026-12-21\n" in listing, listing
        assert "MODHANG C ~~~+++~~~ATH0\n" in listing, "the claim wrote every variable"
        keys = check_tool("ntx_check", os.path.join(st.dir, "ZULPAGER.SRT")).split("\n")
        assert [k.split("\t")[0] for k in keys if "\t" in k] == ["3", "2", "1"], keys

        try:
            import dbfread
        except ImportError:
            print("python3-dbfread is not installed: skipped")
        else:
            rows = {r["NAME"]: r for r in dbfread.DBF(os.path.join(st.dir, "ZULPAGER.NGA"))}
            assert rows["ANNA"]["DIALED1"] == 0 and rows["ANNA"]["SENDPHONE1"] == "5557777"
            assert rows["ANNA"]["DATE2CALL1"] == datetime.date(2026, 12, 21)
            assert rows["BERT"]["WD2"] == 1 and rows["CARL"]["PAGE_TAG1"] == 1
        if shutil.which("dbview"):
            out = subprocess.run(["dbview", os.path.join(st.dir, "ZULPAGER.NGA")],
                                 check=True, capture_output=True).stdout.decode("cp437")
            assert "ANNA" in out and "Harbour Works" in out

        st.keys("T")
        assert st.wait_exit(timeout=60) == 0


if __name__ == "__main__":
    harness.run([test_non_stop_pages_an_entry_a_group_and_a_wake_up_call])
