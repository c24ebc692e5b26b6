"""The manual page zulpager(1) as the build writes it: groff finds nothing
to warn about, and the rendered page has the usual sections, every word of
the command line and the environment the program reads."""

import os
import subprocess
import sys
import unittest

BUILD = os.environ["ZUL_BUILD_DIR"]
PAGE = os.path.join(BUILD, "share", "man", "man1", "zulpager.1")


class ManualPage(unittest.TestCase):
    def test_groff_is_silent(self):
        r = subprocess.run(["groff", "-man", "-ww", "-z", PAGE], capture_output=True, timeout=60)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))

    def test_sections_words_and_environment(self):
        r = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", PAGE], capture_output=True,
                           text=True, timeout=60, check=True)
        text = r.stdout
        headings = [line for line in text.splitlines() if line and not line[0].isspace()]
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT",
                        "EXIT STATUS", "EXAMPLES"):
            self.assertIn(section, headings)
        options = text[text.index("\nOPTIONS"):text.index("\nFILES")]
        for word in ("HELP", "/H", "/?", "INSTALL", "READ", "MODIFY", "DIAL=", "DELAY=", "RETURN=",
                     "NON-STOP", "--init", "--help", "--version"):
            self.assertIn(word, options)
        files = text[text.index("\nFILES"):text.index("\nENVIRONMENT")]
        for name in ("ZULPAGER.NGA", "ZULPAGER.SRT", "ZULMODEM.DAT", "INIT.DAT", "DEVICES.CFG",
                     "HM.DAT", "DEVE21.TXT", "ZULPAGER.DGP", "LABELS1.DBF", "IMPORTED.NGA",
                     "zulpage2.FRM"):
            self.assertIn(name, files)
        environment = text[text.index("\nENVIRONMENT"):text.index("\nEXIT STATUS")]
        for variable in ("TERM", "LANG", "LC_", "CUPS_SERVER"):
            self.assertIn(variable, environment)
        self.assertIn("zulpager 2.01s", text)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
