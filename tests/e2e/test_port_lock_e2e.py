"""Two stations on one program directory and one serial port (the test's
pseudo-terminal as COM1): the first takes the port at its port check and
holds it, its UUCP lock file in the test's lock directory naming its process
in ten columns; the second's port check says "COM1 is in use by process N"
and it sends nothing to the modem; the second's close-down leaves the first's
lock, and the first's removes it."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402


def to_port_check(st):
    st.wait_text("Start Program", timeout=30)
    st.keys("Enter")


def past_port_check_to_menu(st):
    st.keys("x")
    st.wait_text("SYSTEM DATE & TIME CHECK", timeout=30)
    st.keys("y")
    st.wait_row(9, " Activate Service ", col=31)


def test_one_port_serves_one_station():
    init = {"INIT.DAT": harness.mem_file({"MOPORT": 1})}
    with Station(files=init) as first:
        to_port_check(first)
        first.wait_text("FAILS to respond.", timeout=30)  # a pseudo-terminal has no modem lines
        device = os.path.basename(os.path.realpath(first.modem.path))
        lock = os.path.join(first.lock_dir, "LCK.." + device)
        with open(lock, "rb") as f:
            held = f.read()
        assert re.fullmatch(rb" *[1-9][0-9]*\n", held) and len(held) == 11, held
        pid = int(held)
        with open(f"/proc/{pid}/comm") as f:
            assert f.read().strip() == "zulpager"
        past_port_check_to_menu(first)
        sent = first.modem.data()
        assert sent.count(b"+++~~~ATE1") == 1, sent  # the first's modem initialisation

        with Station(share=first) as second:
            to_port_check(second)
            # Every COM port of the harness's device map is the one
            # pseudo-terminal, so whichever the settings name is in use.
            in_use = re.compile(rf"COM[1-9] is in use by process {pid} *$")
            second.wait_for(lambda rows: in_use.match(rows[2]), timeout=30,
                            what=f"the port in use by process {pid} on row 2")
            second.wait_row(3, "Verify COM port is correct or not busy.", col=0)
            past_port_check_to_menu(second)
            assert first.modem.data() == sent  # the second's initialisation reached no modem
            second.keys("T")
            assert second.wait_exit(timeout=30) == 0
            with open(lock, "rb") as f:
                assert f.read() == held

        first.keys("T")
        assert first.wait_exit(timeout=30) == 0
        assert not os.path.exists(lock)


if __name__ == "__main__":
    harness.run([test_one_port_serves_one_station])
