"""The manual page zulsnppd(8) as the build writes it: groff finds nothing
to warn about, and the rendered page has its sections, every option, the
settings and files, and the exit statuses."""

import os
import re
import subprocess
import sys
import unittest

BUILD = os.environ["ZUL_BUILD_DIR"]
PAGE = os.path.join(BUILD, "share", "man", "man8", "zulsnppd.8")


def between(text, start, end):
    return " ".join(text[text.index("\n" + start):text.index("\n" + end)].split())


class GatewayManualPage(unittest.TestCase):
    def test_groff_is_silent(self):
        r = subprocess.run(["groff", "-man", "-ww", "-z", PAGE], capture_output=True, timeout=60)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))

    def test_sections_options_files_and_statuses(self):
        r = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", PAGE], capture_output=True,
                           text=True, timeout=60, check=True)
        text = re.sub(r"(?<=[a-z])-\n\s+(?=[a-z])", "", r.stdout)
        headings = [line for line in text.splitlines() if line and not line[0].isspace()]
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "EXIT STATUS",
                        "EXAMPLES", "SEE ALSO"):
            self.assertIn(section, headings)
        options = between(text, "OPTIONS", "FILES")
        for word in ("--dir", "--config", "--check-config", "--passwd", "--help", "--version"):
            self.assertIn(word, options)
        files = between(text, "FILES", "EXIT STATUS")
        for word in ("ZULSNPP.CFG", "ZULSNPP.PWD", "ZULPAGER.NGA", "ZULQUEUE.DBF", "zulsnppd.service",
                     "LISTEN", "AUTH", "PASSWORDS", "ALLOW_OPEN", "ADHOC", "ADHOC_DELAY", "MAXCLIENTS",
                     "MAXPERADDR", "MAXRATE", "MAXERRORS", "IDLE", "MAXPAGERS", "MAXHOLD", "LOCKWAIT"):
            self.assertIn(word, files)
        status = between(text, "EXIT STATUS", "EXAMPLES")
        for word in ("SIGTERM", "421 Gateway Service Unavailable", "bad settings file", "cannot listen"):
            self.assertIn(word, status)
        self.assertIn("zulpager(1)", between(text, "SEE ALSO", "zulsnppd 2.01s"))
        self.assertIn("encrypted tunnel", " ".join(text.split()))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
