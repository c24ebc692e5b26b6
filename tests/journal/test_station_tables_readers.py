"""Independent readers against the missed-pages tables.

tests/helpers/station_tables writes "ZULSERV.DBF" (the presence of the
services) and "ZULMISS.DBF" (the list of missed pages) through the station's
own code; python3-dbfread reads every field as written and dbview lists the
rows. A reader whose Debian package is missing is skipped with the reason.
"""
import datetime
import os
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ.get("ZUL_BUILD_DIR", "build")
TOOL = os.path.join(BUILD, "tests", "station_tables")
DAY = datetime.date(2026, 12, 22)


class ReadersReadTheMissedPagesTables(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="zulmissed.")
        subprocess.run([TOOL, cls.dir], check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def dbfread(self):
        try:
            import dbfread
        except ImportError:
            self.skipTest("python3-dbfread is not installed")
        return dbfread

    def test_dbfread_reads_the_presence_of_the_services(self):
        table = self.dbfread().DBF(self.path("ZULSERV.DBF"), load=True)
        self.assertEqual(table.field_names, ["STATION", "PID", "STARTDATE", "STARTTIME", "SEENDATE",
                                             "SEENTIME", "ENDDATE", "ENDTIME"])
        self.assertEqual([f.length for f in table.fields], [20, 10, 8, 8, 8, 8, 8, 8])
        rows = [dict(r) for r in table.records]
        self.assertEqual(len(rows), 2)
        ended, running = rows
        self.assertEqual((ended["STATION"], ended["PID"]), ("desk1/pts/1", 4242))
        self.assertEqual((ended["STARTDATE"], ended["STARTTIME"]), (DAY, "10:00:00"))
        self.assertEqual((ended["ENDDATE"], ended["ENDTIME"]), (DAY, "10:05:07"))
        self.assertEqual((running["STATION"], running["PID"]), ("desk2/-", 77))
        self.assertEqual((running["SEENDATE"], running["SEENTIME"]), (DAY, "10:05:07"))
        self.assertIsNone(running["ENDDATE"])
        self.assertEqual(running["ENDTIME"], "")

    def test_dbfread_reads_the_list_of_missed_pages(self):
        table = self.dbfread().DBF(self.path("ZULMISS.DBF"), load=True)
        self.assertEqual(table.field_names, ["KIND", "NAME", "BEEP_PHONE", "ENTRY", "DUEDATE", "DUETIME",
                                             "SENDPHONE", "FOUNDDATE", "FOUNDTIME", "STATION", "STATUS",
                                             "DONEDATE", "DONETIME"])
        self.assertEqual([f.length for f in table.fields], [8, 40, 22, 2, 8, 5, 20, 8, 8, 20, 8, 8, 8])
        rows = [dict(r) for r in table.records]
        self.assertEqual([r["KIND"] for r in rows], ["ENTRY", "WAKEUP", "GROUP", "RETRY", "SNPP"])
        first = rows[0]
        self.assertEqual((first["NAME"], first["BEEP_PHONE"], first["ENTRY"]), ("Owner 1", "5550001", 1))
        self.assertEqual((first["DUEDATE"], first["DUETIME"], first["SENDPHONE"]), (DAY, "09:01", "771"))
        self.assertEqual((first["FOUNDDATE"], first["FOUNDTIME"], first["STATION"]), (DAY, "10:05:07", "desk1/pts/1"))
        self.assertEqual((first["STATUS"], first["DONEDATE"], first["DONETIME"]), ("SENT", DAY, "10:06:07"))
        self.assertEqual([r["STATUS"] for r in rows[1:]], ["WAITING"] * 4)
        self.assertTrue(all(r["DONEDATE"] is None for r in rows[1:]))

    def test_dbview_lists_every_row(self):
        if not shutil.which("dbview"):
            self.skipTest("dbview is not installed")
        for name, count, word in (("ZULSERV.DBF", 2, "desk2/-"), ("ZULMISS.DBF", 5, "WAKEUP")):
            out = subprocess.run(["dbview", "-b", self.path(name)], check=True, capture_output=True,
                                 text=True, encoding="cp437").stdout
            lines = [line for line in out.splitlines() if line.strip()]
            self.assertEqual(len(lines), count, out)
            self.assertIn(word, out)


if __name__ == "__main__":
    unittest.main()
