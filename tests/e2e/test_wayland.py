#!/usr/bin/env python3
"""blockfall on a Wayland desktop with no X server to reach: started with WAYLAND_DISPLAY
and without DISPLAY, on the weston that scripts/lib/with-weston runs in an X server of its
own. The test reads weston's screen from that X server and sends keys into weston's
window there; weston hands them to the game's window through its seat, as a desktop
hands a player's keys.

Usage: scripts/lib/with-weston test_wayland.py PATH_TO_BLOCKFALL
"""

import sys
import unittest

import harness
from console_texts import HEIGHT_PROMPT, HELP, WIDTH_PROMPT
from game_player import Player
from game_screen import Game, moved, window_on_screen

BLOCKFALL = ""
ROWS, COLS = 10, 10
# What libdecor, which draws the window's title bar where the compositor leaves that to
# the programs (as weston does), says when none of its plugins is installed.
LIBDECOR_WITHOUT_PLUGINS = {"Couldn't open plugin directory: No such file or directory",
                            "No plugins found, falling back on no decorations"}

desktop = None


def setUpModule():
    global desktop
    desktop = harness.WestonDesktop(window_on_screen)


class WaylandGameTest(unittest.TestCase):
    def assertNoWordsOfItsOwn(self, errors):
        self.assertLessEqual(set(errors.splitlines()), LIBDECOR_WITHOUT_PLUGINS, errors)

    def test_a_whole_game_with_keys_from_the_window_and_the_terminal(self):
        # The questions, then the window on weston's screen, its grid found there.
        game = Game(BLOCKFALL, desktop, ROWS, COLS)
        self.addCleanup(game.close)
        self.assertTrue(game.program.text().startswith(HELP + HEIGHT_PROMPT), game.program.text())
        self.assertIn(WIDTH_PROMPT, game.program.text())
        # Cells of 30 pixels: weston's screen (1024 x 768) has room for them.
        self.assertEqual(harness.client_size(game.window), (500, 300))

        player = Player(game)
        player.wait_for_next_piece()
        desktop.activate(game.window)
        self.assertTrue(game.program.in_raw_mode())
        before = player.cells
        self.assertIn(player.shift(-1), [moved(before, rows=fall, cols=-1) for fall in (2, 3)],
                      "Left in the window")
        before = player.cells
        after = player.shift(1, send=lambda key: game.program.type("\x1b[C"))
        self.assertIn(after, [moved(before, rows=fall, cols=1) for fall in (2, 3)],
                      "Right typed in the terminal")

        game.drop_until_game_over()
        game.keys("Escape")
        status = game.program.end_status()
        errors = game.program.errors()
        self.assertEqual(status, 0, errors)
        self.assertEqual(game.program.settings_now(), game.program.settings_before)
        self.assertNoWordsOfItsOwn(errors)

    def test_nothing_to_draw_on_is_found_before_the_questions_and_named(self):
        # SDL's own setting that forbids it to draw through a renderer leaves it nothing to
        # draw into a window with on Wayland, and SDL says nothing about it.
        program = harness.PtyProgram([BLOCKFALL],
                                     desktop.program_env(SDL_FRAMEBUFFER_ACCELERATION="0"))
        self.addCleanup(program.close)
        self.assertEqual(program.end_status(), 1)
        self.assertEqual(program.read_output(), b"")
        self.assertEqual(program.settings_now(), program.settings_before)
        errors = program.errors()
        ours = [line for line in errors.splitlines() if line not in LIBDECOR_WITHOUT_PLUGINS]
        self.assertEqual(ours, ["blockfall cannot draw its window on this display.",
                                "SDL found no way to draw into a window on this display."],
                         errors)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
