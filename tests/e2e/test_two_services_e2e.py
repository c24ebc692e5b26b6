"""Two stations run the automatic service on one program directory, started
with NON-STOP a few seconds apart, each with its own modem: a due entry and a
due group of two members are paged once in all, each dial command reaching
one of the two modems; the settings file holds every variable afterwards."""

import datetime
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
import pager_table  # noqa: E402
from harness import Station  # noqa: E402

SPEED = 10
MODEM_FD = 9
DELAY = ",,,,,,,,,"
CALLS = [
    b"ATDT5550001,,,,,,,,,5557777#\r\r",  # Anna's entry
    b"ATDT5550001,,,,,,,,,888#\r\r",      # group 1: Anna ...
    b"ATDT5550003,,,,,,,,,888#\r\r",      # ... and Carl
]
RECORDS = [
    {"NAME": "CARL", "BEEP_PHONE": "5550003", "PDELAY": DELAY, "PAGE_TAG1": 1},
    {"NAME": "BERT", "BEEP_PHONE": "5550002", "PDELAY": DELAY},
    {"NAME": "ANNA", "BEEP_PHONE": "5550001", "PDELAY": DELAY, "PAGE_TAG1": 1, "DIALED1": 1,
     "DATE2CALL1": "20261221", "TIME2CALL1": "09:00", "SENDPHONE1": "5557777"},
]
SETTINGS = harness.mem_file({
    "MOPORT": 1, "MOAUTOSPED": 9999,  # slow checks: each pass can be seen on the screen
    "MOTAG1NAM": "Night shift".ljust(25), "MOTAG1": "888".ljust(20),
    "MOTAG1D": datetime.date(2026, 12, 21), "MOTAG1T": "09:00", "MOTAG1S": 1,
})
EVERY_VARIABLE = {"MOPORT", "MODHANG", "MOAUTOSPED", "MODINIT", "MOVOLUME", "MOS11", "MOWAIT",
                  "MOCALLWAIT", "MORINGDIAL", "MONOCHROME"} | {
    f"MOTAG{n}{suffix}" for n in range(1, 19) for suffix in ("NAM", "", "D", "T", "S")}


def a_full_pass(st):
    """Waits until the station has begun a records pass and then a group pass."""
    st.wait_row(24, "Checking 9 entries", col=0, timeout=120)
    st.wait_row(24, "Groups", col=0, timeout=120)


def test_two_services_page_each_entry_and_group_once():
    files = {"INIT.DAT": harness.mem_file({"MOPORT": 1}), "ZULMODEM.DAT": SETTINGS}
    setup = lambda d: pager_table.write_table(d, RECORDS)  # noqa: E731
    with Station(args=["NON-STOP"], speed=SPEED, files=files, setup=setup,
                 modem_fd=MODEM_FD) as first:
        first.wait_text("FAILS to respond.", timeout=60)
        first.keys("x")
        with Station(args=["NON-STOP"], speed=SPEED, share=first, modem_fd=MODEM_FD) as second:
            second.wait_text("FAILS to respond.", timeout=60)
            second.keys("x")
            both = lambda: first.modem.data() + second.modem.data()  # noqa: E731
            first.wait_for(lambda rows: all(c in both() for c in CALLS), timeout=180,
                           what="the three calls on either modem")
            for st in (first, second):
                a_full_pass(st)
            for st in (first, second):
                st.keys("x")
                st.wait_row(9, " Activate Service ", col=31, timeout=60)
            for call in CALLS:
                counts = [st.modem.data().count(call) for st in (first, second)]
                assert sorted(counts) == [0, 1], (call, counts)
            for st in (first, second):
                assert st.modem.data().startswith(b"+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3\r\r"), \
                    "each station initialised its own modem"
                assert b"ATDT5550002" not in st.modem.data()

            listing = subprocess.run(
                [os.path.join(harness.BUILD_DIR, "tests", "mem_check"),
                 os.path.join(first.dir, "ZULMODEM.DAT")], capture_output=True, text=True)
            assert listing.returncode == 0, listing.stderr
            names = {line.split(" ")[0] for line in listing.stdout.splitlines()}
            assert EVERY_VARIABLE <= names, EVERY_VARIABLE - names
            assert "MOTAG1S N 0" in listing.stdout.splitlines()
            for st in (first, second):
                st.keys("T")
                assert st.wait_exit(timeout=60) == 0


if __name__ == "__main__":
    harness.run([test_two_services_page_each_entry_and_group_once])
