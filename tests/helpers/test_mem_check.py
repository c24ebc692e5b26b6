"""The memory-file checker accepts what the layout allows and names the first
rule a damaged file breaks."""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import harness  # noqa: E402

CHECKER = os.path.join(harness.BUILD_DIR, "tests", "mem_check")


def run(data):
    with tempfile.NamedTemporaryFile(delete=False) as f:
        f.write(data)
    try:
        return subprocess.run([CHECKER, f.name], capture_output=True, text=True)
    finally:
        os.unlink(f.name)


def test_a_good_file_is_listed():
    good = harness.mem_file({"MOPORT": 3, "MODHANG": "~~~+++~~~ATH0", "MOFLAG": True})
    r = run(good)
    assert r.returncode == 0, r.stderr
    assert r.stdout == "MOPORT N 3\nMODHANG C ~~~+++~~~ATH0\nMOFLAG L T\n", r.stdout


def test_damage_is_named():
    good = harness.mem_file({"MOPORT": 3})
    cases = [
        (good[:-1], "does not end with 0x1A"),
        (good[:20], "header cut short"),
        (good[:11] + b"\x41" + good[12:], "unknown type byte"),
        (b"moport".ljust(11, b"\0") + good[11:], "not an upper-case variable name"),
        (good[:16] + b"\x09" + good[17:], "numeric length other than 10"),
        (good + b"\0", "bytes after the 0x1A"),
    ]
    for data, message in cases:
        r = run(data)
        assert r.returncode == 1 and message in r.stderr, (message, r.stderr)


if __name__ == "__main__":
    harness.run([test_a_good_file_is_listed, test_damage_is_named])
