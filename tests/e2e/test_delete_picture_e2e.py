"""The delete picture on a colour terminal: " Delete " on the bar shows
DELPAGE.DGP over all 25 rows (the bar's highlighted " Delete " on row 21
and its message on row 24, drawn just before, do not show through), and N
brings the browse screen back whole, the person kept."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402
from browse_steps import add_quickly, to_browse, wait_bar  # noqa: E402

HALF_BLOCK = "\u2580"


def test_delete_picture_covers_the_screen():
    with Station(files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}) as st:
        to_browse(st)
        add_quickly(st, "SMITH", "ACME", "5551212")
        st.wait_row(5, "SMITH", col=10)
        st.keys("D")
        rows = st.wait_for(lambda r: r[12] == HALF_BLOCK * 80, what="the delete picture")
        # The next key wait has presented the text screen's pending cells
        # by the time the picture is up; none of them may be drawn over it.
        rows = st.wait_for(lambda r: all(row == HALF_BLOCK * 80 for row in r),
                           what="the picture on every row")
        st.keys("N")
        rows = wait_bar(st)
        assert rows[5][10:15] == "SMITH", rows[5]
        assert HALF_BLOCK not in "".join(rows), "the text screen is repainted whole"
        st.keys("Escape")
        st.wait_row(9, " Activate Service ", col=31)
        st.keys("T")
        assert st.wait_exit(timeout=30) == 0


if __name__ == "__main__":
    harness.run([test_delete_picture_covers_the_screen])
