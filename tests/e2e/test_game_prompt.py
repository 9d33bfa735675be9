#!/usr/bin/env python3
"""blockfall's console dialogue on a pseudo-terminal, as a player's terminal shows it:
the help text, the questions, the answers echoed by the terminal, the messages for bad
answers, and the start without any display.

Usage: test_game_prompt.py PATH_TO_BLOCKFALL
"""

import sys
import unittest

import harness
from console_texts import DIALOGUE, HELP

BLOCKFALL = ""
x_server = harness.ModuleXServer()
setUpModule, tearDownModule = x_server.start, x_server.stop


def on_terminal(text):
    """What the terminal shows for text the program writes: its output processing turns
    every line break into carriage return and line feed."""
    return text.replace("\n", "\r\n").encode()


class TranscriptTest(unittest.TestCase):
    def test_help_questions_and_messages_byte_for_byte(self):
        program = harness.PtyProgram([BLOCKFALL], x_server.program_env())
        self.addCleanup(program.close)
        connection = x_server.connect()
        self.addCleanup(connection.close)
        transcript = HELP
        for prompt, answer, message in DIALOGUE:
            transcript += prompt
            program.wait_for_output(transcript)
            program.type(answer + "\n")
            # The terminal echoes the answer as it is typed, before the game reads it.
            transcript += answer + "\n" + message
        window = harness.wait_for("the game window",
                                  lambda: harness.find_window(connection, program.pid))
        harness.send_close_request(connection, window)
        self.assertEqual(program.end_status(), 0)
        self.assertEqual(program.read_output(), on_terminal(transcript))


class NoDisplayTest(unittest.TestCase):
    def test_without_a_display_it_says_so_before_any_question(self):
        program = harness.PtyProgram([BLOCKFALL], harness.env_without_display())
        self.addCleanup(program.close)
        self.assertEqual(program.end_status(), 1)
        errors = program.errors()
        self.assertIn("blockfall needs a graphical display (X11 or Wayland)", errors)
        self.assertEqual(program.read_output(), b"")
        self.assertEqual(program.settings_now(), program.settings_before)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
