#!/usr/bin/env python3
"""The close box of blockfall's window (the WM_DELETE_WINDOW request a window manager
sends) during play, during the pause that shows a full row emptied, and at the summary
line: each time the program ends at once with status 0 and the terminal as it was.

Usage: test_game_close.py PATH_TO_BLOCKFALL
"""

import sys
import unittest

import harness
from game_player import Player
from game_screen import Game, board_of, cleared

BLOCKFALL = ""


class CloseBoxTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(1280, 1024)
        self.addCleanup(self.server.stop)

    def start(self, rows, cols):
        game = Game(BLOCKFALL, self.server, rows, cols)
        self.addCleanup(game.close)
        return game

    def assertEndsAtOnceAndRestores(self, game):
        self.assertEqual(game.end_with_close_box(), 0)
        self.assertEqual(game.program.settings_now(), game.program.settings_before)

    def test_during_play(self):
        game = self.start(20, 10)
        Player(game).wait_for_next_piece()
        self.assertTrue(game.program.in_raw_mode())
        self.assertEndsAtOnceAndRestores(game)

    def test_during_the_row_clearing_pause(self):
        rows, cols = 30, 10
        game = self.start(rows, cols)
        player = Player(game)
        player.steer_until_a_row_is_full()
        emptied, _ = cleared(rows, cols, player.landed)
        game.wait_for_screen(
            f"the full row emptied{board_of(rows, cols, emptied)}",
            lambda image: game.layout.read_board(image) == board_of(rows, cols, emptied))
        self.assertEndsAtOnceAndRestores(game)

    def test_at_the_summary_line(self):
        game = self.start(10, 10)
        game.wait_for_first_piece()
        game.drop_until_game_over()
        self.assertEndsAtOnceAndRestores(game)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
