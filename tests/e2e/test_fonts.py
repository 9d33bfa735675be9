#!/usr/bin/env python3
"""blockfall's texts on a system whose fontconfig lists no font (FONTCONFIG_FILE naming a
configuration without font folders): the game still finds the Chinese font of its own
Debian dependency where the package puts it, and draws the score, the level and the
summary at the end. With no font there at all (the system's font folder hidden in a
mount namespace of the game's own), it plays on with the texts left out and tells the
player what is missing and how to get it.

Usage: test_fonts.py PATH_TO_BLOCKFALL
"""

import os
import sys
import tempfile
import unittest

import harness
from game_screen import Game

BLOCKFALL = ""
ROWS, COLS = 10, 10
EMPTY_CONFIGURATION = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig></fontconfig>
"""
# Where Debian's font packages install their fonts: hidden, the system has none.
SYSTEM_FONTS = "/usr/share/fonts"

server = harness.ModuleXServer()
setUpModule, tearDownModule = server.start, server.stop


def no_font_message(configuration):
    return ("No font was found for the window's texts, so the score, the level and the "
            "summary at the end are not shown: fontconfig's configuration "
            f"(FONTCONFIG_FILE={configuration}) lists no font, and none of the Chinese fonts "
            "of Debian's packages is installed. Install one: sudo apt-get install "
            "fonts-wqy-zenhei\n")


class FontsTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.configuration = os.path.join(folder.name, "fonts.conf")
        with open(self.configuration, "w") as file:
            file.write(EMPTY_CONFIGURATION)
        self.env = dict(server.program_env(), FONTCONFIG_FILE=self.configuration)

    def start(self, command):
        game = Game(BLOCKFALL, server, ROWS, COLS, program=harness.PtyProgram(command, self.env))
        self.addCleanup(game.close)
        game.wait_for_first_piece()
        return game

    def test_the_texts_show_when_fontconfig_lists_no_font(self):
        game = self.start([BLOCKFALL])
        game.wait_for_screen("the score and the level",
                             lambda image: game.layout.bright_pixels_below_preview(image) > 20)
        # Returns once the summary shows.
        game.drop_until_game_over()
        game.keys("Escape")
        self.assertEqual(game.program.end_status(), 0)
        self.assertEqual(game.program.errors(), "")

    def test_with_no_font_at_all_the_player_is_told_what_is_missing(self):
        hidden_fonts = ["unshare", "--mount", "--map-root-user", "sh", "-c",
                        f'mount -t tmpfs no-fonts {SYSTEM_FONTS} && exec "$0"', BLOCKFALL]
        game = self.start(hidden_fonts)
        self.assertEqual(game.layout.bright_pixels_below_preview(game.image()), 0)
        self.assertEqual(game.end_with_close_box(), 0)
        self.assertEqual(game.program.errors(), no_font_message(self.configuration))


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
