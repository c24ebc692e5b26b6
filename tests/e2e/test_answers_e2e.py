"""The modem's answers, end to end: a browse " Page " with answers off sends the bytes it always sent and leaves one journal row
"SENT"; with MOANSWERS 1 added to ZULMODEM.DAT and the pseudo-terminal modem
answering BUSY to the dial, the delay wait ends at the answer, the hang-up
follows at once, "Modem: BUSY" stands at row 22, column 40, and the row
says BUSY."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from browse_steps import to_browse, wait_bar  # noqa: E402
from harness import Station  # noqa: E402

SPEED = 2
RECORD = {"NAME": "SMITH", "BEEP_PHONE": "5551212", "PDELAY": ",,,,,,,,,", "SENDPHONE1": "5557777"}
PAGE = b"ATDT5551212,,,,,,,,,5557777#\r\r"
HANG = b"~~~+++~~~ATH0\r\r"


def journal_rows(st):
    """The journal's rows as {field: text} (blanks trimmed)."""
    data = st.file("ZULJOURN.DBF")
    count, header_length, record_length = struct.unpack_from("<IHH", data, 4)
    layout = pager_table.fields(data)
    rows = []
    for n in range(count):
        rec = data[header_length + n * record_length:header_length + (n + 1) * record_length]
        rows.append({name: rec[offset:offset + width].decode("cp437").strip()
                     for name, _, offset, width in layout})
    return rows


def settings(answers):
    """ZULMODEM.DAT of COM1, with the modem's answers read or not; every
    other setting takes its default."""
    return harness.mem_file({"MOPORT": 1, "MOANSWERS": 1 if answers else 0})


def finished_rows(st):
    """The journal's rows once the last one has its result."""
    def done(_rows):
        try:
            rows = journal_rows(st)
        except (OSError, struct.error):
            return False
        return bool(rows) and rows[-1]["RESULT"] != "DIALING"
    st.wait_for(done, what="the journal row's result")
    return journal_rows(st)


def page_entry_one(st):
    mark = len(st.modem.received)
    st.keys("p")
    st.wait_row(24, "Page which entry # ? (1-9 or 0 to cancel):", col=1)
    st.type("1")
    st.keys("Enter")
    return mark


def wait_sent(st, mark, want, timeout=60):
    def ok(_rows):
        return b"".join(d for _, d in st.modem.received[mark:]) == want
    st.wait_for(ok, timeout=timeout, what=repr(want))


def arrival(st, mark, needle):
    seen = b""
    for at, data in st.modem.received[mark:]:
        seen += data
        if needle in seen:
            return at
    raise AssertionError(f"{needle!r} never arrived")


def station(answers, speed):
    files = {"INIT.DAT": harness.mem_file({"MOPORT": 1}), "ZULMODEM.DAT": settings(answers)}
    return Station(files=files, speed=speed, setup=lambda d: pager_table.write_table(d, [RECORD]))


def test_page_with_answers_off_sends_as_before_and_journals_sent():
    with station(False, SPEED * 10) as st:
        to_browse(st)
        mark = page_entry_one(st)
        wait_sent(st, mark, PAGE + HANG)
        wait_bar(st)
        assert "Modem:" not in st.screen()[22]
        rows = finished_rows(st)
        assert len(rows) == 1, rows
        row = rows[0]
        assert (row["KIND"], row["NAME"], row["ENTRY"], row["BEEP_PHONE"]) == \
            ("PAGE", "SMITH", "1", "5551212"), row
        assert (row["RESULT"], row["ANSWER"]) == ("SENT", ""), row
        assert row["DIALCMD"] == PAGE.rstrip(b"\r").decode(), row


def test_page_with_answers_on_shows_busy_and_hangs_up_at_once():
    with station(True, SPEED) as st:
        st.modem.answer(b"ATDT", b"\r\nBUSY\r\n", delay=0.2)
        st.modem.answer(b"~~~+++~~~ATH", b"\r\nOK\r\n", delay=0.1)
        to_browse(st)
        mark = page_entry_one(st)
        st.wait_row(22, "Modem: BUSY", col=40, timeout=30)
        wait_sent(st, mark, PAGE + HANG)
        # 18 s of delay wait without the answer; with it the hang-up comes
        # after the reopen's steps alone (about 4 s of program time).
        gap = (arrival(st, mark, HANG) - arrival(st, mark, PAGE)) * SPEED
        assert gap < 8, gap
        rows = finished_rows(st)
        assert [r["RESULT"] for r in rows] == ["BUSY"], rows
        assert "BUSY" in rows[0]["ANSWER"], rows


if __name__ == "__main__":
    harness.run([test_page_with_answers_off_sends_as_before_and_journals_sent,
                 test_page_with_answers_on_shows_busy_and_hangs_up_at_once])
