"""A program directory made by `zulpager --init` is one the station starts
in: it holds no INIT.DAT, so the first start runs the first-time setup."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
import harness  # noqa: E402
from harness import Station  # noqa: E402

ZULPAGER = os.path.join(harness.BUILD_DIR, "bin", "zulpager")


def initialise(directory):
    """Leaves only the executable and the test's device map of the build's
    copy, and lets --init write the rest (keeping the map)."""
    for name in os.listdir(directory):
        if name not in ("zulpager", "DEVICES.CFG"):
            os.remove(os.path.join(directory, name))
    r = subprocess.run([ZULPAGER, "--init", directory], capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    assert f"zulpager: kept {directory}/DEVICES.CFG (the station's data)" in r.stdout, r.stdout
    assert f"zulpager: wrote {directory}/ZULPAGER.NGA" in r.stdout, r.stdout


def test_an_initialised_directory_starts_in_the_first_time_setup():
    with Station(setup=initialise) as st:
        st.wait_text("COM port of modem:", timeout=30)
        assert not st.has_file("INIT.DAT")


if __name__ == "__main__":
    harness.run([test_an_initialised_directory_starts_in_the_first_time_setup])
