#!/usr/bin/env python3
"""blockfall's command line, on the real binary with no display at all: --version and
--help answer on standard output and end with status 0 at once, without asking anything
and without needing a display; any other argument is refused with a message on standard
error that names --help, and status 2. An answer that cannot be written ends with 1.

Usage: test_command_line.py PATH_TO_BLOCKFALL PROJECT_VERSION
"""

import subprocess
import sys
import unittest

import harness
from console_texts import HEIGHT_PROMPT

BLOCKFALL = ""
VERSION = ""

NO_DISPLAY = harness.env_without_display()


class AnswerTest(unittest.TestCase):
    def run_on_terminal(self, *arguments):
        program = harness.PtyProgram([BLOCKFALL, *arguments], NO_DISPLAY)
        self.addCleanup(program.close)
        status = program.end_status(timeout=5)
        return status, program.text(), program.errors(), program

    def test_version_and_help_answer_at_once_without_a_display(self):
        for argument, expected in (("--version", lambda text: text == f"blockfall {VERSION}\n"),
                                   ("--help", self.is_usage)):
            with self.subTest(argument=argument):
                status, output, errors, program = self.run_on_terminal(argument)
                self.assertEqual(status, 0, errors)
                self.assertTrue(expected(output), output)
                self.assertNotIn(HEIGHT_PROMPT, output)
                self.assertEqual(errors, "")
                self.assertEqual(program.settings_now(), program.settings_before)

    def is_usage(self, text):
        return (text.startswith("Usage: blockfall [--help | --version]\n")
                and "man 6 blockfall" in text and "Esc" in text and "--version" in text)

    def test_other_arguments_are_refused_with_status_2(self):
        for arguments in (("--bogus",), ("-h",), ("20", "10"), ("",)):
            with self.subTest(arguments=arguments):
                status, output, errors, _ = self.run_on_terminal(*arguments)
                self.assertEqual(status, 2)
                self.assertEqual(output, "")
                self.assertEqual(errors, f"blockfall: unknown argument '{arguments[0]}'\n"
                                         "Try 'blockfall --help' for the options.\n")

    def test_an_answer_that_cannot_be_written_ends_with_1(self):
        with open("/dev/full", "wb") as full:
            ended = subprocess.run([BLOCKFALL, "--version"], stdout=full, stderr=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, env=NO_DISPLAY, timeout=5)
        self.assertEqual(ended.returncode, 1)
        self.assertEqual(ended.stderr.decode(),
                         "blockfall: the answer could not be written to the standard output\n")


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    VERSION = sys.argv.pop(1)
    unittest.main()
