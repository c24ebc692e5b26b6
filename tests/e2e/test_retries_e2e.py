"""A busy line retried by the service. A NON-STOP station under faketime
with the modem's answers read (MOANSWERS 1, two retries two minutes apart)
and a pseudo-terminal modem that answers BUSY to every dial command and OK
to the hang-up: the service pages a due entry, shows the plan on its note
row, dials it twice more about two minutes apart and then no more; the
journal, read with python3-dbfread, holds three rows with RETRY 0, 1 and 2,
NEXTDATE and NEXTTIME on the first two; the entry stays disarmed."""

import datetime
import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402

SPEED = 10
START = "2026-12-22 10:00:00"
CALL = b"ATDT5550004,,,      33#\r\r"  # the delay field is nine wide
RECORDS = [
    {"NAME": "DORA", "BEEP_PHONE": "5550004", "PDELAY": ",,,", "DIALED3": 1,
     "DATE2CALL3": "20261222", "TIME2CALL3": "10:01", "SENDPHONE3": "33"},
]


def files():
    return {
        "INIT.DAT": harness.mem_file({"MOPORT": 1}),
        "ZULMODEM.DAT": harness.mem_file({"MOPORT": 1, "MOAUTOSPED": 100, "MOANSWERS": 1,
                                          "MORETRIES": 2, "MORETRYGAP": 2}),
    }


def arrivals(st, pattern):
    """Program seconds since the start at which each copy of the pattern
    began to reach the modem."""
    data, found, offset = st.modem.data(), [], 0
    while True:
        offset = data.find(pattern, offset)
        if offset < 0:
            return found
        at = 0
        for when, chunk in st.modem.received:
            if at + len(chunk) > offset:
                found.append(st.program_seconds(when))
                break
            at += len(chunk)
        offset += len(pattern)


def test_a_busy_entry_is_retried_twice_two_minutes_apart():
    import dbfread
    with Station(args=["NON-STOP"], start=START, speed=SPEED, files=files(),
                 setup=lambda d: pager_table.write_table(d, RECORDS)) as st:
        st.modem.answer(b"ATDT", b"\r\nBUSY\r\n", 0.3)
        st.modem.answer(b"", b"\r\nOK\r\n", 0.05)
        st.wait_text("FAILS to respond.", timeout=60)
        st.keys("x")
        notes = set()

        def three_calls(rows):
            if rows[18].strip():
                notes.add(rows[18].strip())
            return st.modem.data().count(CALL) >= 3

        st.wait_for(three_calls, timeout=120, what="the entry's call and its two retries")
        assert any(n.startswith("Busy: retry 1 of 2 at 10:0") for n in notes), notes
        # Three more minutes of program time: no fourth call.
        third = arrivals(st, CALL)[2]
        st.wait_for(lambda rows: st.program_seconds(time.monotonic()) > third + 180, timeout=60,
                    what="three minutes after the last retry")
        sent = arrivals(st, CALL)
        assert len(sent) == 3, sent
        for before, after in zip(sent, sent[1:]):
            assert 60 <= after - before <= 180, sent
        st.keys("x")
        st.wait_row(9, " Activate Service ", col=31, timeout=120)

        rows = list(dbfread.DBF(os.path.join(st.dir, "ZULJOURN.DBF"), char_decode_errors="replace"))
        assert [r["RETRY"] for r in rows] == [0, 1, 2], rows
        assert [r["RESULT"] for r in rows] == ["BUSY"] * 3, rows
        for r in rows:
            assert r["KIND"] == "ENTRY" and r["NAME"] == "DORA" and r["ENTRY"] == 3, r
            assert r["DIALCMD"] == CALL.decode().rstrip("\r"), r
        for r in rows[:2]:
            assert r["NEXTDATE"] == datetime.date(2026, 12, 22), r
            assert r["NEXTTIME"][:3] == "10:", r
        assert rows[2]["NEXTDATE"] is None and rows[2]["NEXTTIME"].strip() == "", rows[2]
        assert rows[0]["NEXTTIME"] < rows[1]["NEXTTIME"], rows
        table = {r["NAME"]: r for r in dbfread.DBF(os.path.join(st.dir, "ZULPAGER.NGA"))}
        assert table["DORA"]["DIALED3"] == 0, "never armed again"


if __name__ == "__main__":
    harness.run([test_a_busy_entry_is_retried_twice_two_minutes_apart])
