"""The label and staging tables as the build delivers them (zulgen into a
fresh directory): empty tables of exactly the fields the exports move, with
the pager table's widths, that independent readers open; a table that
stands in the directory keeps its records."""

import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from zulgen_case import ZulgenCase  # noqa: E402

TABLES = {
    "LABELS1.DBF": [("FROM", 40), ("NAME", 40), ("ADDRESS", 40), ("CITY", 25), ("STATE", 2),
                    ("ZIP", 10)],
    "LABELS2.DBF": [("NAME", 40), ("ADDRESS", 40), ("CITY", 25), ("STATE", 2), ("ZIP", 10)],
    "LABELS3.DBF": [("NAME", 40), ("BEEP_PHONE", 22)],
    "IMPORTED.NGA": [("FROM", 40), ("NAME", 40), ("ADDRESS", 40), ("CITY", 25), ("STATE", 2),
                     ("ZIP", 10), ("BEEP_PHONE", 22)],
}


class LabelFiles(ZulgenCase):
    def test_fresh_directory_gets_the_empty_tables(self):
        r = self.run_gen()
        self.assertEqual(r.returncode, 0, r.stderr)
        try:
            import dbfread
        except ImportError:
            dbfread = None
        for name, fields in TABLES.items():
            data = self.read(name)
            self.assertEqual(data[0], 0x03, name)
            self.assertEqual(int.from_bytes(data[4:8], "little"), 0, name)
            self.assertEqual(data[-1:], b"\x1a", name)
            if dbfread:
                table = dbfread.DBF(self.path(name), load=True)
                self.assertEqual([(f.name, f.length) for f in table.fields], fields, name)
                self.assertEqual({f.type for f in table.fields}, {"C"}, name)
                self.assertEqual(len(table.records), 0, name)
            if shutil.which("dbview"):
                listed = subprocess.run(["dbview", "-e", "-i", self.path(name)],
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual(listed.returncode, 0, listed.stderr)
                self.assertIn("Number of recs: 0", listed.stdout, name)
                self.assertIn("Record length : %d" % (1 + sum(w for _, w in fields)),
                              listed.stdout, name)
                for field, width in fields:  # dbview writes "BEEP_PHONE" as "Beep phone"
                    self.assertRegex(listed.stdout.upper(),
                                     r"%s\s+C\s+%d\b" % (field.replace("_", " "), width), name)

    def test_a_standing_table_is_kept(self):
        os.makedirs(self.out)
        with open(self.path("labels2.dbf"), "wb") as f:
            f.write(b"the operator's labels")
        r = self.run_gen()
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.read("labels2.dbf"), b"the operator's labels")
        self.assertFalse(os.path.exists(self.path("LABELS2.DBF")))
        again = self.run_gen()
        self.assertNotIn("LABELS", again.stdout)
        self.assertNotIn("IMPORTED", again.stdout)


if __name__ == "__main__":
    unittest.main()
