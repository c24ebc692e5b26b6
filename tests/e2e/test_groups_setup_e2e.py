"""The group editor and the setup screen reached from the main menu in a real
terminal: what is typed is in ZULMODEM.DAT afterwards, both screens show it
when they are opened again, and the next start sends the setup codes to the
modem with the attention prefix."""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402
from browse_steps import to_menu  # noqa: E402

INIT = {"INIT.DAT": harness.mem_file({"MOPORT": 1})}


def read_mem(data):
    """The variables of a memory-variable file: {name: str | float | bool | date number}."""
    out, at = {}, 0
    while at + 32 <= len(data) and data[at] != 0x1A:
        head = data[at:at + 32]
        name = head[:11].split(b"\0")[0].decode("ascii")
        kind, length, dec = head[11], head[16], head[17]
        at += 32
        if kind == 0xC3:
            size = length + 256 * dec
            out[name] = data[at:at + size - 1].decode("cp437")
            at += size
        elif kind in (0xCE, 0xC4):
            out[name] = struct.unpack("<d", data[at:at + 8])[0]
            at += 8
        elif kind == 0xCC:
            out[name] = data[at] != 0
            at += 1
        else:
            raise AssertionError(f"unknown type {kind:#x} of {name}")
    return out


MENU_MESSAGES = ["Scan entries and dial Pagers as required",
                 "Pager owners, phone numbers, date and time to page person",
                 "COM port of Modem, tones, graphics, etc..",
                 "Backup, restore, cleanup",
                 "Define Tag groups and numbers"]


def open_paging_groups(st):
    # From the prompt highlighted, one arrow at a time, each once the menu
    # shows the one before.
    rows = st.wait_for(lambda rows: any(m in rows[24] for m in MENU_MESSAGES), what="a menu message")
    at = next(i for i, m in enumerate(MENU_MESSAGES) if m in rows[24])
    for message in MENU_MESSAGES[at + 1:]:
        st.keys("Down")
        st.wait_row(24, message)
    st.keys("Enter")
    st.wait_row(1, "Return Number", col=38)


def next_form(st, heading_col, heading):
    st.keys("NPage")
    st.wait_row(1, heading, col=heading_col)


def test_group_editor_and_setup_saves_are_read_back():
    with Station(files=INIT) as st:
        to_menu(st)
        open_paging_groups(st)
        st.type("Night Crew")
        st.keys("Enter")
        st.type("555x1234")
        next_form(st, 51, "Time")
        st.keys("Enter")                     # group 1's date as it stands
        st.type("2130")
        st.keys("Enter")
        st.type("1")
        st.keys("NPage")
        st.wait_row(13, "  Paging Groups   ", col=31)
        saved = read_mem(st.file("ZULMODEM.DAT"))
        assert saved["MOTAG1NAM"] == "Night Crew".ljust(25), saved["MOTAG1NAM"]
        assert saved["MOTAG1"] == "555X1234".ljust(20), saved["MOTAG1"]
        assert saved["MOTAG1T"] == "21:30", saved["MOTAG1T"]
        assert saved["MOTAG1S"] == 1.0, saved["MOTAG1S"]

        st.keys("S")
        st.wait_text("COM port for Modem")
        st.keys("Enter")
        st.wait_text("Internal modem speaker volume:")
        st.keys("Right")                     # from Med to Loud
        st.keys("Enter")
        st.wait_text("Your telephone line condition:")
        st.keys("Right")
        st.wait_row(24, "Dialing will be slow and with care")
        st.keys("Right")
        st.wait_row(24, "Dialing will be average speed")
        st.keys("Enter")
        st.wait_text("Speed of processing during Automatic Service")
        st.type("250")
        st.keys("Enter")
        st.wait_text("and restart it again.")
        st.keys("x")
        st.wait_row(11, "  Software Setup  ", col=31)
        saved = read_mem(st.file("ZULMODEM.DAT"))
        assert saved["MOVOLUME"] == "M1L3", saved["MOVOLUME"]
        assert saved["MOS11"] == "S11=70", saved["MOS11"]
        assert saved["MOAUTOSPED"] == 250.0, saved["MOAUTOSPED"]
        assert saved["MOTAG1NAM"] == "Night Crew".ljust(25), "the setup save keeps the groups"

        open_paging_groups(st)
        rows = st.screen()
        assert rows[3][3:28] == "Night Crew".ljust(25), rows[3]
        assert rows[3][37:57] == "555X1234".ljust(20), rows[3]
        next_form(st, 51, "Time")
        rows = st.screen()
        assert rows[3][51:56] == "21:30" and rows[3][62] == "1", rows[3]
        st.keys("NPage")
        st.wait_row(13, "  Paging Groups   ", col=31)
        st.keys("S")
        st.wait_text("COM port for Modem")
        st.keys("Enter")
        st.wait_text("Internal modem speaker volume:")
        st.keys("Escape")
        st.wait_text("Your telephone line condition:")
        st.keys("Escape")
        rows = st.wait_text("Speed of processing during Automatic Service")
        assert any(r[1:76].endswith(":   250") for r in rows), rows
        st.keys("Enter")
        st.wait_text("and restart it again.")
        st.keys("x")
        st.wait_row(11, "  Software Setup  ", col=31)
        settings = st.file("ZULMODEM.DAT")
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0

    with Station(files={**INIT, "ZULMODEM.DAT": settings}) as st:
        to_menu(st)
        sent = st.modem.data()
        assert b"+++~~~ATM1L3\r\r+++~~~ATS11=70\r\r" in sent, sent
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0


if __name__ == "__main__":
    harness.run([test_group_editor_and_setup_saves_are_read_back])
