#!/usr/bin/env python3
"""The end of a real game of blockfall: pieces dropped until one cannot enter, the
summary line over the last frame, every key but Esc ignored, and Esc ending the
program with status 0 and the terminal as it was.

Usage: test_game_end.py PATH_TO_BLOCKFALL
"""

import sys
import time
import unittest

import harness
from game_screen import Game

BLOCKFALL = ""
ROWS, COLS = 10, 10
SUMMARY_HEIGHT = 20


def rows_from(image, top):
    start = top * image.width * image.bytes_per_pixel
    return image.pixels[start:]


def bright_pixels(image, right, bottom):
    return sum(1 for y in range(bottom) for x in range(right)
               if image.rgb(x, y)[0] == image.rgb(x, y)[1] == image.rgb(x, y)[2] >= 128)


class GameOverTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(1280, 1024)
        self.addCleanup(self.server.stop)
        self.game = Game(BLOCKFALL, self.server, ROWS, COLS)
        self.addCleanup(self.game.close)

    def test_summary_then_only_esc_ends_the_game(self):
        game = self.game
        game.wait_for_first_piece()
        last_frame, summary = game.drop_until_game_over()

        # The line starts at the top-left corner, over the board, and leaves the rest of
        # the last frame as it was.
        self.assertGreater(bright_pixels(summary, 40, SUMMARY_HEIGHT), 10)
        self.assertEqual(bright_pixels(last_frame, 40, SUMMARY_HEIGHT), 0)
        self.assertEqual(rows_from(summary, SUMMARY_HEIGHT + 5),
                         rows_from(last_frame, SUMMARY_HEIGHT + 5))

        game.keys("Left", "Right", "Up", "Down", "s", "x", "Return", "space")
        game.program.type("s\x1b[Bq")
        time.sleep(0.5)
        self.assertIsNone(game.program.process.poll(), "a key other than Esc ended the game")
        self.assertEqual(game.image(), summary, "a key changed the screen after the game")

        game.keys("Escape")
        self.assertEqual(game.program.end_status(), 0, game.program.errors())
        self.assertEqual(game.program.settings_now(), game.program.settings_before)

    def test_esc_behind_a_burst_of_arrows_ends_the_game_at_once(self):
        # Two codes an arrow wait in the queue; read one a pass, they held the Esc back
        # for 15 s.
        game = self.game
        game.wait_for_first_piece()
        game.drop_until_game_over()
        game.keys(*["Down"] * 150, delay_ms=0)
        game.keys("Escape")
        self.assertEqual(game.program.end_status(timeout=1.0), 0, game.program.errors())
        self.assertEqual(game.program.settings_now(), game.program.settings_before)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
