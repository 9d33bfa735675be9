#!/usr/bin/env python3
"""blockfall.exe's window under Wine on X servers of two screen sizes: its title and its
icon, its client size by the cell size rule, and the first piece, read from the screen.

Wine's server keeps the screen size that it saw first, so each screen size gets a
server of its own; the shared one is started afresh at the end for the tests after.

Usage: test_windows_window.py PATH_TO_BLOCKFALL_EXE
"""

import sys
import unittest

from Xlib import X

import harness
from game_screen import Game, board_of, spawn_cells

BLOCKFALL = ""

# Screen, board rows and columns, and the client size: cells of 30 pixels while the
# board stays 100 pixels short of the screen both ways, else as large as fits that
# room; the panel adds 200 pixels to the width, and a window wider than the screen gets
# cells that leave the screen's width less 300 to the board. The window is never lower
# than the panel's 200 pixels.
SIZES = (
    ((1280, 1024), 20, 10, (500, 600)),
    ((1280, 1024), 300, 300, (1100, 900)),
    ((800, 600), 20, 10, (450, 500)),
    ((800, 600), 10, 23, (683, 210)),
)

prefix = harness.WinePrefix()

# Where the program's icon drawing, 64 units square, has the red piece, the blue one,
# the yellow one and the black ground, as 0xRRGGBB.
ICON_POINTS = (((32, 8), 0xFF0000), ((8, 56), 0x0000FF), ((40, 40), 0xFFFF00),
               ((8, 8), 0x000000))


def window_icons(connection, window):
    """The icons Wine gives the window's title bar and taskbar entry (_NET_WM_ICON): a map
    from size to rows of 0xAARRGGBB pixels."""
    icon = window.get_full_property(connection.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
    values = list(icon.value) if icon else []
    icons = {}
    while values:
        width, height, values = values[0], values[1], values[2:]
        icons[(width, height)] = [values[row * width:(row + 1) * width] for row in range(height)]
        values = values[width * height:]
    return icons


def icon_drawn_points(icon):
    size = len(icon)
    return tuple(icon[y * size // 64][x * size // 64] & 0xFFFFFF for (x, y), _ in ICON_POINTS)


def tearDownModule():
    prefix.restart_server()


def start(server, rows, cols):
    return Game(BLOCKFALL, server, rows, cols, harness.WineProgram(BLOCKFALL, server))


class WindowTest(unittest.TestCase):
    def test_title_icon_and_client_size_follow_the_screen_and_the_board(self):
        for screen in sorted({case[0] for case in SIZES}):
            server = harness.XServer(*screen)
            self.addCleanup(server.stop)
            prefix.restart_server(server)
            for case_screen, rows, cols, size in SIZES:
                if case_screen != screen:
                    continue
                with self.subTest(screen=screen, rows=rows, cols=cols):
                    game = start(server, rows, cols)
                    self.addCleanup(game.close)
                    self.assertEqual(harness.window_title(game.connection, game.window),
                                     "blockfall")
                    icons = window_icons(game.connection, game.window)
                    self.assertEqual(sorted(icons), [(16, 16), (32, 32)])
                    for icon in icons.values():
                        self.assertEqual(icon_drawn_points(icon),
                                         tuple(colour for _, colour in ICON_POINTS))
                    self.assertEqual(harness.client_size(game.window), size)
                    self.assertEqual(game.end_with_close_box(), 0)

    def test_first_piece_is_a_red_skew_at_the_top_centre(self):
        server = harness.XServer(1280, 1024)
        self.addCleanup(server.stop)
        prefix.restart_server(server)
        rows, cols = 20, 10
        game = start(server, rows, cols)
        self.addCleanup(game.close)
        board = game.wait_for_screen(
            "the first piece", lambda image: game.layout.read_board(image).occupied() and
            game.layout.read_board(image))
        self.assertEqual(board, board_of(rows, cols, dict.fromkeys(spawn_cells(0, cols), 1)))
        self.assertEqual(game.end_with_close_box(), 0)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
