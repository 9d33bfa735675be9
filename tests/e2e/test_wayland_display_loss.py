#!/usr/bin/env python3
"""blockfall on Wayland when the compositor goes away during play (weston killed): the
program ends at once with status 1, says so in one line, and leaves the terminal as it
found it, as it does when an X server goes away (test_display_loss.py). The test ends
the weston that scripts/lib/with-weston started for it, so it runs under one of its own.

Usage: scripts/lib/with-weston test_wayland_display_loss.py PATH_TO_BLOCKFALL
"""

import os
import signal
import sys
import unittest

import harness
from game_screen import Game, window_on_screen

BLOCKFALL = ""
ROWS, COLS = 10, 10


class CompositorLossTest(unittest.TestCase):
    def test_compositor_lost_during_play(self):
        desktop = harness.WestonDesktop(window_on_screen)
        game = Game(BLOCKFALL, desktop, ROWS, COLS)
        self.addCleanup(game.close)
        game.wait_for_first_piece()
        self.assertTrue(game.program.in_raw_mode())
        os.kill(desktop.compositor_pid(), signal.SIGKILL)
        status = game.program.end_status()
        errors = game.program.errors()
        self.assertEqual(status, 1, errors)
        self.assertEqual([line for line in errors.splitlines() if line],
                         ["blockfall: the connection to the display was lost."], errors)
        self.assertEqual(game.program.settings_now(), game.program.settings_before)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
