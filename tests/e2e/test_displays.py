#!/usr/bin/env python3
"""blockfall on X screens of other colour depths, on the screen that the display's name
gives, and with SDL_VIDEODRIVER set. At 24 bits the window shows SDL's own X11 surface,
with no renderer; at 30 bits, where that surface has no pixel format, SDL draws the window
through a renderer of its own; on an 8-bit screen nothing can draw, and the game says so
before it asks anything. On an X server of two screens the window opens on the one that
DISPLAY names, its cells sized from that screen. A video driver that is no desktop's
(SDL_VIDEODRIVER=dummy or offscreen) is no display. (The game on Wayland: test_wayland.py.)

Usage: test_displays.py PATH_TO_BLOCKFALL
"""

import sys
import unittest

from Xlib import X, display

import harness
from console_texts import HEIGHT_PROMPT, WIDTH_PROMPT
from game_screen import GRID, PANEL_WIDTH, Layout

BLOCKFALL = ""
ROWS, COLS = 10, 10
NO_DISPLAY = ("blockfall needs a graphical display (X11 or Wayland) for its window, and none "
              "could be opened.")


def renderer_loaded(pid):
    """Whether the process has an OpenGL library or a Mesa driver mapped."""
    with open(f"/proc/{pid}/maps") as maps:
        return any("libGL" in line or "_dri.so" in line for line in maps)


def windows_shown(connection):
    """How many windows were shown on the screen (mapped) since the last look."""
    connection.sync()
    events = [connection.next_event() for _ in range(connection.pending_events())]
    return sum(event.type == X.MapNotify for event in events)


def shown(server, window):
    """The window's pixels as the screen shows them, whatever its depth."""
    width, height = harness.client_size(window)
    return harness.Image(width, height, harness.screenshot(server.name, window), 3,
                         red_first=True)


class ColourDepthTest(unittest.TestCase):
    def start(self, depth):
        server = harness.XServer(1280, 1024, depth)
        self.addCleanup(server.stop)
        program = harness.PtyProgram([BLOCKFALL], server.program_env())
        self.addCleanup(program.close)
        return server, program

    def test_the_game_shows_its_board_on_screens_of_24_and_30_bits(self):
        # Depth, and whether the window is drawn through a renderer.
        for depth, through_renderer in ((24, False), (30, True)):
            with self.subTest(depth=depth):
                server, program = self.start(depth)
                connection = server.connect()
                self.addCleanup(connection.close)
                # Every window shown on the screen, told as it is shown.
                connection.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
                connection.sync()
                program.wait_for_output(HEIGHT_PROMPT)
                program.type(f"{ROWS}\n")
                program.wait_for_output(WIDTH_PROMPT)
                program.type(f"{COLS}\n")
                window = harness.wait_for(
                    "the game window",
                    lambda: harness.find_window(connection, program.pid, "blockfall"))
                layout = Layout(ROWS, COLS, harness.client_size(window)[1] // ROWS)

                def board_and_piece(image):
                    return image.rgb(0, 0) == GRID and layout.read_board(image).occupied()

                harness.wait_for("the grid and the first piece",
                                 lambda: board_and_piece(shown(server, window)))
                self.assertEqual(renderer_loaded(program.pid), through_renderer)
                # Where the renderer makes the window anew, the first one never showed.
                self.assertEqual(windows_shown(connection), 1)
                harness.send_close_request(connection, window)
                self.assertEqual(program.end_status(), 0)
                self.assertEqual(program.settings_now(), program.settings_before)

    def test_an_8_bit_screen_is_found_before_the_questions(self):
        _, program = self.start(8)
        self.assertEqual(program.end_status(), 1)
        self.assertEqual(program.read_output(), b"")
        self.assertEqual(program.settings_now(), program.settings_before)
        errors = program.errors().splitlines()
        self.assertEqual(errors[0], "blockfall cannot draw its window on this display.")
        self.assertRegex(errors[1], r"^SDL reported: \S")


class ScreenChoiceTest(unittest.TestCase):
    def test_the_window_opens_on_the_screen_the_display_names_sized_from_it(self):
        # Room for cells of 30 pixels on the first screen, of 20 on the second.
        server = harness.XServer(1280, 1024, more_screens=[(800, 300)])
        self.addCleanup(server.stop)
        # The display's name, the screen the window is to open on, and its cells.
        cases = (("", 0, 30), (".0", 0, 30), (".1", 1, 20))
        for named, screen, cell in cases:
            with self.subTest(display=server.name + named):
                program = harness.PtyProgram(
                    [BLOCKFALL], dict(server.program_env(), DISPLAY=server.name + named))
                self.addCleanup(program.close)
                connection = display.Display(f"{server.name}.{screen}")
                self.addCleanup(connection.close)
                program.wait_for_output(HEIGHT_PROMPT)
                program.type(f"{ROWS}\n")
                program.wait_for_output(WIDTH_PROMPT)
                program.type(f"{COLS}\n")
                window = harness.wait_for(
                    f"the game window on screen {screen}",
                    lambda: harness.find_window(connection, program.pid, "blockfall"))
                self.assertEqual(harness.client_size(window),
                                 (COLS * cell + PANEL_WIDTH, ROWS * cell))
                layout = Layout(ROWS, COLS, cell)
                harness.wait_for("the first piece",
                                 lambda: layout.read_board(harness.grab(window)).occupied())
                harness.send_close_request(connection, window)
                self.assertEqual(program.end_status(), 0)


class VideoDriverTest(unittest.TestCase):
    def test_a_driver_that_shows_no_window_on_a_desktop_is_no_display(self):
        server = harness.XServer(1280, 1024)
        self.addCleanup(server.stop)
        for driver in ("dummy", "offscreen"):
            with self.subTest(driver=driver):
                program = harness.PtyProgram(
                    [BLOCKFALL], dict(server.program_env(), SDL_VIDEODRIVER=driver))
                self.addCleanup(program.close)
                self.assertEqual(program.end_status(), 1)
                self.assertEqual(program.read_output(), b"")
                self.assertEqual(program.settings_now(), program.settings_before)
                errors = program.errors()
                self.assertIn(f"{NO_DISPLAY}\nSDL_VIDEODRIVER={driver} chooses SDL's {driver} "
                              "driver, which shows no window on a desktop", errors)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
