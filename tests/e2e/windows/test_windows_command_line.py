#!/usr/bin/env python3
"""blockfall.exe's command line under Wine: --version and --help (and Windows' own /?)
answer on standard output and end with status 0 at once, without a console question;
the help points to the README, in lines that fit an 80-column console; another argument is
refused on standard error with status 2. The shared rule is tested in the game's suite;
this is the Windows build's own main and console streams.

Usage: test_windows_command_line.py PATH_TO_BLOCKFALL_EXE PROJECT_VERSION
"""

import subprocess
import sys
import tempfile
import unittest

import harness

BLOCKFALL = ""
VERSION = ""

x_server = harness.ModuleXServer()
setUpModule, tearDownModule = x_server.start, x_server.stop


def run(*arguments):
    """The status, standard output and standard error of the program. Files, not pipes,
    for what it writes: Wine's helper processes may hold a pipe open long after the
    program has ended."""
    with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
        ended = subprocess.run(["wine", BLOCKFALL, *arguments], stdin=subprocess.DEVNULL,
                               stdout=output, stderr=errors, timeout=60,
                               env=harness.WinePrefix().env(x_server))
        output.seek(0)
        errors.seek(0)
        return ended.returncode, output.read().decode(), errors.read().decode()


class CommandLineTest(unittest.TestCase):
    def test_version(self):
        self.assertEqual(run("--version"), (0, f"blockfall {VERSION}\n", ""))

    def test_help_and_windows_own_help_flag(self):
        for flag in ("--help", "/?"):
            with self.subTest(flag=flag):
                status, output, errors = run(flag)
                self.assertEqual((status, errors), (0, ""))
                self.assertTrue(output.startswith("Usage: blockfall [--help | /? | --version]\n"),
                                output)
                self.assertIn("\n  --help, /?   show this help and exit\n", output)
                # Windows has no manual pages.
                self.assertTrue(output.endswith("\n\nMore in the README.\n"), output)
                self.assertNotIn("man ", output)
                # An 80-column console wraps a line of 80 columns.
                self.assertLessEqual(max(len(line) for line in output.splitlines()), 79)

    def test_unknown_argument(self):
        self.assertEqual(run("--bogus"), (2, "", "blockfall: unknown argument '--bogus'\n"
                                                 "Try 'blockfall --help' for the options.\n"))


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    VERSION = sys.argv.pop(1)
    unittest.main()
