#!/usr/bin/env python3
"""Plays a real game of blockfall under a private X server until several pieces have
landed, and saves the window, with the next piece falling, as a PNG file (the README's
picture). A Windows build (blockfall.exe) is played under Wine, in the prefix that
WINEPREFIX names (scripts/test-windows leaves one in build-windows/wine-prefix).

Usage: take_screenshot.py PATH_TO_BLOCKFALL OUTPUT.png
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import harness  # noqa: E402 - the shared end-to-end helpers
from game_player import Player  # noqa: E402
from game_screen import Game  # noqa: E402

ROWS, COLS = 24, 12
LANDED_PIECES = 14


def main(blockfall, output):
    server = harness.XServer(1280, 1024)
    try:
        program = harness.WineProgram(blockfall, server) if blockfall.endswith(".exe") else None
        game = Game(blockfall, server, ROWS, COLS, program)
        try:
            player = Player(game)
            for _ in range(LANDED_PIECES):
                player.wait_for_next_piece()
                player.steer()
                player.drop()
                if player.completes_rows():
                    player.after_clear()
            player.wait_for_next_piece()
            player.wait_for_fall(player.cells)
            harness.save_png(server.name, game.window, output)
        finally:
            game.close()
    finally:
        server.stop()


if __name__ == "__main__":
    main(*sys.argv[1:])
