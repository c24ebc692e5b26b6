"""The program-directory generator zulgen, run on copies of the sources:
a rebuild refreshes the delivered texts and pictures but never overwrites a
data file that stands in the directory, and a faulty source stops the build
with the fault named and nothing written."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from zulgen_case import ZulgenCase  # noqa: E402

DELIVERED = ["HM.DAT", "DEVE21.TXT", "MEMORY.TXT", "ZULPAGER.DGP", "DELPAGE.DGP", "zulpage2.FRM"]


class Generator(ZulgenCase):
    def edit_source(self, name, old, new):
        path = os.path.join(self.src, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def test_rebuild_refreshes_deliveries_and_keeps_data(self):
        os.makedirs(self.out)
        with open(os.path.join(self.out, "devices.cfg"), "w") as f:
            f.write("COM1=/dev/ttyUSB0\n")  # the operator's own map, in lower case
        for name in ("HM.DAT", "ZULMODEM.DAT", "INIT.DAT"):
            with open(os.path.join(self.out, name), "wb") as f:
                f.write(b"old " + name.encode())
        r = self.run_gen()
        self.assertEqual(r.returncode, 0, r.stderr)
        for name in DELIVERED:
            self.assertTrue(os.path.exists(os.path.join(self.out, name)), name)
        self.assertNotEqual(self.read("HM.DAT"), b"old HM.DAT")
        self.assertEqual(self.read("devices.cfg"), b"COM1=/dev/ttyUSB0\n")
        self.assertFalse(os.path.exists(os.path.join(self.out, "DEVICES.CFG")))
        self.assertEqual(self.read("ZULMODEM.DAT"), b"old ZULMODEM.DAT")
        self.assertEqual(self.read("INIT.DAT"), b"old INIT.DAT")

        # A second run finds everything up to date and writes nothing.
        again = self.run_gen()
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertNotIn("wrote", again.stdout)

    def test_fresh_directory_gets_the_device_map(self):
        r = self.run_gen()
        self.assertEqual(r.returncode, 0, r.stderr)
        cfg = self.read("DEVICES.CFG").decode("ascii")
        self.assertIn("COM1=/dev/ttyS0", cfg)
        self.assertIn("LPT1=/dev/lp0", cfg)

    def test_faulty_sources_stop_the_build(self):
        cases = [
            ("DEVE21.TXT.in", "CONTENTS", "CONTENTS" + "x" * 80, "DEVE21.TXT.in:", "columns wide"),
            ("MEMORY.TXT.in", "MEMORY", "MEMORY \u20ac", "MEMORY.TXT.in:1:", "U+20AC"),
            ("MEMORY.TXT.in", "MEMORY", "MEMORY\t", "MEMORY.TXT.in:1:", "control character"),
            ("HM.DAT.in", "MAIN MENU", "MAIN [MENU", "HM.DAT.in:", 'a "[" would end'),
            ("HM.DAT.in", "MAIN MENU", "MAIN ]]]]]]]", "HM.DAT.in:", "topic marker"),
            ("HM.DAT.in", "@topic 12\n", "", "HM.DAT.in:", "where topic 12 is due"),
            ("HM.DAT.in", "@topic 12\n", "@topic 12\n" + "line\n" * 30,
             "HM.DAT.in", "topic 12, page 1 is longer"),
        ]
        for source, old, new, where, what in cases:
            with self.subTest(what=what):
                self.tearDown()
                self.setUp()
                os.makedirs(self.out)
                with open(os.path.join(self.out, "HM.DAT"), "wb") as f:
                    f.write(b"old help")
                self.edit_source(source, old, new)
                r = self.run_gen()
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn(where, r.stderr)
                self.assertIn(what, r.stderr)
                self.assertEqual(sorted(os.listdir(self.out)), ["HM.DAT"])
                self.assertEqual(self.read("HM.DAT"), b"old help")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
