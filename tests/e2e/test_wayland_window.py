#!/usr/bin/env python3
"""The Linux platform's window on a Wayland desktop, without the game: window_probe on the
weston that scripts/lib/with-weston runs in an X server of its own, its window found on
weston's screen by the probe's red block, keys sent into weston's window there.

A key held down in the window repeats, as it does on X11, though nothing on the screen
changes: on Wayland the compositor sends only the press and the release, and the repeats
are the program's own, made while it waits for keys.

Usage: scripts/lib/with-weston test_wayland_window.py PATH_TO_WINDOW_PROBE
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

import harness

PROBE = ""
WIDTH, HEIGHT = 421, 317
# window_probe's red block: 100 x 100 pixels from (10, 10) of its window.
RED_BLOCK_LEFT, RED_BLOCK_SIDE = 10, 100
# A row of the red block in a screen's 32-bit pixels (blue, green, red and a byte of
# padding): no title bar or background has one.
RED_ROW = re.compile(b"(?:\x00\x00\xff.){%d}" % RED_BLOCK_SIDE, re.DOTALL)
LETTER_A = ord("a")
# The repeats of a key held long enough for a few after the desktop's delay (weston's:
# 400 ms, then 40 a second).
REPEATS = 5


def probe_on_screen(image):
    """(left, top, width, height) of the probe's window in an image of weston's screen,
    found by the first row of its red block, or None while it does not show."""
    row = RED_ROW.search(image.pixels)
    # A match that starts inside a pixel may hide one that starts a pixel within it.
    while row is not None and row.start() % image.bytes_per_pixel:
        row = RED_ROW.search(image.pixels, row.start() + 1)
    if row is None:
        return None
    pixel = row.start() // image.bytes_per_pixel
    left, top = pixel % image.width - RED_BLOCK_LEFT, pixel // image.width - RED_BLOCK_LEFT
    return left, top, WIDTH, HEIGHT


class WaylandWindowTest(unittest.TestCase):
    def setUp(self):
        self.desktop = harness.WestonDesktop(probe_on_screen)
        pictures = tempfile.TemporaryDirectory()
        self.addCleanup(pictures.cleanup)
        picture = os.path.join(pictures.name, "picture.ppm")
        self.probe = harness.PtyProgram([PROBE, str(WIDTH), str(HEIGHT), picture],
                                        self.desktop.program_env())
        self.addCleanup(self.probe.close)
        self.connection = self.desktop.connect()
        self.addCleanup(self.connection.close)
        self.window = harness.wait_for(
            "the probe's window on weston's screen",
            lambda: self.desktop.find_window(self.connection))

    def codes(self):
        return [int(line) for line in self.probe.text().split("\n") if line.strip().isdigit()]

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.desktop.name),
                       check=True, timeout=5)

    def test_a_key_held_in_the_window_repeats(self):
        self.desktop.activate(self.window)
        self.xdotool("keydown", "a")
        try:
            harness.wait_for(f"{REPEATS} repeats of the held key, got {self.codes()}",
                             lambda: self.codes().count(LETTER_A) > REPEATS, timeout=10)
        finally:
            self.xdotool("keyup", "a")
        self.assertEqual(set(self.codes()), {LETTER_A})
        harness.send_keys(self.desktop.name, "q")
        self.assertEqual(self.probe.end_status(), 0, self.probe.errors())


if __name__ == "__main__":
    PROBE = sys.argv.pop(1)
    unittest.main()
