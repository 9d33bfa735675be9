#!/usr/bin/env python3
"""blockfall when its display goes away (the X server killed), stops answering (the
X server stopped) or refuses a request (another client destroyed the game's window),
at each moment it can happen. Each time the program ends in bounded time, with one
line on standard error when it ends for the display, and leaves the terminal as it
found it.

Usage: test_display_loss.py PATH_TO_BLOCKFALL
"""

import os
import signal
import sys
import unittest

from Xlib.error import ConnectionClosedError

import harness
from console_texts import HEIGHT_PROMPT, WIDTH_PROMPT
from game_screen import Game

BLOCKFALL = ""
ROWS, COLS = 10, 10
DISPLAY_LOST = "blockfall: the connection to the display was lost."
NO_ANSWER = "blockfall: the display does not answer."
REFUSED = "blockfall: the display refused a request of the window (BadWindow"
# What the program may take to see a frozen display (it waits 5 s for an answer) or
# to give up on it at exit (2 s), with room for a slow machine.
FROZEN_DISPLAY_SECONDS = 20


def close_connection(connection):
    try:
        connection.close()
    except ConnectionClosedError:
        pass  # the server was killed


class DisplayLossTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(1280, 1024)
        # After the server is stopped: even a killed one leaves no socket behind.
        self.addCleanup(lambda: self.assertFalse(self.server.left_dead_socket(),
                                                 f"a dead {self.server.socket_path()} is left"))
        self.addCleanup(self.server.stop)

    def freeze_server(self):
        os.kill(self.server.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, self.server.process.pid, signal.SIGCONT)

    def kill_server(self):
        self.server.process.kill()
        self.server.process.wait()

    def at_the_first_question(self):
        program = harness.PtyProgram([BLOCKFALL], self.server.program_env())
        self.addCleanup(program.close)
        program.wait_for_output(HEIGHT_PROMPT)
        return program

    def start_playing(self):
        game = Game(BLOCKFALL, self.server, ROWS, COLS)
        self.addCleanup(game.program.close)
        self.addCleanup(close_connection, game.connection)
        game.wait_for_first_piece()
        self.assertTrue(game.program.in_raw_mode())
        return game

    def assertEndsForTheDisplay(self, program, message, timeout=10):
        self.assertEqual(program.end_status(timeout), 1)
        errors = program.errors()
        # One line, and nothing from Xlib's own handler.
        self.assertEqual(errors.strip().splitlines(), [errors.strip()], errors)
        self.assertTrue(errors.strip().startswith(message), errors)
        self.assertEqual(program.settings_now(), program.settings_before)

    def test_display_lost_during_play(self):
        game = self.start_playing()
        self.kill_server()
        self.assertEndsForTheDisplay(game.program, DISPLAY_LOST)

    def test_display_lost_at_the_summary_line(self):
        # The end asks nothing of the display: only the connection closing tells.
        game = self.start_playing()
        game.drop_until_game_over()
        self.kill_server()
        self.assertEndsForTheDisplay(game.program, DISPLAY_LOST)

    def test_window_destroyed_by_another_client_during_play(self):
        game = self.start_playing()
        game.window.destroy()
        game.connection.sync()
        self.assertEndsForTheDisplay(game.program, REFUSED)

    def test_display_lost_at_the_prompt_then_answered(self):
        program = self.at_the_first_question()
        self.kill_server()
        program.type(f"{ROWS}\n")
        program.wait_for_output(WIDTH_PROMPT)
        program.type(f"{COLS}\n")
        self.assertEndsForTheDisplay(program, DISPLAY_LOST)

    def test_display_frozen_at_start_up(self):
        self.freeze_server()
        program = harness.PtyProgram([BLOCKFALL], self.server.program_env())
        self.addCleanup(program.close)
        self.assertEndsForTheDisplay(program, NO_ANSWER, FROZEN_DISPLAY_SECONDS)
        self.assertNotIn(HEIGHT_PROMPT, program.text())

    def test_display_frozen_at_the_prompt_then_answered(self):
        program = self.at_the_first_question()
        self.freeze_server()
        program.type(f"{ROWS}\n{COLS}\n")
        self.assertEndsForTheDisplay(program, NO_ANSWER, FROZEN_DISPLAY_SECONDS)

    def test_display_frozen_then_esc_at_the_summary_line(self):
        game = self.start_playing()
        game.drop_until_game_over()
        self.freeze_server()
        game.program.type(b"\x1b")
        # The terminal's key reaches the game without the display, and the end asks
        # nothing of it.
        self.assertEqual(game.program.end_status(FROZEN_DISPLAY_SECONDS), 0)
        self.assertEqual(game.program.settings_now(), game.program.settings_before)
        self.assertEqual(game.program.errors(), "")


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
