#!/usr/bin/env python3
"""blockfall's keys, sent to its window by xdotool (and typed into its terminal), read
back from the screen: the arrows shift and turn the piece, s drops it, the down arrow
hurries the fall.

An arrow acts only in an iteration whose predecessor read no key, so every arrow here
waits until the screen has shown the piece fall once by itself.

Usage: test_game_keys.py PATH_TO_BLOCKFALL
"""

import sys
import time
import unittest

import harness
from game_player import Player
from game_screen import (Game, board_of, moved, normalised, shape_cells, turned,
                         turns_with_bias)

BLOCKFALL = ""
ROWS, COLS = 30, 10


def picture(*lines):
    """Cells drawn as text, "#" for a cell, top row first."""
    return frozenset((row, col) for row, line in enumerate(lines)
                     for col, mark in enumerate(line) if mark == "#")


class KeysTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(1280, 1024)
        self.addCleanup(self.server.stop)
        self.game = Game(BLOCKFALL, self.server, ROWS, COLS)
        self.addCleanup(self.game.close)
        self.player = Player(self.game)
        self.player.wait_for_next_piece()

    def assertMovedThenFell(self, after, expected):
        # The move's own fall and the same iteration's tick: two rows, or three when a
        # tick of its own came between.
        self.assertIn(after, (moved(expected, rows=2), moved(expected, rows=3)),
                      f"expected {sorted(expected)} two rows lower{self.game.board()}")

    def test_arrows_shift_and_turn_the_piece_and_s_drops_it(self):
        player = self.player
        self.assertEqual(player.shape, 0)
        before = player.cells
        self.assertMovedThenFell(player.shift(-1), moved(before, cols=-1))
        before = player.cells
        self.assertMovedThenFell(player.shift(1), moved(before, cols=1))

        # A quarter turn clockwise as seen on the screen, about the centre the rule
        # works out: the skew stands up in columns 4 and 5, one row higher.
        before = player.cells
        top = min(row for row, _ in before)
        after = player.turn()
        standing = moved(picture(".#", "##", "#."), rows=top - 1, cols=4)
        self.assertMovedThenFell(after, standing)
        # The second turn lays it down again in the columns it entered in.
        before = player.cells
        top = min(row for row, _ in before)
        self.assertMovedThenFell(player.turn(),
                                 moved(picture("##.", ".##"), rows=top + 1, cols=4))

        colour, preview = self.game.layout.preview(self.game.image())
        self.assertEqual(colour, "Y", "the preview shows the next piece in its colour")
        landing = player.landing(player.cells)
        self.assertEqual(max(row for row, _ in landing), ROWS - 1)
        player.drop()
        player.wait_for_next_piece()
        self.assertEqual(normalised(player.cells), normalised(preview),
                         "the next piece has the preview's shape")
        self.assertOutlinedAlone(landing, "R")

    def assertOutlinedAlone(self, cells, letter):
        image = self.game.image()
        board = self.game.layout.read_board(image)
        self.assertEqual(board.cells(letter) & cells, cells, board)
        for row, col in cells:
            outside = {side for side, neighbour in (("top", (row - 1, col)),
                                                     ("bottom", (row + 1, col)),
                                                     ("left", (row, col - 1)),
                                                     ("right", (row, col + 1)))
                       if neighbour not in cells}
            # The bottom side of the last row lies just below the window.
            if row == ROWS - 1:
                outside.discard("bottom")
            self.assertEqual(self.game.layout.outline_sides(image, row, col), outside,
                             f"outline of cell {(row, col)}{board}")

    def test_keypad_arrows_with_numlock_off_shift_and_turn_the_piece(self):
        player = self.player
        before = player.cells
        self.assertMovedThenFell(player.shift(-1, send=lambda key: self.game.keys("KP_Left")),
                                 moved(before, cols=-1))
        before = player.cells
        self.assertMovedThenFell(player.shift(1, send=lambda key: self.game.keys("KP_Right")),
                                 moved(before, cols=1))
        before = player.cells
        standing = turned(before, turns_with_bias(player.shape))
        self.assertMovedThenFell(player.act("KP_Up", standing), standing)

    def test_terminal_arrows_shift_the_piece_too(self):
        before = self.player.cells
        after = self.player.shift(-1, send=lambda key: self.game.program.type("\x1b[D"))
        self.assertMovedThenFell(after, moved(before, cols=-1))

    def rows_fallen_during(self, key, taps):
        """How far the piece falls while key is tapped every 250 ms, counted 200 ms
        after the last tap (when the down arrow's short wait is over, and before the
        next full tick)."""
        top = min(row for row, _ in self.player.current())
        self.game.keys(*[key] * taps, delay_ms=250)
        time.sleep(0.2)
        return min(row for row, _ in self.player.current()) - top

    def test_down_arrow_makes_the_next_wait_short(self):
        taps = 4
        # Any key ends the wait early and so brings one tick; the down arrow brings a
        # second one 0.1 s later.
        other_key = self.rows_fallen_during("x", taps)
        down_arrow = self.rows_fallen_during("Down", taps)
        self.assertIn(other_key, (taps, taps + 1))
        self.assertGreaterEqual(down_arrow, other_key + taps - 1)
        self.assertEqual(shape_cells(0), normalised(self.player.current()))
        self.assertEqual(self.game.board(),
                         board_of(ROWS, COLS, dict.fromkeys(self.player.current(), 1)))


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
