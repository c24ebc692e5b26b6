"""What a new user meets at the terminal: a pasted pager number reaches the
modem whole, a monochrome terminal shows every highlight, keys typed while
the terminal is too small are dropped, and the shell's prompt follows the
program's last screen."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402

INIT = {"INIT.DAT": harness.mem_file({"MOPORT": 1})}


def attributes(rows, row, col, width):
    """The distinct attribute sets of the cells row[col:col + width]."""
    return {attrs for _, attrs in rows[row][col:col + width]}


def to_main_menu(st):
    st.wait_text("Perform MODEM Setup", timeout=30)
    st.keys("Enter")
    st.wait_text("FAILS to respond.", timeout=30)  # a pseudo-terminal has no modem lines
    st.keys("x")
    st.wait_text("SYSTEM DATE & TIME CHECK", timeout=30)
    st.keys("y")
    st.wait_row(9, " Activate Service ", col=31, timeout=30)


def test_a_pasted_pager_number_reaches_the_modem_whole():
    with Station() as st:
        st.wait_text("COM port of modem:", timeout=30)
        st.keys("Enter")
        st.wait_text("Press any key to perform test")
        st.keys("x")
        st.wait_text("FAILS to respond.")
        st.keys("x")
        st.wait_text("Press any key to continue...")
        st.keys("x")
        st.wait_text("Enter your Pager Number:")
        st._tmux("send-keys", "-t", "st", "-l", "5551234")  # one paste
        st.wait_row(15, "5551234", col=26)  # the whole number in the field
        st.keys("Enter")
        st.wait_text("Did you receive a page with several NINES?", timeout=40)
        sent = st.modem.data()
        assert b"ATDT5551234,,,,,,999*9999#\r\r" in sent, sent


def test_monochrome_shows_the_highlights():
    with Station(files=INIT, term="vt100") as st:
        st.wait_text("Perform MODEM Setup", timeout=30)
        rows = st.styled()
        # The start menu's prompts: " Start Program" highlighted, the others
        # in the look of the screen's text (the banner on row 1).
        text_look = attributes(rows, 1, 1, 20)
        highlight = attributes(rows, 3, 1, 20)
        assert len(text_look) == 1 and len(highlight) == 1, (text_look, highlight)
        assert highlight != text_look, (highlight, text_look)
        assert attributes(rows, 4, 1, 20) == text_look
        assert attributes(rows, 5, 1, 20) == text_look
        st.keys("Down")
        st.wait_for(lambda _: attributes(st.styled(), 4, 1, 20) == highlight, what="the highlight on row 4")
        assert attributes(st.styled(), 3, 1, 20) == text_look
        st.keys("Up")
        st.wait_for(lambda _: attributes(st.styled(), 3, 1, 20) == highlight, what="the highlight back on row 3")
        st.keys("Enter")
        st.wait_text("FAILS to respond.", timeout=30)
        st.keys("x")
        st.wait_text("SYSTEM DATE & TIME CHECK", timeout=30)
        st.keys("y")
        st.wait_row(9, " Activate Service ", col=31, timeout=30)
        rows = st.styled()
        # The main menu: the highlighted prompt differs from the other prompts.
        chosen = attributes(rows, 9, 31, 18)
        others = attributes(rows, 10, 31, 18)
        assert len(chosen) == 1 and chosen != others, (chosen, others)


def test_keys_typed_while_the_terminal_is_too_small_are_dropped():
    with Station(files=INIT) as st:
        to_main_menu(st)
        st.resize(60, 20)
        st.wait_text("It is now 60 x 20.")
        st.keys("Down", "Down", "Enter")
        st.resize(70, 22)
        st.wait_text("It is now 70 x 22.")
        st.resize(80, 25)
        rows = st.wait_row(9, " Activate Service ", col=31)
        highlight = attributes(st.styled(), 9, 31, 18)
        assert attributes(st.styled(), 11, 31, 18) != highlight, "the hidden menu moved"
        st.keys("Down")  # the menu still answers, from where it was
        st.wait_for(lambda _: attributes(st.styled(), 10, 31, 18) == highlight,
                    what="the highlight on Pagers Database")
        assert not st.exited()


def test_the_program_goes_on_while_the_terminal_is_too_small():
    args = ["DIAL=5551234", "DELAY=20", "RETURN=5556789"]  # waits 23 x 19 ticks after the dial
    settings = {"ZULMODEM.DAT": harness.mem_file({"MOPORT": 1, "MODHANG": "~~~+++~~~ATH0"})}
    with Station(args=args, files=settings) as st:
        st.wait_text("System preparing...one moment")
        st.resize(60, 20)
        st.wait_text("It is now 60 x 20.")
        assert st.wait_exit(timeout=30) == 0, "the page did not end while the pane was small"
        sent = st.modem.data()
        assert b"ECHO ATDT5551234,,,,5556789#,H0\r" in sent, sent
        assert sent.endswith(b"~~~+++~~~ATH0\r\r"), sent
        assert "It is now 60 x 20." in st.text(), "the request stood until the end"


def test_the_prompt_follows_the_last_screen():
    with Station(args=["HELP"]) as st:
        assert st.wait_exit() == 0
        rows = st.wait_for(lambda r: r[2].startswith(harness.PROMPT), what="the prompt on row 2")
        assert rows[1].startswith(" Please refer to documentation on Parameters"), rows[1]
    with Station(files=INIT) as st:
        to_main_menu(st)
        st.keys("T")
        assert st.wait_exit(timeout=40) == 0
        # The exit screen stays whole on an 80 x 25 terminal, the prompt below it.
        rows = st.wait_for(lambda r: r[22].startswith(harness.PROMPT), what="the prompt on row 22")
        assert rows[1].startswith("\u2554\u2550") and rows[6].startswith("\u255a\u2550"), rows[1] + rows[6]
        assert "ZULMARK ZULPAGE Version: 2.01s" in rows[3], rows[3]
        assert rows[21][19:].startswith("Read documentation:  ZULPAGER READ"), rows[21]


if __name__ == "__main__":
    harness.run([
        test_a_pasted_pager_number_reaches_the_modem_whole,
        test_monochrome_shows_the_highlights,
        test_keys_typed_while_the_terminal_is_too_small_are_dropped,
        test_the_program_goes_on_while_the_terminal_is_too_small,
        test_the_prompt_follows_the_last_screen,
    ])
