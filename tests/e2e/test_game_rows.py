#!/usr/bin/env python3
"""A full row in a real game of blockfall: pieces steered from what the screen shows
until one fills a row, then the row shown emptied during the pause, the board after
the rows above have sunk, and the "0" on the terminal.

Usage: test_game_rows.py PATH_TO_BLOCKFALL
"""

import sys
import time
import unittest

import harness
from game_player import Player
from game_screen import Game, board_of, cleared

BLOCKFALL = ""
ROWS, COLS = 30, 10
PAUSE = 0.3


class FullRowTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(1280, 1024)
        self.addCleanup(self.server.stop)
        self.game = Game(BLOCKFALL, self.server, ROWS, COLS)
        self.addCleanup(self.game.close)

    def test_full_row_is_shown_emptied_then_removed_and_counted(self):
        player = Player(self.game)
        layout = self.game.layout
        output_before = self.game.program.read_output()
        player.steer_until_a_row_is_full()
        dropped_at = time.monotonic()
        emptied, collapsed = cleared(ROWS, COLS, player.landed)

        # The pause frame: the full row empty in its place, everything else where it
        # was, and no preview.
        image = self.game.wait_for_screen(
            f"the full row emptied{board_of(ROWS, COLS, emptied)}",
            lambda image: layout.read_board(image) == board_of(ROWS, COLS, emptied) and image)
        self.assertEqual(layout.preview(image), (None, frozenset()))
        self.game.program.wait_for_output("0")
        self.assertEqual(self.game.program.read_output(), output_before + b"0")

        # Below the rows where the next piece enters, the board as it is once the
        # rows above the full one have sunk and the remains have settled. The preview
        # comes back only with the next piece, after the pause: without it, a board
        # that the collapse leaves as the emptying left it would end the wait at once.
        settled = board_of(ROWS, COLS, collapsed).lines[4:]
        self.game.wait_for_screen(
            f"the collapsed board{board_of(ROWS, COLS, collapsed)} with the preview back",
            lambda image: layout.read_board(image).lines[4:] == settled
            and layout.preview(image)[1])
        self.assertGreater(time.monotonic() - dropped_at, PAUSE - 0.05)
        player.after_clear()
        player.wait_for_next_piece()


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
