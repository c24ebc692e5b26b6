"""Command-line words: the parameter help line, the documentation reader and
the one-shot page, whose exit status tells a script whether the dial command
reached the port."""

import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402

SETTINGS = {"ZULMODEM.DAT": harness.mem_file({
    "MOPORT": 1,
    "MODINIT": "+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3",
    "MODHANG": "~~~+++~~~ATH0",
})}


def test_help_word_shows_the_parameter_line():
    with Station(args=["/?x"]) as st:
        st.wait_text("Please refer to documentation on Parameters", timeout=30)
        assert st.wait_exit() == 0


def test_read_word_shows_the_documentation():
    with Station(args=["READ"]) as st:
        st.wait_text("Select", timeout=30)
        st.keys("Escape")
        st.wait_text("Reading: DEVE21.TXT")
        st.keys("Escape")
        assert st.wait_exit() == 0


def test_one_shot_page():
    with Station(args=["dial=5551234", "delay=4", "return=5556789"], files=SETTINGS) as st:
        st.wait_text("System preparing...one moment", timeout=30)
        assert st.wait_exit(timeout=60) == 0
        sent = st.modem.data()
        assert sent.startswith(b"+++~~~ATE1V1X4&Q1&C1 S7=20 S8=3\r\r"), sent
        assert b"ECHO ATDT5551234,,5556789#,H0\r\r" in sent, sent
        assert sent.endswith(b"~~~+++~~~ATH0\r\r"), sent


def test_one_shot_page_without_settings():
    with Station(args=["DIAL=5551234", "DELAY=4", "RETURN=1"]) as st:
        st.wait_text("Error encountered!, please re-start ZULPAGER.", timeout=30)
        assert st.wait_exit() == 1
        assert st.modem.data() == b""


def test_one_shot_page_without_the_modem_device():
    missing = {"DEVICES.CFG": b"COM1=/nonexistent/ttyS0\n"}
    with Station(args=["DIAL=5551234", "DELAY=4", "RETURN=1"], files={**SETTINGS, **missing}) as st:
        st.wait_text("Error dialing", timeout=30)
        assert st.wait_exit(timeout=60) == 1
        assert st.modem.data() == b""


if __name__ == "__main__":
    harness.run([
        test_help_word_shows_the_parameter_line,
        test_read_word_shows_the_documentation,
        test_one_shot_page,
        test_one_shot_page_without_settings,
        test_one_shot_page_without_the_modem_device,
    ])
