#!/usr/bin/env python3
"""blockfall's console dialogue on a pseudo-terminal, as a player's terminal shows it:
the help text, the questions, the answers echoed by the terminal, the messages for bad
answers, and the start without any display.

Usage: test_game_prompt.py PATH_TO_BLOCKFALL
"""

import sys
import unittest

import harness
from game_screen import HEIGHT_PROMPT, WIDTH_PROMPT

BLOCKFALL = ""

HELP = ("(游戏结束后按esc退出)\n上键：逆时针旋转方块\n下键：加速游戏\n\n左键：方块左移\n"
        "右键：方块右移\ns：方块直接下落\t(英文输入法！！！)\n")
NOT_A_NUMBER = "\n请输入有效数字！\n"
OUT_OF_RANGE = "\n数值超出范围！\n"
TOO_SMALL = "\n数值必须大于9！\n"
TOO_LARGE = "\n数值过大，最大为300！\n"

# What the player types after each prompt, and what the game answers.
DIALOGUE = (
    (HEIGHT_PROMPT, "abc", NOT_A_NUMBER),
    (HEIGHT_PROMPT, "9", TOO_SMALL),
    (HEIGHT_PROMPT, "301", TOO_LARGE),
    (HEIGHT_PROMPT, "20", ""),
    (WIDTH_PROMPT, "99999999999", OUT_OF_RANGE),
    (WIDTH_PROMPT, "-20", TOO_SMALL),
    (WIDTH_PROMPT, "10", ""),
)

x_server = None


def setUpModule():
    global x_server
    x_server = harness.XServer(1280, 1024)


def tearDownModule():
    x_server.stop()


def on_terminal(text):
    """What the terminal shows for text the program writes: its output processing turns
    every line break into carriage return and line feed."""
    return text.replace("\n", "\r\n").encode()


class TranscriptTest(unittest.TestCase):
    def test_help_questions_and_messages_byte_for_byte(self):
        program = harness.PtyProgram([BLOCKFALL], x_server.env(harness.env_without_display()))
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
