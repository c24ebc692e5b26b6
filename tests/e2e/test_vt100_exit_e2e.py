"""A terminal whose terminfo strings carry padding (vt100: "$<5>" in its
cursor address, "$<2>" in its attribute reset): from the start to the main
menu and out through the exit screen, nothing of the padding marks reaches
the screen, and the shell's prompt stands at the start of its own row."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402
from browse_steps import to_menu  # noqa: E402


def test_vt100_padding_never_shows():
    with Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}, term="vt100") as st:
        to_menu(st)
        assert "$<" not in st.text()
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0
        rows = st.wait_for(lambda r: any(row.startswith(harness.PROMPT) for row in r),
                           what="the shell's prompt")
        history = st._tmux("capture-pane", "-p", "-S", "-", "-t", "st").stdout
        assert "$<" not in history, history
        prompt_rows = [row for row in rows if row.startswith(harness.PROMPT)]
        assert prompt_rows and prompt_rows[-1].rstrip() == harness.PROMPT.rstrip(), rows


if __name__ == "__main__":
    harness.run([test_vt100_padding_never_shows])
