#!/usr/bin/env python3
"""A flood of keys on the real binary: 100,000 a second for five seconds into the
window (XTEST), and into the terminal (bytes written to its pseudo-terminal as fast as
it takes them).

While it lasts the resident memory stays bounded (the console key queue keeps at most
1024 codes and drops the rest), and the game keeps ticking and drawing: every waiting
key ends a wait at once, so every iteration ticks straight away and the pieces race
down, until they have stacked up to the top and the summary shows, which a fast
machine reaches within the flood. Afterwards the close box still ends the program with
status 0 and the terminal as it was. The key is the letter x, which the game reads and
ignores.

Prints the rate reached and the memory seen.

Usage: test_flood.py PATH_TO_BLOCKFALL
"""

import hashlib
import subprocess
import sys
import time
import unittest

import harness
from game_screen import Game
from ways_out_support import TerminalFlood, WindowFlood, memory_kib

BLOCKFALL = ""
# At 300 rows a piece falling tick by tick needs 90 s to reach the bottom row; with every
# iteration ticking, the game lasts a few seconds.
ROWS, COLS = 300, 300
FLOOD_SECONDS = 5.0
WINDOW_KEYS_PER_SECOND = 100_000
SAMPLE_SECONDS = 0.25
# Room for SDL's own event queue (up to 65,535 events, a few MiB) and allocator slack;
# a flood kept anywhere in the process grows it by tens of MiB a second.
MEMORY_ALLOWANCE_KIB = 32 * 1024


class FloodTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(1280, 1024)
        self.addCleanup(self.server.stop)
        self.game = Game(BLOCKFALL, self.server, ROWS, COLS)
        self.addCleanup(self.game.close)
        harness.wait_for("the terminal in raw mode", self.game.program.in_raw_mode)

    def summary_shown(self, image):
        """The summary line is written from the board's top-left corner, which pieces that
        fall straight down the middle never reach."""
        light = sum(1 for x in range(1, 29) for y in range(1, 19) if min(image.rgb(x, y)) > 0xC0)
        return light > 20

    def flood(self, name, flood):
        """Runs the flood, watching memory and the screen, then checks the outcome."""
        pid = self.game.program.pid
        rss_before, _ = memory_kib(pid)
        screens = []
        peak = rss_before
        flood.start()
        while flood.running():
            image = self.game.image()
            screens.append((hashlib.sha1(image.pixels).digest(), self.summary_shown(image)))
            peak = max(peak, memory_kib(pid)[1])
            time.sleep(SAMPLE_SECONDS)
        keys, seconds = flood.finish()
        peak = max(peak, memory_kib(pid)[1])
        print(f"\n{name} flood: {keys:,} keys in {seconds:.2f} s, {keys / seconds:,.0f} a second; "
              f"resident memory {rss_before:,} KiB before, at most {peak:,} KiB",
              file=sys.stderr)

        with self.subTest("memory stays bounded"):
            self.assertLessEqual(peak - rss_before, MEMORY_ALLOWANCE_KIB)
        with self.subTest("the screen changes all through the flood, until the game ends"):
            unchanged = sum(1 for (before, _), (after, ended) in zip(screens, screens[1:])
                            if before == after and not ended)
            self.assertEqual(unchanged, 0, f"{unchanged} of {len(screens) - 1} samples "
                             f"{SAMPLE_SECONDS} s apart showed the screen unchanged")
        with self.subTest("the flood's keys hurry the fall"):
            self.game.wait_for_screen("a piece on the bottom row",
                                      self.game.layout.bottom_row_holds_a_piece)
        with self.subTest("the close box still ends it"):
            harness.send_close_request(self.game.connection, self.game.window)
            try:
                self.assertEqual(self.game.program.end_status(timeout=10), 0)
            except subprocess.TimeoutExpired:
                self.fail("the close box did not end the program within 10 s of the flood")
            self.assertEqual(self.game.program.settings_now(),
                             self.game.program.settings_before)

    def test_window_flood(self):
        self.flood("window", WindowFlood(self.server.name, "x", WINDOW_KEYS_PER_SECOND,
                                         FLOOD_SECONDS))

    def test_terminal_flood(self):
        self.flood("terminal", TerminalFlood(self.game.program.master, b"x", FLOOD_SECONDS))


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
