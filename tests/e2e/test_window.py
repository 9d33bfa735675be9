#!/usr/bin/env python3
"""The real platform end to end, under an X server of its own.

Runs window_probe with its console on a pseudo-terminal, as a player's terminal would
be, and checks the window (title, exact client size, fixed size, the picture pixel for
pixel), the keys sent to the window and typed into the terminal, the ways out (close
box, signals, the normal end) with the terminal left as it was, and the start without
any display.

Usage: test_window.py PATH_TO_WINDOW_PROBE
"""

import os
import signal
import subprocess
import sys
import tempfile
import termios
import unittest

from Xlib import X, Xutil, display

import harness
from harness import find_window, read_ppm, send_close_request, wait_for, window_title

PROBE = ""
SCREEN = (1280, 1024)
# Odd sizes, so that a window rounded or padded anywhere shows.
WIDTH, HEIGHT = 421, 317
TITLE = "window_probe"
# Where the probe paints its pure red, green and blue blocks (see window_probe.cpp).
BLOCK_CENTRES = {(255, 0, 0): (60, 60), (0, 255, 0): (170, 60), (0, 0, 255): (280, 60)}

x_server = None
x_display_name = ""


def setUpModule():
    global x_server, x_display_name
    x_server = harness.XServer(*SCREEN)
    x_display_name = x_server.name


def tearDownModule():
    x_server.stop()


class Probe(harness.PtyProgram):
    """window_probe running on a pseudo-terminal, with a display or without one."""

    def __init__(self, with_display=True):
        self.picture_dir = tempfile.TemporaryDirectory()
        self.picture_path = os.path.join(self.picture_dir.name, "picture.ppm")
        env = harness.env_without_display()
        if with_display:
            env["DISPLAY"] = x_display_name
        super().__init__([PROBE, str(WIDTH), str(HEIGHT), self.picture_path], env)

    def close(self):
        super().close()
        self.picture_dir.cleanup()

    def lines(self):
        text = self.read_output().decode()
        return [line.strip() for line in text.split("\n")[:-1]]

    def codes(self):
        return [int(line) for line in self.lines() if line.isdigit()]

    def wait_for_codes(self, count):
        return wait_for(f"{count} key codes, got {self.codes()}",
                        lambda: len(self.codes()) >= count and self.codes())


def x_env():
    return dict(os.environ, DISPLAY=x_display_name)


def screenshot(window):
    return harness.screenshot(x_display_name, window)


def rgb_at(pixels, x, y):
    offset = (y * WIDTH + x) * 3
    return tuple(pixels[offset:offset + 3])


def first_difference(picture, shot):
    for index in range(0, min(len(picture), len(shot)), 3):
        if picture[index:index + 3] != shot[index:index + 3]:
            pixel = index // 3
            return (pixel % WIDTH, pixel // WIDTH, tuple(picture[index:index + 3]),
                    tuple(shot[index:index + 3]))
    return None


class WindowTest(unittest.TestCase):
    def setUp(self):
        self.connection = display.Display(x_display_name)
        self.probe = Probe()
        self.addCleanup(self.connection.close)
        self.addCleanup(self.probe.close)
        self.window = wait_for("the probe's window",
                               lambda: find_window(self.connection, self.probe.process.pid))
        wait_for("the picture file", lambda: os.path.exists(self.probe.picture_path))

    def focus_window(self):
        subprocess.run(["xdotool", "windowfocus", "--sync", str(self.window.id)],
                       env=x_env(), check=True, timeout=5)

    def test_window_has_the_asked_size_title_and_picture(self):
        self.assertEqual(self.probe.lines()[0], f"screen {SCREEN[0]} {SCREEN[1]}")
        self.assertEqual(window_title(self.connection, self.window), TITLE)
        geometry = self.window.get_geometry()
        self.assertEqual((geometry.width, geometry.height), (WIDTH, HEIGHT))
        hints = self.window.get_wm_normal_hints()
        self.assertTrue(hints.flags & Xutil.PMinSize and hints.flags & Xutil.PMaxSize)
        self.assertEqual((hints.min_width, hints.min_height, hints.max_width, hints.max_height),
                         (WIDTH, HEIGHT, WIDTH, HEIGHT))

        width, height, picture = read_ppm(self.probe.picture_path)
        self.assertEqual((width, height), (WIDTH, HEIGHT))
        for colour, (x, y) in BLOCK_CENTRES.items():
            self.assertEqual(rgb_at(picture, x, y), colour)
        try:
            wait_for("the screen to show the picture", lambda: screenshot(self.window) == picture)
        except AssertionError:
            self.fail(f"first differing pixel (x, y, picture, screen): "
                      f"{first_difference(picture, screenshot(self.window))}")

    def test_window_keys_arrive_as_console_codes(self):
        self.focus_window()
        subprocess.run(["xdotool", "key", "Up", "S", "s", "Escape", "F1", "F12", "ctrl+c", "H"],
                       env=x_env(), check=True, timeout=5)
        self.assertEqual(self.probe.wait_for_codes(11),
                         [224, 72, 83, 115, 27, 0, 59, 224, 134, 3, 72])
        self.assertIsNone(self.probe.process.poll(), "Ctrl+C ended the probe")

    def test_a_window_uncovered_or_shown_again_shows_its_picture_again(self):
        # The X server keeps no copy of a window's pixels: what was covered, or what a
        # hidden window held, comes back only as the program draws it again.
        _, _, picture = read_ppm(self.probe.picture_path)
        wait_for("the picture", lambda: screenshot(self.window) == picture)
        geometry = self.window.get_geometry()
        screen = self.connection.screen()

        def cover():
            cover = screen.root.create_window(
                geometry.x, geometry.y, WIDTH, HEIGHT, 0, screen.root_depth,
                background_pixel=screen.white_pixel, override_redirect=True)
            cover.map()
            self.connection.sync()
            wait_for("the cover on screen", lambda: screenshot(self.window) != picture)
            cover.destroy()

        def hide():
            self.window.unmap()
            self.connection.sync()
            wait_for("the window hidden",
                     lambda: self.window.get_attributes().map_state == X.IsUnmapped)
            self.window.map()

        for name, away in (("covered by another window", cover),
                           ("hidden and shown, as minimised and restored", hide)):
            with self.subTest(name):
                away()
                self.connection.sync()
                wait_for("the picture again", lambda: screenshot(self.window) == picture)

    def test_only_the_terminals_reader_runs_beside_the_thread_of_the_window(self):
        libraries = subprocess.run(["ldd", PROBE], capture_output=True, text=True).stdout
        if "libtsan" in libraries:
            self.skipTest("ThreadSanitizer runs a thread of its own")
        wait_for("raw mode", self.probe.in_raw_mode)
        # The program's own thread draws, handles the window's events and presents, inside
        # its waits; no thread of the window hands pictures or keys over.
        threads = os.listdir(f"/proc/{self.probe.process.pid}/task")
        self.assertEqual(len(threads), 2, threads)

    def test_terminal_keys_arrive_as_console_codes_in_raw_mode(self):
        wait_for("raw mode", self.probe.in_raw_mode)
        self.assertTrue(self.probe.settings_now()[1] & termios.OPOST)
        typed = [(b"\x1b[A", [224, 72]), (b"\x1b", [27]), (b"S\xc3\xa9s", [83, 115]),
                 (b"\x03", [3]), (b"\x7f\r", [8, 13])]
        expected = []
        for byte_string, codes in typed:
            os.write(self.probe.master, byte_string)
            expected += codes
            self.assertEqual(self.probe.wait_for_codes(len(expected)), expected)
        self.assertIsNone(self.probe.process.poll(), "Ctrl+C ended the probe")

    def test_close_request_ends_with_status_zero_and_the_terminal_restored(self):
        wait_for("raw mode", self.probe.in_raw_mode)
        send_close_request(self.connection, self.window)
        self.assertEqual(self.probe.end_status(), 0)
        self.assertEqual(self.probe.settings_now(), self.probe.settings_before)


    def test_normal_end_stops_the_threads_and_restores_the_terminal(self):
        wait_for("raw mode", self.probe.in_raw_mode)
        os.write(self.probe.master, b"q")
        self.assertEqual(self.probe.end_status(), 0, self.probe.errors())
        self.assertEqual(self.probe.codes(), [ord("q")])
        self.assertEqual(self.probe.settings_now(), self.probe.settings_before)

    def test_a_window_made_larger_goes_on_showing_the_picture(self):
        # A window manager may size even a window of a fixed size; SDL then makes a surface
        # larger than the picture.
        larger = (WIDTH + 100, HEIGHT + 80)
        subprocess.run(["xdotool", "windowsize", str(self.window.id), *map(str, larger)],
                       env=x_env(), check=True, timeout=5)
        wait_for("the larger window",
                 lambda: (self.window.get_geometry().width,
                          self.window.get_geometry().height) == larger)
        # The probe handles the window's events, and takes the larger surface, while it
        # waits for its next key, so a key is typed at each look until the picture shows.
        wait_for("raw mode", self.probe.in_raw_mode)
        os.write(self.probe.master, b"x")
        self.assertEqual(self.probe.wait_for_codes(1), [ord("x")])
        _, _, picture = read_ppm(self.probe.picture_path)

        def shown_after_a_key():
            shot = screenshot(self.window)
            row = larger[0] * 3
            shown = b"".join(shot[y * row:y * row + WIDTH * 3] for y in range(HEIGHT))
            os.write(self.probe.master, b"x")
            return shown == picture

        wait_for("the picture in the larger window", shown_after_a_key)
        os.write(self.probe.master, b"q")
        self.assertEqual(self.probe.end_status(), 0, self.probe.errors())


class SignalTest(unittest.TestCase):
    def test_signals_end_with_their_status_and_the_terminal_restored(self):
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGSEGV):
            with self.subTest(signal=number.name):
                probe = Probe()
                self.addCleanup(probe.close)
                wait_for("raw mode", probe.in_raw_mode)
                probe.process.send_signal(number)
                # The convention of the shell, 128 + the signal's number, seen from Python.
                self.assertEqual(probe.end_status(), -number)
                self.assertEqual(probe.settings_now(), probe.settings_before)


class NoDisplayTest(unittest.TestCase):
    def test_without_a_display_it_says_so_and_ends_with_status_one(self):
        probe = Probe(with_display=False)
        self.addCleanup(probe.close)
        status = probe.end_status()
        errors = probe.process.stderr.read().decode()
        self.assertEqual(status, 1)
        self.assertIn("needs a graphical display (X11 or Wayland)", errors)
        self.assertIn("SDL reported: ", errors)
        self.assertEqual(probe.read_output(), b"")
        self.assertEqual(probe.settings_now(), probe.settings_before)


if __name__ == "__main__":
    PROBE = sys.argv.pop(1)
    unittest.main()
