#!/usr/bin/env python3
"""blockfall on Wayland when the compositor goes away (weston killed) during play and at
the summary line, where the game asks nothing of it: the program ends at once with status
1, says so in one line, and leaves the terminal as it found it, as it does when an X
server goes away (test_display_loss.py); weston's own helpers end with it and are reaped.
Each test ends the weston that scripts/lib/with-weston started for it, so each runs under
one of its own: pick one with -k.

Usage: scripts/lib/with-weston test_wayland_display_loss.py PATH_TO_BLOCKFALL -k TEST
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
    def setUp(self):
        self.desktop = harness.WestonDesktop(window_on_screen)
        self.game = Game(BLOCKFALL, self.desktop, ROWS, COLS)
        self.addCleanup(self.game.close)
        self.game.wait_for_first_piece()
        self.assertTrue(self.game.program.in_raw_mode())

    def test_compositor_lost_during_play(self):
        self.assertEndsWhenTheCompositorIsKilled()

    def test_compositor_lost_at_the_summary_line(self):
        self.desktop.activate(self.game.window)
        self.game.drop_until_game_over()
        self.assertEndsWhenTheCompositorIsKilled()

    def assertEndsWhenTheCompositorIsKilled(self):
        desktop, game = self.desktop, self.game
        helpers = desktop.compositor_helpers()
        self.assertTrue(helpers, "weston started no desktop shell")
        os.kill(desktop.compositor_pid(), signal.SIGKILL)
        # They end with their compositor and are reaped by the desktop's own processes,
        # never left to init, which may keep them as zombies.
        def reaped_within_the_desktop():
            parents = [harness.parent_of(pid) for pid in helpers]
            self.assertNotIn(1, parents, "weston's helpers were left to init")
            return parents == [None] * len(helpers)
        harness.wait_for("weston's helpers to be reaped", reaped_within_the_desktop)
        status = game.program.end_status()
        errors = game.program.errors()
        self.assertEqual(status, 1, errors)
        self.assertEqual([line for line in errors.splitlines() if line],
                         ["blockfall: the connection to the display was lost."], errors)
        self.assertEqual(game.program.settings_now(), game.program.settings_before)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
