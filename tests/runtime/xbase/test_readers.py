"""Independent readers against the data engine's tables.

A table written by the engine (tests/helpers/dbf_tool write) is read field by
field with python3-dbfread and python3-dbf and listed with dbview; a table
written by python3-dbf is read back by the engine (dbf_tool dump). A reader
whose Debian package is missing is skipped with the reason printed.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ.get("ZUL_BUILD_DIR", "build")
TOOL = next((p for p in (os.path.join(BUILD, "tests", "dbf_tool"), os.path.join(BUILD, "dbf_tool"))
             if os.path.exists(p)), os.path.join(BUILD, "tests", "dbf_tool"))

SAMPLE = [
    # name, amount, count, born, ok, deleted
    ("SMITH", 1234.5, 42, datetime.date(1999, 12, 31), True, False),
    ("O'NEIL, ANNE", -0.5, 0, None, False, False),
    ("DELETED ONE", 0.25, -7, datetime.date(2026, 2, 28), True, True),
]


def engine_table(directory):
    path = os.path.join(directory, "SAMPLE.DBF")
    subprocess.run([TOOL, "write", path], check=True)
    return path


class EngineWritesOthersRead(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="zulreaders.")
        self.path = engine_table(self.dir)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_dbfread_reads_every_field(self):
        try:
            import dbfread
        except ImportError:
            self.skipTest("python3-dbfread is not installed")
        table = dbfread.DBF(self.path, load=True)
        self.assertEqual(table.field_names, ["NAME", "AMOUNT", "COUNT", "BORN", "OK"])
        self.assertEqual([f.length for f in table.fields], [20, 8, 5, 8, 1])
        live = [r for r in SAMPLE if not r[5]]
        self.assertEqual(len(table.records), len(live))
        for rec, want in zip(table.records, live):
            self.assertEqual(rec["NAME"], want[0])
            self.assertAlmostEqual(rec["AMOUNT"], want[1])
            self.assertEqual(rec["COUNT"], want[2])
            self.assertEqual(rec["BORN"], want[3])
            self.assertEqual(rec["OK"], want[4])
        deleted = list(dbfread.DBF(self.path, load=True).deleted)
        self.assertEqual([r["NAME"] for r in deleted], ["DELETED ONE"])
        self.assertEqual(deleted[0]["COUNT"], -7)

    def test_dbf_package_reads_every_field(self):
        try:
            import dbf
        except ImportError:
            self.skipTest("python3-dbf is not installed")
        table = dbf.Table(self.path)
        table.open(dbf.READ_ONLY)
        try:
            self.assertEqual(len(table), len(SAMPLE))
            for rec, want in zip(table, SAMPLE):
                self.assertEqual(rec.name.rstrip(), want[0])
                self.assertAlmostEqual(float(rec.amount), want[1])
                self.assertEqual(int(rec.count), want[2])
                self.assertEqual(rec.born if rec.born else None, want[3])
                self.assertEqual(bool(rec.ok), want[4])
                self.assertEqual(dbf.is_deleted(rec), want[5])
        finally:
            table.close()

    def test_dbview_lists_it(self):
        if not shutil.which("dbview"):
            self.skipTest("dbview is not installed")
        out = subprocess.run(["dbview", self.path], check=True, capture_output=True).stdout.decode("cp437")
        self.assertIn("SMITH", out)
        self.assertIn("O'NEIL, ANNE", out)
        self.assertIn("1234.50", out)
        self.assertIn("19991231", out)


class OthersWriteEngineReads(unittest.TestCase):
    def test_engine_reads_a_table_of_python3_dbf(self):
        try:
            import dbf
        except ImportError:
            self.skipTest("python3-dbf is not installed")
        directory = tempfile.mkdtemp(prefix="zulreaders.")
        try:
            path = os.path.join(directory, "OTHER.DBF")
            table = dbf.Table(path, "name C(15); amount N(9,3); born D; ok L", dbf_type="db3")
            table.open(dbf.READ_WRITE)
            table.append(("ALPHA", 12.125, datetime.date(2020, 2, 29), True))
            table.append(("beta gamma", -3.5, None, False))
            table.append(("GONE", 1, datetime.date(2001, 1, 1), None))
            dbf.delete(table[2])
            table.close()
            out = subprocess.run([TOOL, "dump", path], check=True, capture_output=True).stdout.decode()
            self.assertEqual(out.splitlines(), [
                "1\t \tNAME=ALPHA\tAMOUNT=12.125\tBORN=20200229\tOK=T",
                "2\t \tNAME=beta gamma\tAMOUNT=-3.500\tBORN=\tOK=F",
                "3\t*\tNAME=GONE\tAMOUNT=1.000\tBORN=20010101\tOK=F",
            ])
        finally:
            shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    if not os.path.exists(TOOL):
        print("dbf_tool not built at", TOOL)
        sys.exit(1)
    unittest.main(verbosity=2)
