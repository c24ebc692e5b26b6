"""The station starts as a new user meets it: the first-time setup against a
modem, the clock check, the main menu, Terminate and the exit screen; and the
NON-STOP start."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402


def test_first_start_through_the_wizard_to_the_menu_and_out():
    with Station() as st:
        st.wait_text("First time setup:", timeout=30)
        st.wait_text("COM port of modem:", timeout=30)
        st.keys("Enter")
        st.wait_text("Press any key to perform test")
        st.keys("x")
        st.wait_text("FAILS to respond.")  # a pseudo-terminal has no modem lines
        st.keys("x")
        st.wait_text("Press any key to continue...")
        st.keys("x")
        st.wait_text("Enter your Pager Number:")
        st.type("5551234")
        st.keys("Enter")
        st.wait_text("Did you receive a page with several NINES?", timeout=40)
        st.keys("Enter")
        st.wait_text("Good!  Let's try the program")
        st.keys("x")
        st.wait_text("FAILS to respond.")
        st.keys("x")
        st.wait_text("SYSTEM DATE & TIME CHECK", timeout=30)
        st.wait_text("Today's Date: 12/22/2026")
        st.keys("y")
        st.wait_row(9, " Activate Service ", col=31)
        sent = st.modem.data()
        assert b"ATDT5551234,,,,,,999*9999#\r\r" in sent, sent
        assert b"~~~+++~~~ATH0\r\r" in sent, sent
        assert b"+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3\r\r+++~~~ATM1L2\r\r+++~~~ATS11:=80\r\r+++~~~ATS7:=5\r\r" in sent, sent
        assert st.has_file("INIT.DAT") and st.has_file("ZULMODEM.DAT")
        st.keys("T")
        st.wait_text("Read documentation:  ZULPAGER READ", timeout=30)
        assert st.wait_exit() == 0
        rows = st.screen()
        assert any("ZULMARK ZULPAGE Version: 2.01s" in r for r in rows), rows


def test_non_stop_start_skips_the_start_menu_and_the_clock_check():
    with Station(args=["NON-STOP"], files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}) as st:
        st.wait_text("FAILS to respond.", timeout=30)
        st.keys("x")
        st.wait_for(lambda rows: not any("FAILS to respond." in r for r in rows), timeout=30,
                    what="the port check to end")
        st.keys("x")  # ends the automatic service over the empty table
        rows = st.wait_row(9, " Activate Service ", col=31, timeout=30)
        assert not any("SYSTEM DATE" in r for r in rows)
        assert not any("Start Program" in r for r in rows)
        st.keys("T")
        assert st.wait_exit() == 0


def test_start_menu_quit():
    with Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}) as st:
        st.wait_text("Perform MODEM Setup", timeout=30)
        st.keys("Escape")
        assert st.wait_exit() == 0


if __name__ == "__main__":
    harness.run([
        test_first_start_through_the_wizard_to_the_menu_and_out,
        test_non_stop_start_skips_the_start_menu_and_the_clock_check,
        test_start_menu_quit,
    ])
