"""The README's two set-up commands on one build folder, as a new user runs
them: the run command first, then the test command. The configure lines of
run.sh and of test.sh, taken from the scripts as they stand and run in that
order on a scratch build folder, must leave the tests and the benchmarks on
(CMake keeps a cached option that a later configure does not name), and
ctest there must find the suite; test.sh tells ctest to fail when it finds
no tests. The tests' program directory is not the one the run command
starts the station in, so what an operator did there (the first-time setup,
settings, records) reaches no test. The README names just these two set-up
commands, and its install line strips the executable."""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.environ["ZUL_SOURCE_DIR"]


def read(name):
    with open(os.path.join(SOURCE, name)) as f:
        return f.read()


def build_configure_line(script):
    """The one line of the script that configures build/, as its words."""
    lines = [line for line in read(script).splitlines()
             if re.match(r"\s*cmake\s+-S\s+\.\s+-B\s+build(\s|$)", line)]
    if len(lines) != 1:
        raise AssertionError(f"{script}: expected one configure line of build/, found {lines}")
    return shlex.split(lines[0].split(">")[0])


def configure(words, build_dir):
    """Runs a configure line with its source and build folders moved: the
    source tree is this one, the build folder the scratch one."""
    moved = []
    for i, word in enumerate(words):
        if i > 0 and words[i - 1] == "-S":
            word = SOURCE
        elif i > 0 and words[i - 1] == "-B":
            word = build_dir
        moved.append(word)
    r = subprocess.run(moved, capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        raise AssertionError(" ".join(moved) + " failed:\n" + r.stdout + r.stderr)


def cached(build_dir, name):
    with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    return None


def ctest_finds_tests(build_dir):
    r = subprocess.run(["ctest", "-N", "--no-tests=error"], cwd=build_dir, capture_output=True,
                       text=True, timeout=120)
    return r.returncode == 0 and re.search(r"Total Tests: [1-9]", r.stdout) is not None


class SetUpCommands(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="zulsetup.")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def test_test_command_after_run_command_turns_the_suite_on(self):
        build = os.path.join(self.tmp, "build")
        configure(build_configure_line("run.sh"), build)
        self.assertFalse(ctest_finds_tests(build), "the run command builds without tests")
        configure(build_configure_line("test.sh"), build)
        for option, value in (("ZUL_TESTS", "ON"), ("ZUL_BENCHMARKS", "ON"),
                              ("ZUL_SANITIZE", "OFF"), ("ZUL_FUZZ", "OFF")):
            self.assertEqual(cached(build, option), value, option)
        self.assertTrue(ctest_finds_tests(build), "ctest finds no tests after the two commands")

    def test_ctest_fails_when_it_finds_no_tests(self):
        runs = [line for line in read("test.sh").splitlines() if re.search(r"\bctest\b", line)]
        self.assertTrue(runs, "test.sh runs no ctest")
        for line in runs:
            self.assertIn("--no-tests=error", line)

    def test_tests_do_not_start_from_the_run_commands_program_directory(self):
        starts = [line.split()[1] for line in read("run.sh").splitlines() if re.match(r"cd build/", line)]
        self.assertEqual(len(starts), 1, starts)
        run_dir = os.path.realpath(os.path.join(os.environ["ZUL_BUILD_DIR"], starts[0][len("build/"):]))
        self.assertNotEqual(os.path.realpath(os.environ["ZUL_STATION_DIR"]), run_dir)

    def test_readme_names_the_two_commands_and_a_stripped_install(self):
        readme = read("README.md")
        set_up = readme[readme.index("## Set-up"):]
        set_up = set_up[:set_up.index("\n## ", 1)]
        commands = [line.strip() for line in set_up.splitlines() if line.startswith("    ")]
        self.assertEqual(commands, ["./run.sh", "./test.sh"])
        self.assertTrue("cmake --install build --strip" in readme, "the install line")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
