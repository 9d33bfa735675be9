#!/usr/bin/env python3
"""blockfall.exe's window under Wine shows the game's picture exactly, though each
picture reaches it only as the areas that changed: after a game with pieces moved,
turned, dropped and a full row removed, ended by a piece that cannot enter so that the
picture stays still, the window painted again by the system shows the same pixels. The
window is painted again whole when it comes back from off the screen, and in part when
only that part was off it; minimised and restored, it shows the picture too. A present
that left an area of an older picture, or one drawn in the wrong place, or a repaint that
missed what it was asked for, would differ.

Usage: test_windows_screen.py PATH_TO_BLOCKFALL_EXE PATH_TO_EXPOSE_WINDOW_EXE
"""

import subprocess
import sys
import unittest

import harness
from game_player import Player
from game_screen import Game

BLOCKFALL = ""
EXPOSE_WINDOW = ""
ROWS, COLS = 30, 10
SCREEN = (1280, 1024)

# What brings the window back, as expose_window's arguments: the window's top-left corner
# starts near the screen's, and its client area is 500 x 900 pixels.
EXPOSURES = (
    ("its lower part off the screen and back", ("away", "0", str(SCREEN[1] - 200))),
    ("its right part off the screen and back", ("away", str(SCREEN[0] - 300), "0")),
    ("all of it off the screen and back", ("away", str(-2 * SCREEN[0]), "0")),
    # Wine keeps a minimised window's pixels; on Windows the restore paints it again.
    ("minimised and restored", ("minimise",)),
)


def first_difference(expected, shown):
    for y in range(expected.height):
        for x in range(expected.width):
            if expected.rgb(x, y) != shown.rgb(x, y):
                return f"({x}, {y}): {shown.rgb(x, y)} instead of {expected.rgb(x, y)}"
    return "none"


class ScreenTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(*SCREEN)
        self.addCleanup(self.server.stop)
        self.game = Game(BLOCKFALL, self.server, ROWS, COLS,
                         harness.WineProgram(BLOCKFALL, self.server))
        self.addCleanup(self.game.close)

    def expose(self, *arguments):
        return subprocess.run(["wine", EXPOSE_WINDOW, *arguments],
                              env=harness.WinePrefix().env(self.server),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60).returncode

    def test_the_presented_picture_is_the_one_painted_again(self):
        game = self.game
        player = Player(game)
        # The player's checks read every cell of the board after every move: the piece's
        # old cells gone, its new ones there.
        player.wait_for_next_piece()
        player.shift(-1)
        player.turn()
        player.drop()
        player.steer_until_a_row_is_full()
        player.after_clear()
        player.wait_for_next_piece()
        # The summary line is the last the game draws.
        _, presented = game.drop_until_game_over()
        for what, arguments in EXPOSURES:
            with self.subTest(what):
                self.assertEqual(self.expose(*arguments), 0)
                try:
                    game.wait_for_screen(f"the window {what} to show the picture",
                                         lambda image: image == presented)
                except AssertionError:
                    self.fail(f"the window {what}: first differing pixel "
                              f"{first_difference(presented, game.image())}")
        self.assertEqual(game.end_with_close_box(), 0)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    EXPOSE_WINDOW = sys.argv.pop(1)
    unittest.main()
