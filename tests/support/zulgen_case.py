"""A test case that runs the program-directory generator zulgen on a copy of
the station sources into a fresh directory, for the tests of what the build
delivers."""

import os
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ["ZUL_BUILD_DIR"]
SOURCE = os.environ["ZUL_SOURCE_DIR"]
ZULGEN = os.path.join(BUILD, "gen", "zulgen")


class ZulgenCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="zulgen.")
        self.src = os.path.join(self.tmp, "station")
        self.out = os.path.join(self.tmp, "program")
        shutil.copytree(os.path.join(SOURCE, "station"), self.src)

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def run_gen(self):
        return subprocess.run([ZULGEN, self.src, self.out], capture_output=True,
                              text=True, timeout=60)

    def path(self, name):
        return os.path.join(self.out, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()
