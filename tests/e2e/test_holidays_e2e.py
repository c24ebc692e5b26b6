"""Holidays as a new user meets them, in tmux with the pseudo-terminal modem
under faketime. On Sunday 12/27/2026 the operator imports the holidays from
HOLIDAYS.TXT through Alt-E, " Holidays ", I; gives group 1 (dated Monday
12/28 at 09:00) the rule Skip with G; sets ABEL's Monday wake-up call at
07:00 to Move with Alt-W on the browse screen; and sees the 28th marked in
the holiday colour in the Alt-C calendar, read with the pane's attributes.
A NON-STOP service from before 07:00 to past 09:00 on the holiday dials nothing and
the journal holds the two HOLIDAY rows; a second one from before 07:00 on Tuesday
dials the wake-up call at 07:00 with its exact bytes."""

import datetime
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from browse_steps import wait_bar  # noqa: E402
from harness import Station  # noqa: E402

DELAY = ",,,,,,,,,"
WAKE_UP = b"ATDT5550001" + DELAY.encode() + b"4444#\r\r"

RECORDS = [
    {"NAME": "ABEL", "BEEP_PHONE": "5550001", "PDELAY": DELAY, "WD1": 1, "WMON": "07:00",
     "WAKENUMB": "4444"},
    {"NAME": "CARL", "BEEP_PHONE": "5550003", "PDELAY": DELAY, "PAGE_TAG1": 1},
]

HOLIDAYS = b"# our holidays\r\ndate;name;every year\r\n20261228,Test Day,N\r\n2026-12-31;New Year's Eve\r\n"


def files():
    return {
        "INIT.DAT": harness.mem_file({"MOPORT": 1}),
        "ZULMODEM.DAT": harness.mem_file({
            "MOPORT": 1, "MOAUTOSPED": 0,
            "MOTAG1NAM": "Night shift".ljust(25), "MOTAG1": "888".ljust(20),
            "MOTAG1D": datetime.date(2026, 12, 28), "MOTAG1T": "09:00", "MOTAG1S": 1,
        }),
        "HOLIDAYS.TXT": HOLIDAYS,
    }


def dbf_rows(path):
    """The live rows of a dBASE III table as dicts of stripped texts."""
    with open(path, "rb") as f:
        data = f.read()
    count, header_length, record_length = struct.unpack_from("<IHH", data, 4)
    layout = pager_table.fields(data)
    rows = []
    for n in range(count):
        rec = data[header_length + n * record_length:header_length + (n + 1) * record_length]
        if rec[:1] == b"*":
            continue
        rows.append({name: rec[offset:offset + width].decode("cp437").strip()
                     for name, _, offset, width in layout})
    return rows


def to_menu_deciding_missed(st):
    """The start to the main menu; the Monday call of the week before, missed,
    is skipped on the missed-pages screen."""
    st.wait_text("Start Program", timeout=30)
    st.keys("Enter")
    st.wait_text("FAILS to respond.", timeout=30)
    st.keys("x")
    st.wait_text("SYSTEM DATE & TIME CHECK", timeout=30)
    st.keys("y")
    missed = "K=all skip"
    rows = st.wait_for(lambda rows: any(missed in r or " Activate Service " in r for r in rows),
                       timeout=30, what="the missed pages or the main menu")
    if any(missed in r for r in rows):
        st.keys("K")
        st.wait_text("Every waiting page: Skip")
        st.keys("Escape")
        st.wait_text("Continue?")
        st.keys("Enter")
    st.wait_row(9, " Activate Service ", col=31, timeout=30)


def set_up_as_an_operator(st):
    to_menu_deciding_missed(st)
    st.keys("M-e")
    st.wait_row(7, "Station Options", col=33)
    st.keys("H")
    st.wait_row(1, "Holiday Calendar", col=1)
    st.keys("I")
    st.wait_row(23, "Import holidays from file: HOLIDAYS.TXT", col=1)
    st.keys("Enter")
    st.wait_row(3, "New: 2", col=14)
    st.wait_row(6, "Lines not read: 0", col=14)
    st.wait_text("Continue?")
    st.keys("Enter")
    rows = st.wait_row(4, "Test Day", col=24)
    assert rows[4][1:23].rstrip() == "12/28/2026  Monday", rows[4]
    st.wait_row(5, "New Year's Eve", col=24)
    st.keys("G")
    st.wait_row(1, "Holiday Rules of the Groups", col=1)
    st.wait_row(4, " Ignore ", col=33)
    st.keys("Enter")
    st.wait_row(4, " Skip ", col=33)
    st.keys("Escape")
    st.wait_row(1, "Holiday Calendar", col=1)
    st.keys("Escape")
    st.wait_row(7, "Station Options", col=33)
    st.keys("Escape")
    st.wait_row(9, " Activate Service ", col=31)

    st.keys("P")
    st.wait_row(2, "Zulmark Pager Database", col=28)
    wait_bar(st)
    st.wait_text("ABEL")
    st.keys("M-w")
    st.wait_row(10, "Wake-up calls of this person on a holiday:", col=12)
    st.wait_row(11, " As set for all (Ignore) ", col=14)
    st.keys("Down", "Down", "Down")
    st.keys("Enter")
    wait_bar(st)
    st.keys("M-w")
    st.wait_row(10, "Wake-up calls of this person on a holiday:", col=12)
    st.keys("Escape")
    wait_bar(st)
    st.keys("Escape")
    st.wait_row(9, " Activate Service ", col=31)


def into_service(st):
    """Past the modem check, when it asks for a key, into the service."""
    rows = st.wait_for(lambda rows: any("FAILS to respond." in r or "Current Date  :" in r for r in rows),
                       timeout=60, what="the modem check or the service")
    if any("FAILS to respond." in r for r in rows):
        st.keys("x")


def calendar_cell(st, text):
    """The attributes of the calendar's cell holding `text` (a day number)."""
    screen = st.screen()
    styled = st.styled()
    for row, line in enumerate(screen):
        col = line.find(" " + text + " ")
        if col >= 0 and ("Sun  Mon" not in line):
            cells = styled[row]
            return cells[col + 1][1]
    raise AssertionError(f"no cell {text!r}:\n" + "\n".join(screen))


def test_a_holiday_skips_the_group_and_moves_the_wake_up_call():
    with Station(start="2026-12-27 12:00:00", speed=10, files=files(),
                 setup=lambda d: pager_table.write_table(d, RECORDS)) as desk:
        set_up_as_an_operator(desk)
        rules = dbf_rows(os.path.join(desk.dir, "ZULWAKEH.DBF"))
        assert [(r["NAME"], r["BEEP_PHONE"], r["HOLIDAY"]) for r in rules] == [("ABEL", "5550001", "2")], rules

        desk.keys("M-c")
        desk.wait_text("Sun  Mon  Tue  Wed  Thu  Fri  Sat")
        desk.wait_text("Dec, 2026")
        holiday, other, eve = calendar_cell(desk, "28"), calendar_cell(desk, "22"), calendar_cell(desk, "31")
        assert holiday != other, (holiday, other)
        assert holiday == eve, (holiday, eve)
        assert holiday == {"fg93", "bg44"}, holiday  # GR+/B: bright yellow on blue
        assert other == {"fg97", "bg44"}, other  # the cells' w+/b
        desk.keys("Escape")
        desk.wait_row(9, " Activate Service ", col=31)
        desk.keys("T")
        assert desk.wait_exit(timeout=30) == 0

        # The holiday: nothing dialed from 06:59 to past the group's 09:00.
        mark = len(desk.modem.data())  # the services dial the desk's modem
        with Station(args=["NON-STOP"], start="2026-12-28 06:57:00", speed=60, share=desk) as holiday_run:
            into_service(holiday_run)
            holiday_run.wait_for(lambda rows: holiday_run.program_seconds(time.monotonic()) > 129 * 60,
                                 timeout=240, what="09:06 on the holiday")
            assert b"ATDT" not in desk.modem.data()[mark:], desk.modem.data()[mark:]
            journal = dbf_rows(os.path.join(desk.dir, "ZULJOURN.DBF"))
            held = [r for r in journal if r["RESULT"] == "HOLIDAY"]
            assert [(r["KIND"], r["NAME"], r["NOTE"], r["DIALCMD"]) for r in held] == [
                ("WAKEUP", "ABEL", "moved: Test Day", ""),
                ("GROUP", "Night shift", "skipped: Test Day", ""),
            ], held
            assert [r["DIALTIME"][:5] for r in held] == ["07:00", "09:00"], held
            assert not [r for r in journal if r["DIALCMD"]], journal

        # The next day: the moved call at 07:00, with the bytes of any wake-up call.
        mark = len(desk.modem.data())
        with Station(args=["NON-STOP"], start="2026-12-29 06:58:00", speed=10, share=desk) as next_day:
            into_service(next_day)
            next_day.wait_for(lambda rows: WAKE_UP in desk.modem.data()[mark:], timeout=120,
                              what="the moved wake-up call")
            assert desk.modem.data()[mark:].count(b"ATDT") == 1, desk.modem.data()[mark:]
            journal = dbf_rows(os.path.join(desk.dir, "ZULJOURN.DBF"))
            placed = [r for r in journal if r["KIND"] == "WAKEUP" and r["DIALCMD"]]
            assert [(r["DIALDATE"], r["DIALTIME"][:5], r["NOTE"]) for r in placed] == [
                ("20261229", "07:00", "moved from 12/28")], placed


if __name__ == "__main__":
    harness.run([test_a_holiday_skips_the_group_and_moves_the_wake_up_call])
