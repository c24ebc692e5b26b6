"""The pager table and its index as the build delivers them (zulgen, run on
a copy of the sources into a fresh directory): an empty table of the pager
structure and an empty index when both are missing; a table that stands in
the directory is never touched, and a missing index is built over it, so the
two always agree."""

import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from zulgen_case import ZulgenCase  # noqa: E402

HEADER, RECORD = 3138, 990


class PagerFiles(ZulgenCase):
    def run_gen(self):
        r = super().run_gen()
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout

    def test_fresh_directory_gets_an_empty_table_and_index(self):
        self.run_gen()
        table = self.read("ZULPAGER.NGA")
        self.assertEqual(len(table), 3139)
        self.assertEqual(struct.unpack_from("<IHH", table, 4), (0, HEADER, RECORD))
        self.assertEqual(table[-1:], b"\x1a")
        index = self.read("ZULPAGER.SRT")
        self.assertEqual(len(index), 2048)
        self.assertEqual(struct.unpack_from("<HHIIHH", index, 0)[2:], (1024, 0, 48, 40))
        self.assertEqual(index[22:26], b"name")
        self.assertEqual(struct.unpack_from("<H", index, 1024)[0], 0)  # no keys

    def test_standing_table_is_kept_and_indexed(self):
        self.run_gen()
        table = bytearray(self.read("ZULPAGER.NGA"))
        struct.pack_into("<I", table, 4, 1)
        record = b" " + b"SMITH".ljust(40) + b" " * (RECORD - 41)
        table = bytes(table[:HEADER]) + record + b"\x1a"
        with open(self.path("zulpager.nga"), "wb") as f:  # the operator's copy, any case
            f.write(table)
        os.remove(self.path("ZULPAGER.NGA"))
        os.remove(self.path("ZULPAGER.SRT"))

        out = self.run_gen()
        self.assertNotIn("NGA", out)
        self.assertFalse(os.path.exists(self.path("ZULPAGER.NGA")))
        self.assertEqual(self.read("zulpager.nga"), table)
        index = self.read("ZULPAGER.SRT")
        root = struct.unpack_from("<I", index, 4)[0]
        self.assertEqual(struct.unpack_from("<H", index, root)[0], 1)
        self.assertIn(b"\x01\x00\x00\x00" + b"SMITH".ljust(40), index)  # record 1 under its key

        # Both stand now: nothing is written again.
        before = self.read("ZULPAGER.SRT")
        self.assertNotIn("ZULPAGER", self.run_gen())
        self.assertEqual(self.read("ZULPAGER.SRT"), before)
        self.assertEqual(self.read("zulpager.nga"), table)


if __name__ == "__main__":
    unittest.main()
