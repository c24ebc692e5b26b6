"""Keys as a Unix user presses them, in a real terminal: Ctrl-C is no key,
so at the main menu it does not start Activate Service (the next key, T,
still ends the program) and in the name form it does not end the form;
Ctrl-U clears the field typed so far and Ctrl-Y the rest of it from the
cursor."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402
from browse_steps import rest_of_edit, to_browse, to_menu, wait_bar  # noqa: E402


def station():
    return Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})})


def test_ctrl_c_at_the_main_menu():
    with station() as st:
        to_menu(st)
        # Had Ctrl-C been PgDn, the service would have started and T would
        # only have ended it, back at the menu: the program would not end.
        st.keys("C-c")
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0


def test_ctrl_c_and_the_clear_keys_in_a_form():
    with station() as st:
        to_browse(st)
        st.keys("A")
        st.wait_for(lambda r: r[19][1] == "9", what="the empty entry rows")
        st.type("AB")
        st.wait_row(5, "AB", col=10)
        st.keys("C-c")
        st.type("CD")  # still the name field: a PgDn would have left it
        st.wait_row(5, "ABCD ", col=10)
        st.keys("C-u")
        st.wait_row(5, " " * 10, col=10)
        st.type("NEWMANXYZ")
        st.wait_row(5, "NEWMANXYZ", col=10)
        st.keys("Left", "Left", "Left", "C-y")
        st.wait_row(5, "NEWMAN   ", col=10)
        rest_of_edit(st, "ACME", "5551212")
        rows = wait_bar(st)
        assert rows[5][10:17] == "NEWMAN ", rows[5]
        st.keys("Escape")
        st.wait_row(9, " Activate Service ", col=31)
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0


if __name__ == "__main__":
    harness.run([test_ctrl_c_at_the_main_menu, test_ctrl_c_and_the_clear_keys_in_a_form])
