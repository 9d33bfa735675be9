#!/usr/bin/env python3
"""blockfall's window under real X servers of two screen sizes: its title and client
size by the cell size rule, and the first piece entering and falling.

Usage: test_game_window.py PATH_TO_BLOCKFALL
"""

import sys
import time
import unittest

import harness
from game_player import Player
from game_screen import Game, board_of, moved, shape_cells, spawn_cells

BLOCKFALL = ""
TICK = 0.3

# Screen, board rows and columns, and the client size: cells of 30 pixels while the
# board stays 100 pixels short of the screen both ways, else as large as fits that
# room; the panel adds 200 pixels to the width, and a window wider than the screen gets
# cells that leave the screen's width less 300 to the board. The window is never lower
# than the panel's 200 pixels.
SIZES = (
    ((1280, 1024), 20, 10, (500, 600)),
    ((800, 600), 20, 10, (450, 500)),
    ((800, 600), 10, 10, (500, 300)),
    ((800, 600), 10, 23, (683, 210)),
    ((800, 600), 10, 30, (680, 200)),
    ((1280, 1024), 300, 300, (1100, 900)),
)


def level_shown(layout, image):
    """Whether the level's label, the panel's lowest text, has bright pixels."""
    left = layout.cols * layout.cell + 25
    return any(sum(image.rgb(x, y)) > 3 * 128 for y in range(150, 170) for x in range(left, left + 60))


def black_below_board(layout, image):
    top = layout.rows * layout.cell + 1
    return all(image.rgb(x, y) == (0, 0, 0) for y in range(top, image.height)
               for x in range(layout.cols * layout.cell + 1))


class WindowSizeTest(unittest.TestCase):
    def test_title_and_client_size_follow_the_screen_and_the_board(self):
        for screen in sorted({case[0] for case in SIZES}):
            server = harness.XServer(*screen)
            self.addCleanup(server.stop)
            for case_screen, rows, cols, size in SIZES:
                if case_screen != screen:
                    continue
                with self.subTest(screen=screen, rows=rows, cols=cols):
                    game = Game(BLOCKFALL, server, rows, cols)
                    self.addCleanup(game.close)
                    self.assertEqual(harness.client_size(game.window), size)
                    image = game.wait_for_screen(
                        "the level in the panel",
                        lambda image, game=game: level_shown(game.layout, image) and image)
                    self.assertTrue(black_below_board(game.layout, image))
                    self.assertEqual(game.end_with_close_box(), 0)


class FirstPieceTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(1280, 1024)
        self.addCleanup(self.server.stop)
        self.game = Game(BLOCKFALL, self.server, 20, 10)
        self.addCleanup(self.game.close)

    def test_first_piece_is_a_red_skew_at_the_top_centre_falling_a_row_a_tick(self):
        rows, cols = 20, 10
        entering = spawn_cells(0, cols)
        self.assertEqual(entering, frozenset({(0, 4), (0, 5), (1, 5), (1, 6)}))
        player = Player(self.game)
        player.serial = 1
        board = self.game.wait_for_screen(
            "the first piece", lambda image: self.game.layout.read_board(image).occupied() and
            self.game.layout.read_board(image))
        self.assertEqual(board, board_of(rows, cols, dict.fromkeys(entering, 1)))
        seen = [(time.monotonic(), entering)]
        player.serial = 1
        for _ in range(6):
            cells = player.wait_for_fall(seen[-1][1])
            seen.append((time.monotonic(), cells))
        self.assertEqual(seen[-1][1], moved(shape_cells(0), rows=6, cols=4))
        # From the first fall seen to the last: five ticks, each at least 0.3 s.
        five_ticks = seen[-1][0] - seen[1][0]
        self.assertGreater(five_ticks, 5 * TICK - 0.1)
        self.assertLess(five_ticks, 5 * TICK * 2)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
