"""Pages that fell due while no service ran, as a new user meets them. A
NON-STOP station under faketime runs its service from 08:00 to 08:30 and is
ended by a key. The same directory is started again at 11:00, attended: after
the clock check the missed-pages screen lists Dora's entry of 09:00, Bert's
wake-up call of 09:30 and the group page of 10:00 with the house defaults
Send late, Skip, Send late. Esc and "Continue?" Yes go to the main menu;
Activate Service pages the entry and the group's two members (the bytes the
service sends for them on time) and not the wake-up call; the journal, read
with python3-dbfread, holds the SKIPPED row of the wake-up call and the late
pages with their "late by" notes, and the list holds SENT, SKIPPED, SENT."""

import datetime
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402

DELAY = ",,,,,,,,,"
ENTRY = b"ATDT5550004,,,,,,,,,33#\r\r"
WAKE_UP = b"ATDT5550002"
GROUP_ANNA = b"ATDT5550001,,,,,,,,,888#\r\r"
GROUP_CARL = b"ATDT5550003,,,,,,,,,888#\r\r"

RECORDS = [
    {"NAME": "ANNA", "BEEP_PHONE": "5550001", "PDELAY": DELAY, "PAGE_TAG1": 1},
    {"NAME": "BERT", "BEEP_PHONE": "5550002", "PDELAY": DELAY, "WD2": 1, "WTUE": "09:30",
     "WAKENUMB": "4444"},
    {"NAME": "CARL", "BEEP_PHONE": "5550003", "PDELAY": DELAY, "PAGE_TAG1": 1},
    {"NAME": "DORA", "BEEP_PHONE": "5550004", "PDELAY": DELAY, "DIALED1": 1,
     "DATE2CALL1": "20261222", "TIME2CALL1": "09:00", "SENDPHONE1": "33"},
]

FILES = {
    "INIT.DAT": harness.mem_file({"MOPORT": 1}),
    "ZULMODEM.DAT": harness.mem_file({
        "MOPORT": 1, "MOAUTOSPED": 0,
        "MOTAG1NAM": "Night shift".ljust(25), "MOTAG1": "888".ljust(20),
        "MOTAG1D": datetime.date(2026, 12, 22), "MOTAG1T": "10:00", "MOTAG1S": 1,
    }),
}


def journal(st):
    import dbfread
    return list(dbfread.DBF(os.path.join(st.dir, "ZULJOURN.DBF"), char_decode_errors="replace"))


def a_non_stop_run_from_8_to_8_30(first):
    first.wait_text("FAILS to respond.", timeout=60)
    first.keys("x")
    first.wait_text("Current Date  :", timeout=60)
    first.wait_for(lambda rows: first.program_seconds(time.monotonic()) > 30 * 60 + 10, timeout=180,
                   what="08:30")
    first.keys("x")
    first.wait_row(9, " Activate Service ", col=31, timeout=60)
    first.keys("T")
    assert first.wait_exit(timeout=60) == 0
    assert first.modem.data().count(b"ATDT") == 0, first.modem.data()


def test_a_start_after_a_pause_lists_what_fell_due_and_pages_what_was_decided():
    first = Station(args=["NON-STOP"], start="2026-12-22 08:00:00", speed=20, files=FILES,
                    setup=lambda d: pager_table.write_table(d, RECORDS))
    with first:
        a_non_stop_run_from_8_to_8_30(first)
        before = len(first.modem.data())
        with Station(start="2026-12-22 11:00:00", speed=10, share=first) as st:
            st.wait_text("Start Program", timeout=60)
            st.keys("Enter")
            st.wait_text("FAILS to respond.", timeout=60)
            st.keys("x")
            st.wait_text("SYSTEM DATE & TIME CHECK", timeout=60)
            st.keys("y")
            rows = st.wait_row(1, "No paging service ran from ", col=1, timeout=60)
            assert re.fullmatch(r" No paging service ran from 12/22/2026 08:(29|30|31) "
                                r"to 12/22/2026 11:0\d\. *", rows[1]), rows[1]
            assert rows[2][1:].startswith("These pages fell due in that time."), rows[2]
            # The records in name order, then the groups.
            listed = [(r[1:9].strip(), r[10:26], r[27:52].strip(), r[53:69].strip(), r[70:80].strip())
                      for r in rows[5:8]]
            assert listed == [("WAKEUP", "12/22/2026 09:30", "BERT", "5550002", "Skip"),
                              ("ENTRY", "12/22/2026 09:00", "DORA", "5550004", "Send late"),
                              ("GROUP", "12/22/2026 10:00", "Night shift", "888", "Send late")], rows
            assert not rows[8].strip(), rows
            assert rows[21].startswith(" Return number: 4444   Entry: 2 "), rows[21]
            st.keys("Down")
            st.wait_row(21, " Return number: 33   Entry: 1 ")
            st.keys("Escape")
            st.wait_row(12, "Continue?", col=12)
            st.keys("Enter")
            rows = st.wait_row(9, " Activate Service ", col=31, timeout=60)
            assert "Missed pages" not in rows[19], rows

            st.keys("A")
            st.wait_for(lambda rows: all(c in st.modem.data()[before:]
                                         for c in (ENTRY, GROUP_ANNA, GROUP_CARL)),
                        timeout=120, what="the late entry and the group's two members")
            st.keys("x")
            st.wait_row(9, " Activate Service ", col=31, timeout=120)
            sent = st.modem.data()[before:]
            assert sent.count(ENTRY) == 1 and sent.count(GROUP_ANNA) == 1 and sent.count(GROUP_CARL) == 1, sent
            assert WAKE_UP not in sent, sent
            st.keys("T")
            assert st.wait_exit(timeout=60) == 0

            rows = journal(st)
            today = datetime.date(2026, 12, 22)
            skipped = [r for r in rows if r["RESULT"].strip() == "SKIPPED" and r["DIALDATE"] == today]
            assert [(r["KIND"].strip(), r["NAME"].strip(), r["DIALCMD"].strip(), r["NOTE"].strip())
                    for r in skipped if r["DIALTIME"] >= "11:"] == \
                [("WAKEUP", "BERT", "", "missed page of 12/22 09:30")], rows
            late = [(r["KIND"].strip(), r["NAME"].strip(), r["NOTE"].strip()) for r in rows
                    if r["NOTE"].strip().startswith("late by")]
            assert len(late) == 3, rows
            assert re.fullmatch(r"late by 2h0\dm", late[0][2]) and late[0][:2] == ("ENTRY", "DORA"), late
            assert sorted(n for _, n, _ in late[1:]) == ["ANNA", "CARL"], late
            for kind, _, note in late[1:]:
                assert kind == "GROUP" and re.fullmatch(r"late by 1h0\dm", note), late

            import dbfread
            listed = sorted((r["KIND"].strip(), r["DUETIME"].strip(), r["STATUS"].strip())
                            for r in dbfread.DBF(os.path.join(st.dir, "ZULMISS.DBF"))
                            if r["DUEDATE"] == today)
            assert listed == [("ENTRY", "09:00", "SENT"), ("GROUP", "10:00", "SENT"),
                              ("WAKEUP", "09:30", "SKIPPED")], listed


if __name__ == "__main__":
    harness.run([test_a_start_after_a_pause_lists_what_fell_due_and_pages_what_was_decided])
