#!/usr/bin/env python3
"""blockfall.exe's console dialogue under Wine, on a pseudo-terminal: the help text, the
questions, the answers as the console echoes them and the messages for bad answers,
byte for byte. Only what Wine's console host adds is taken out: its cursor hiding, a
space sent as an erase and a move, an extra carriage return at a line's end, and the
spaces it turns the help text's tab into. And the same dialogue through pipes, whose
UTF-8 bytes pass unchanged both ways, up to the end of the input.

Usage: test_windows_console.py PATH_TO_BLOCKFALL_EXE
"""

import re
import subprocess
import sys
import tempfile
import unittest

import harness
from console_texts import DIALOGUE, HELP, WIDTH_PROMPT

BLOCKFALL = ""


x_server = None


def setUpModule():
    global x_server
    x_server = harness.XServer(1280, 1024)


def tearDownModule():
    x_server.stop()


def on_terminal_pattern(text):
    """The bytes a terminal shows for text written to the console: every line break as
    carriage return and line feed, and the tab as the spaces up to the next tab stop."""
    expected = re.escape(text.replace("\n", "\r\n").encode())
    return re.compile(expected.replace(re.escape(b"\t"), b" {1,8}"), re.DOTALL)


class TranscriptTest(unittest.TestCase):
    def test_help_questions_and_messages_byte_for_byte(self):
        program = harness.WineProgram(BLOCKFALL, x_server)
        self.addCleanup(program.close)
        connection = x_server.connect()
        self.addCleanup(connection.close)
        transcript = HELP
        for prompt, answer, message in DIALOGUE:
            transcript += prompt
            # All but what the tab became, which the final comparison checks.
            program.wait_for_output(transcript.split("\t")[-1], timeout=15)
            program.type(answer + program.enter)
            # The console echoes the answer as it is typed, before the game reads it.
            transcript += answer + "\n" + message
        window = harness.wait_for("the game window",
                                  lambda: harness.find_window(connection, program.pid),
                                  program.window_timeout)
        harness.send_close_request(connection, window)
        self.assertEqual(program.end_status(), 0)
        shown = harness.without_wine_console_noise(program.read_output())
        self.assertTrue(on_terminal_pattern(transcript).fullmatch(shown), shown)


class PipeTest(unittest.TestCase):
    def test_answers_from_a_pipe_until_its_end(self):
        answers = "".join(answer + "\n" for _, answer, _ in DIALOGUE[:4])
        # Files, not pipes, for what it writes: Wine's helper processes may hold a pipe
        # open long after the program has ended.
        with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
            ended = subprocess.run(["wine", BLOCKFALL], input=answers.encode(), stdout=output,
                                   stderr=errors, timeout=60, env=harness.WinePrefix().env(x_server))
            output.seek(0)
            errors.seek(0)
            written, complaint = output.read(), errors.read().decode()
        self.assertEqual(ended.returncode, 1)
        # Without a console nothing is echoed: the answers are not part of the output.
        expected = HELP + "".join(prompt + message for prompt, _, message in DIALOGUE[:4])
        self.assertEqual(written, (expected + WIDTH_PROMPT).encode())
        self.assertEqual(complaint,
                         "\nblockfall: the console input ended before the board size was given\n")


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
