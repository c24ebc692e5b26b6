"""The Station Options from the main menu in a real terminal: Alt-E opens the
menu over the main menu, the answers screen switches the modem's answers on,
ZULMODEM.DAT then holds MOANSWERS 1, and Esc puts the main menu back."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402
from browse_steps import to_menu  # noqa: E402

MEM_CHECK = os.path.join(harness.BUILD_DIR, "tests", "mem_check")


def numbers(st):
    """The numeric variables of ZULMODEM.DAT as the layout checker lists them."""
    r = subprocess.run([MEM_CHECK, os.path.join(st.dir, "ZULMODEM.DAT")], capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    out = {}
    for line in r.stdout.splitlines():
        name, kind, value = (line.split(" ", 2) + ["", ""])[:3]
        if kind == "N":
            out[name] = float(value)
    return out


def test_answers_switched_on_from_alt_e():
    with Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}) as st:
        to_menu(st)
        before = st.wait_row(24, "Scan entries and dial Pagers as required")
        st.keys("M-e")
        st.wait_row(7, "Station Options", col=33)
        st.wait_row(9, " Journal ", col=30)
        st.wait_row(10, " Answers from modem ", col=30)
        st.keys("A")
        st.wait_row(3, "Read the modem's answers after each dial:", col=1)
        st.keys("Y")
        st.wait_row(6, "Retries when busy or no dial tone (0-5):  2", col=1)
        st.keys("Enter")
        st.keys("Enter")
        st.keys("Enter")
        st.wait_row(24, "Answers from modem saved", col=0)
        saved = numbers(st)
        assert saved["MOANSWERS"] == 1, saved
        assert (saved["MORETRIES"], saved["MORETRYGAP"], saved["MOJRNMAX"]) == (2, 2, 100000), saved
        st.wait_row(7, "Station Options", col=33)
        st.keys("Escape")
        st.wait_for(lambda rows: rows == before, what="the main menu as it stood")
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0


if __name__ == "__main__":
    harness.run([test_answers_switched_on_from_alt_e])
