"""An unattended start on a directory whose index is damaged: the NON-STOP
service finds the index refused, rebuilds it itself (no other station holds
the table), and goes on paging; nobody is sent to the clean-up and no key is
waited for."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402

SPEED = 10
CHECKERS = os.path.join(harness.BUILD_DIR, "tests")
CALL = b"ATDT5550001,,       5557777#\r\r"  # Anna's entry 1, overdue since yesterday

RECORDS = [
    {"NAME": "CARL", "FROM": "Harbour Works", "BEEP_PHONE": "5550003", "PDELAY": ",,"},
    {"NAME": "ANNA", "FROM": "Acme", "BEEP_PHONE": "5550001", "PDELAY": ",,",
     "DIALED1": 1, "DATE2CALL1": "20261221", "TIME2CALL1": "09:00", "SENDPHONE1": "5557777"},
    {"NAME": "BERT", "FROM": "Night Desk", "BEEP_PHONE": "5550002", "PDELAY": ",,"},
]


def setup(directory):
    pager_table.write_table(directory, RECORDS)
    # Two pages of something that is no index.
    with open(os.path.join(directory, "ZULPAGER.SRT"), "wb") as f:
        f.write(b"x" * 2048)


def test_non_stop_rebuilds_a_damaged_index_and_goes_on_paging():
    with Station(args=["NON-STOP"], speed=SPEED, setup=setup,
                 files={"INIT.DAT": harness.mem_file({"MOPORT": 1})}) as st:
        st.wait_text("Current Date  :", timeout=120)  # the service runs
        st.wait_for(lambda rows: CALL in st.modem.data(), timeout=120, what="Anna's call")
        assert "Index missing" not in st.text()
        st.keys("x")
        st.wait_row(9, " Activate Service ", col=31, timeout=30)

        out = subprocess.run([os.path.join(CHECKERS, "ntx_check"), os.path.join(st.dir, "ZULPAGER.SRT"),
                              os.path.join(st.dir, "ZULPAGER.NGA")], capture_output=True, text=True)
        assert out.returncode == 0, out.stderr
        keys = [k.split("\t")[0] for k in out.stdout.split("\n") if "\t" in k]
        assert keys == ["2", "3", "1"], keys  # ANNA, BERT, CARL in name order
        st.keys("T")
        assert st.wait_exit(timeout=60) == 0


if __name__ == "__main__":
    harness.run([test_non_stop_rebuilds_a_damaged_index_and_goes_on_paging])
