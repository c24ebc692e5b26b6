"""The Debian package, built here with cpack from the build tree into a
temporary directory and inspected with dpkg-deb and lintian, never
installed: its name, its dependencies (from the shared libraries, and the
PDF output's font), the executable, the manual page and the delivered texts
it holds, the copyright and changelog, lintian finding no error or warning
(the overrides each still matching), a hardened executable, and an
executable taken out of it that answers --version and initialises a program
directory from the texts beside it."""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

BUILD = os.environ["ZUL_BUILD_DIR"]
SHARE = os.path.join(BUILD, "share", "zulpager")


def tool(*command, **kwargs):
    return subprocess.run(list(command), capture_output=True, text=True, timeout=300, **kwargs)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="zuldeb.")
        r = tool("cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                 "-B", cls.tmp, cwd=BUILD)
        if r.returncode != 0:
            shutil.rmtree(cls.tmp, ignore_errors=True)
            raise AssertionError("cpack failed:\n" + r.stdout + r.stderr)
        arch = tool("dpkg", "--print-architecture", check=True).stdout.strip()
        cls.deb = os.path.join(cls.tmp, f"zulpager_2.01s-1_{arch}.deb")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_name_and_dependencies(self):
        self.assertTrue(os.path.exists(self.deb), os.listdir(self.tmp))
        fields = tool("dpkg-deb", "-f", self.deb, "Package", "Version", "Depends", check=True).stdout
        self.assertIn("Package: zulpager\n", fields)
        self.assertIn("Version: 2.01s-1\n", fields)
        depends = [d.strip().split(" ")[0] for d in fields.split("Depends:")[1].split(",")]
        self.assertIn("fonts-dejavu-core", depends)
        self.assertIn("libc6", depends)  # found in the executable by dpkg-shlibdeps
        self.assertTrue(any(d.startswith("libncursesw") for d in depends), depends)
        # The printing libraries, which only the print modules link.
        for library in ("libcairo2", "libcups2", "libfreetype6"):
            self.assertIn(library, depends)

    def test_contents(self):
        listing = tool("dpkg-deb", "--contents", self.deb, check=True).stdout.splitlines()
        entries = {line.split()[-1]: line.split()[0] for line in listing}
        self.assertTrue(entries.get("./usr/bin/zulpager", "").startswith("-rwx"), entries)
        self.assertIn("./usr/share/man/man1/zulpager.1.gz", entries)
        for module in ("zulpager-pdf.so", "zulpager-cups.so", "zulpager-ical.so"):
            self.assertIn(f"./usr/libexec/zulpager/{module}", entries)
        for name in os.listdir(SHARE):
            self.assertIn(f"./usr/share/zulpager/{name}", entries)

    def test_lintian_finds_no_error_or_warning(self):
        r = tool("lintian", "--fail-on", "error,warning", "--display-info", self.deb)
        tags = r.stdout.splitlines()
        self.assertEqual([t for t in tags if t[:2] in ("E:", "W:")], [], r.stdout)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        # Every override still matches its tag (lintian names one that does
        # not), and the one spelling of the first-time setup is overridden.
        self.assertEqual([t for t in tags if "-override" in t], [], r.stdout)
        self.assertEqual([t for t in tags if "spelling-error" in t], [], r.stdout)

    def test_copyright_is_the_licence_and_the_changelog_names_the_release(self):
        root = os.path.join(self.tmp, "doc-root")
        tool("dpkg-deb", "-x", self.deb, root, check=True)
        doc = os.path.join(root, "usr", "share", "doc", "zulpager")
        with open(os.path.join(doc, "copyright")) as f, \
                open(os.path.join(os.environ["ZUL_SOURCE_DIR"], "LICENSE")) as licence:
            copyright_text, licence_text = f.read(), licence.read()
        self.assertIn("MIT", licence_text)
        self.assertIn("the Zulpage authors", licence_text)
        self.assertIn(licence_text.strip(), copyright_text)
        with gzip.open(os.path.join(doc, "changelog.Debian.gz"), "rt") as f:
            changelog = f.read()
        self.assertTrue(changelog.startswith("zulpager (2.01s-1) "), changelog)
        maintainer = tool("dpkg-deb", "-f", self.deb, "Maintainer", check=True).stdout.strip()
        self.assertIn(f" -- {maintainer}  ", changelog)
        self.assertNotIn("localhost", maintainer)

    def test_executable_is_hardened(self):
        root = os.path.join(self.tmp, "hardening-root")
        tool("dpkg-deb", "-x", self.deb, root, check=True)
        program = os.path.join(root, "usr", "bin", "zulpager")
        dynamic = tool("readelf", "-d", "-W", program, check=True).stdout
        self.assertRegex(dynamic, r"FLAGS_1\)\s+Flags:.*\bNOW\b")  # -z now: no lazy binding
        self.assertIn("GNU_RELRO", tool("readelf", "-l", "-W", program, check=True).stdout)
        symbols = tool("readelf", "--dyn-syms", "-W", program, check=True).stdout
        self.assertRegex(symbols, r"__\w+_chk")  # _FORTIFY_SOURCE: the checked functions

    def test_unpacked_program_answers_and_initialises(self):
        root = os.path.join(self.tmp, "root")
        tool("dpkg-deb", "-x", self.deb, root, check=True)
        program = os.path.join(root, "usr", "bin", "zulpager")
        env = {k: v for k, v in os.environ.items() if k != "TERM"}
        r = tool(program, "--version", stdin=subprocess.DEVNULL, env=env)
        self.assertEqual((r.returncode, r.stdout), (0, "zulpager 2.01s\n"), r.stderr)

        station = os.path.join(self.tmp, "station")
        r = tool(program, "--init", station, stdin=subprocess.DEVNULL, env=env)
        self.assertEqual(r.returncode, 0, r.stderr)
        for name in ("ZULPAGER.NGA", "ZULPAGER.SRT", "DEVICES.CFG", "ZULPAGER.DGP", "DELPAGE.DGP"):
            self.assertTrue(os.path.exists(os.path.join(station, name)), name)
        for name in os.listdir(SHARE):
            with open(os.path.join(SHARE, name), "rb") as a, open(os.path.join(station, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)

        with gzip.open(os.path.join(root, "usr", "share", "man", "man1", "zulpager.1.gz")) as page, \
                open(os.path.join(BUILD, "share", "man", "man1", "zulpager.1"), "rb") as source:
            self.assertEqual(page.read(), source.read())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
