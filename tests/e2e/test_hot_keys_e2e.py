"""Every hot key from the main menu, in a real terminal."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402
from browse_steps import to_menu  # noqa: E402


def back_at_menu(st):
    st.wait_row(9, " Activate Service ", col=31)


def test_hot_keys():
    with Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}) as st:
        to_menu(st)
        st.keys("M-c")
        st.wait_text("Sun  Mon  Tue  Wed  Thu  Fri  Sat")
        st.wait_text("Dec, 2026")
        st.keys("NPage")
        st.wait_text("Jan, 2027")
        st.keys("Escape")
        back_at_menu(st)
        st.keys("M-t")
        st.wait_text("Time:")
        st.wait_text("Tuesday")
        st.keys("x")
        back_at_menu(st)
        st.keys("M-s")
        st.wait_text("Zulmark program is sleeping")
        st.keys("x")
        back_at_menu(st)
        st.keys("M-g")
        st.wait_text("Password:")
        st.type("abc")
        st.keys("Enter")
        st.wait_for(lambda rows: rows[1][1] == "*", what="the lock's asterisk")
        st.keys("Escape")
        st.wait_text("Password:")
        st.type("abc")
        st.keys("Enter")
        back_at_menu(st)
        st.keys("F1")
        st.wait_text("Select")
        st.keys("Escape")
        st.wait_text("Reading: DEVE21.TXT")
        st.keys("Escape")
        back_at_menu(st)
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0


if __name__ == "__main__":
    harness.run([test_hot_keys])
