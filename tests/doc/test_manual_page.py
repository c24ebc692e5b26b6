"""The manual page zulpager(1) as the build writes it: groff finds nothing
to warn about, and the rendered page has the usual sections, every word of
the command line, the keys, the serial port's permissions and lock, the
environment the program reads and the exit statuses."""

import os
import re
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
        # The words that groff hyphenated at the end of a line, joined again.
        text = re.sub(r"(?<=[a-z])-\n\s+(?=[a-z])", "", r.stdout)
        headings = [line for line in text.splitlines() if line and not line[0].isspace()]
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "SERIAL PORT", "FILES",
                        "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"):
            self.assertIn(section, headings)
        options = text[text.index("\nOPTIONS"):text.index("\nKEYS")]
        for word in ("HELP", "/H", "/?", "INSTALL", "READ", "MODIFY", "DIAL=", "DELAY=", "RETURN=",
                     "NON-STOP", "--init", "--help", "--version"):
            self.assertIn(word, options)
        self.assertIn("unknown option", " ".join(options.split()))
        keys = " ".join(text[text.index("\nKEYS"):text.index("\nSERIAL PORT")].split())
        for key in ("Alt-C", "Alt-T", "Alt-S", "Alt-G", "Alt-J", "Alt-E", "Alt-A", "Alt-H", "Alt-O", "F1", "Esc",
                    "PgUp", "PgDn", "Ctrl-W", "Ctrl-Y", "Ctrl-U", "Ctrl-C"):
            self.assertIn(key, keys)
        for before_and_after in ("DEVE21.TXT", "HM.DAT"):  # what F1 shows
            self.assertIn(before_and_after, keys)
        for screen in ("Main menu", "Browse screen", "Automatic service", "Data Files",
                       "Software Setup", "Paging Groups", "Text reader"):
            self.assertIn(screen, keys)
        port = " ".join(text[text.index("\nSERIAL PORT"):text.index("\nFILES")].split())
        for word in ("dialout", "LCK..ttyS0", "LOCKDIR=/var/lock", "is in use by process"):
            self.assertIn(word, port)
        files = text[text.index("\nFILES"):text.index("\nENVIRONMENT")]
        for name in ("ZULPAGER.NGA", "ZULPAGER.SRT", "ZULMODEM.DAT", "INIT.DAT", "DEVICES.CFG",
                     "HM.DAT", "DEVE21.TXT", "ZULPAGER.DGP", "LABELS1.DBF", "IMPORTED.NGA",
                     "zulpage2.FRM"):
            self.assertIn(name, files)
        environment = text[text.index("\nENVIRONMENT"):text.index("\nEXIT STATUS")]
        for variable in ("TERM", "LANG", "LC_", "CUPS_SERVER"):
            self.assertIn(variable, environment)
        status = " ".join(text[text.index("\nEXIT STATUS"):text.index("\nEXAMPLES")].split())
        for reason in ("one-shot page", "did not reach the modem's port", "unknown option"):
            self.assertIn(reason, status)
        self.assertIn("zulpager 2.01s", text)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
