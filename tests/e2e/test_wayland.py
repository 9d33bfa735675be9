#!/usr/bin/env python3
"""blockfall on a Wayland desktop with no X server to reach: started with WAYLAND_DISPLAY
and without DISPLAY, on the weston that scripts/lib/with-weston runs in an X server of its
own. The test reads weston's screen from that X server and sends keys into weston's
window there; weston hands them to the game's window through its seat, as a desktop
hands a player's keys.

Usage: scripts/lib/with-weston test_wayland.py PATH_TO_BLOCKFALL
"""

import resource
import sys
import unittest

import harness
from console_texts import HEIGHT_PROMPT, HELP, WIDTH_PROMPT
from game_player import Player
from game_screen import Game, moved, window_on_screen

BLOCKFALL = ""
ROWS, COLS = 10, 10
# weston's background, as scripts/lib/with-weston sets it: no picture of the game has it.
DESKTOP_BACKGROUND = (0x20, 0x30, 0x40)
# How far above the game's picture the title bar is looked for: less than any title
# bar's height.
TITLE_BAR_PROBE = 8

desktop = None


def setUpModule():
    global desktop
    desktop = harness.WestonDesktop(window_on_screen)


def title_bar_above(connection, surface):
    """Whether the strip just above the window's picture is covered over its whole width,
    as a title bar covers it: weston draws no frame of its own around a window."""
    screen = harness.grab(desktop.output_window(connection))
    y = surface.top - TITLE_BAR_PROBE
    return y >= 0 and all(screen.rgb(x, y) != DESKTOP_BACKGROUND
                          for x in range(surface.left, surface.left + surface.size.width))


class WaylandGameTest(unittest.TestCase):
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
        # A normal window: weston leaves its title bar, with the close box, to the program.
        # Looked for on the still picture of the end: libdecor may draw it a moment after
        # the window's first picture, while the first piece is already falling.
        harness.wait_for("a title bar above the window",
                         lambda: title_bar_above(game.connection, game.window))
        game.keys("Escape")
        status = game.program.end_status()
        errors = game.program.errors()
        self.assertEqual(status, 0, errors)
        self.assertEqual(game.program.settings_now(), game.program.settings_before)
        self.assertEqual(errors, "")

    def test_nothing_to_draw_on_is_found_before_the_questions_and_named(self):
        # SDL's own setting that forbids it to draw through a renderer leaves it nothing to
        # draw into a window with on Wayland, and SDL says nothing about it.
        program = harness.PtyProgram([BLOCKFALL],
                                     desktop.program_env(SDL_FRAMEBUFFER_ACCELERATION="0"))
        self.addCleanup(program.close)
        self.assertEqual(program.end_status(), 1)
        self.assertEqual(program.read_output(), b"")
        self.assertEqual(program.settings_now(), program.settings_before)
        self.assertEqual(program.errors(),
                         "blockfall cannot draw its window on this display.\n"
                         "SDL found no way to draw into a window on this display.\n")

    def test_too_few_descriptors_for_the_window_are_named_before_the_questions(self):
        if harness.under_sanitizer(BLOCKFALL):
            self.skipTest("UndefinedBehaviorSanitizer tests memory through a pipe, which "
                          "takes descriptors")
        # Measured without this check: SDL could not draw at 4, the game crashed at 7, and
        # at 9 it lost its connection to weston once the window was asked for.
        for limit in (4, 7, 9):
            with self.subTest(descriptors=limit):
                program = harness.PtyProgram.__new__(harness.PtyProgram)
                program.open_terminal()

                def setup(limit=limit):
                    harness.as_player_terminal()
                    resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))

                program.start_program([BLOCKFALL], desktop.program_env(), program.slave, setup)
                self.addCleanup(program.close)
                self.assertEqual(program.end_status(), 1)
                self.assertEqual(program.read_output(), b"")
                self.assertEqual(program.settings_now(), program.settings_before)
                # libdecor, short of descriptors for its plugin, may have its words first.
                # At the lowest limit SDL itself may or may not reach weston before it runs
                # short, so either step may be the one named, each with the limit.
                failed, cause = program.errors().splitlines()[-2:]
                self.assertIn(failed, ("blockfall could not open its window.",
                                       "blockfall could not connect to the display."))
                self.assertIn(cause, [
                    f"Too many open files: it may have only {limit} files open at once "
                    f"(ulimit -n {limit}), too few for {needed}. Start it again with a "
                    "higher limit, such as ulimit -n 1024."
                    for needed in ("its window on Wayland", "its connections to the display")])


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
