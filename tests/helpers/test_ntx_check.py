"""The index checker that end-to-end tests call: it passes the delivered
empty index with its table, and fails an index whose header is damaged and
an index that misses a record of the table."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
import harness  # noqa: E402

CHECK = os.path.join(harness.BUILD_DIR, "tests", "ntx_check")


def check(*paths):
    return subprocess.run([CHECK, *paths], capture_output=True, text=True)


def with_copies(test):
    def run():
        work = tempfile.mkdtemp(prefix="zul-ntx-")
        try:
            for name in ("ZULPAGER.NGA", "ZULPAGER.SRT"):
                shutil.copy(os.path.join(harness.STATION_DIR, name), work)
            test(os.path.join(work, "ZULPAGER.SRT"), os.path.join(work, "ZULPAGER.NGA"))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    run.__name__ = test.__name__
    return run


@with_copies
def test_delivered_index_passes(index, table):
    r = check(index, table)
    assert r.returncode == 0, r.stderr
    assert r.stdout.strip().endswith("ok 0 keys"), r.stdout


@with_copies
def test_damaged_signature_fails(index, table):
    with open(index, "r+b") as f:
        f.write(b"\x07\x00")
    r = check(index)
    assert r.returncode == 1 and "signature" in r.stderr, (r.returncode, r.stderr)


@with_copies
def test_record_missing_from_the_index_fails(index, table):
    with open(table, "r+b") as f:
        data = bytearray(f.read())
    header, record = struct.unpack_from("<HH", data, 8)
    struct.pack_into("<I", data, 4, 1)  # one record that the index does not hold
    data = data[:header] + b" " * record + b"\x1a"
    with open(table, "wb") as f:
        f.write(data)
    r = check(index, table)
    assert r.returncode == 1 and "does not hold" in r.stderr, (r.returncode, r.stderr)


if __name__ == "__main__":
    harness.run([test_delivered_index_passes, test_damaged_signature_fails,
                 test_record_missing_from_the_index_fails])
