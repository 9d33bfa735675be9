#!/usr/bin/env python3
"""blockfall.exe's console dialogue under Wine, on a pseudo-terminal: the help text, the
questions, the answers as the console echoes them and the messages for bad answers,
byte for byte. Only what Wine's console host adds is taken out: its cursor hiding, a
space sent as an erase and a move, an extra carriage return at a line's end, and the
spaces it turns the help text's tab into. And the same dialogue through pipes, whose
UTF-8 bytes pass unchanged both ways, up to the end of the input.

And the game started from a command prompt in Wine's windowed console, as a player who
opens one: the first picture at once, the console window minimised during the game and
always to be got back, also after the game was killed, with the command prompt in it
as it was.

A second copy started from a console window of its own while the first plays opens
its window where the system places new windows, not on top of the first's.

Usage: test_windows_console.py PATH_TO_BLOCKFALL_EXE PATH_TO_CONSOLE_WINDOW_EXE
                               PATH_TO_SECOND_COPY_EXE
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

from Xlib import X

import harness
from console_texts import DIALOGUE, HELP, WIDTH_PROMPT
from game_screen import GRID, Layout

BLOCKFALL = ""
CONSOLE_WINDOW = ""
SECOND_COPY = ""

# The game window may map before its first picture is drawn; that picture is the grid
# and the panel, well within this much of the window's mapping.
FIRST_PICTURE_WITHIN = 1.0
ROWS, COLS = 20, 10
# What Wine's windowed console is titled while it runs the command prompt.
CONSOLE_TITLE = "C:\\windows\\system32\\cmd.exe"

x_server = None


def setUpModule():
    global x_server
    x_server = harness.XServer(1280, 1024)


def tearDownModule():
    x_server.stop()


def on_terminal_pattern(text):
    """The bytes a terminal shows for text written to the console: every line break as
    carriage return and line feed, and the tab as the spaces up to the next tab stop."""
    expected = re.escape(text.replace("\n", "\r\n").encode())
    return re.compile(expected.replace(re.escape(b"\t"), b" {1,8}"), re.DOTALL)


class TranscriptTest(unittest.TestCase):
    def test_help_questions_and_messages_byte_for_byte(self):
        program = harness.WineProgram(BLOCKFALL, x_server)
        self.addCleanup(program.close)
        connection = x_server.connect()
        self.addCleanup(connection.close)
        transcript = HELP
        for prompt, answer, message in DIALOGUE:
            transcript += prompt
            # All but what the tab became, which the final comparison checks.
            program.wait_for_output(transcript.split("\t")[-1], timeout=15)
            program.type(answer + program.enter)
            # The console echoes the answer as it is typed, before the game reads it.
            transcript += answer + "\n" + message
        window = harness.wait_for("the game window",
                                  lambda: harness.find_window(connection, program.pid),
                                  program.window_timeout)
        harness.send_close_request(connection, window)
        self.assertEqual(program.end_status(), 0)
        shown = harness.without_wine_console_noise(program.read_output())
        self.assertTrue(on_terminal_pattern(transcript).fullmatch(shown), shown)


class PipeTest(unittest.TestCase):
    def test_answers_from_a_pipe_until_its_end(self):
        answers = "".join(answer + "\n" for _, answer, _ in DIALOGUE[:4])
        # Files, not pipes, for what it writes: Wine's helper processes may hold a pipe
        # open long after the program has ended.
        with tempfile.TemporaryFile() as output, tempfile.TemporaryFile() as errors:
            ended = subprocess.run(["wine", BLOCKFALL], input=answers.encode(), stdout=output,
                                   stderr=errors, timeout=60, env=harness.WinePrefix().env(x_server))
            output.seek(0)
            errors.seek(0)
            written, complaint = output.read(), errors.read().decode()
        self.assertEqual(ended.returncode, 1)
        # Without a console nothing is echoed: the answers are not part of the output.
        expected = HELP + "".join(prompt + message for prompt, _, message in DIALOGUE[:4])
        self.assertEqual(written, (expected + WIDTH_PROMPT).encode())
        self.assertEqual(complaint,
                         "\nblockfall: the console input ended before the board size was given\n")


def windows_path(path):
    """Where a Windows program finds a file of the Unix file system: on Wine's drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read_file(path):
    """The file's bytes, or None while there is no such file."""
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


def mapped_window(connection, title):
    """The mapped top-level window of this title, of whichever program."""
    for window in connection.screen().root.query_tree().children:
        if (window.get_attributes().map_state == X.IsViewable and
                harness.window_title(connection, window) == title):
            return window
    return None


def grid_shown(layout, image):
    """Whether the window shows the grid along the board's bottom row: before its first
    picture, a window may show whatever lay below it, the console's text."""
    return all(image.rgb(*layout.side_middle(layout.rows - 1, col, side)) == GRID
               for col in range(layout.cols) for side in ("left", "top"))


class WindowedConsoleTest(unittest.TestCase):
    """The game started with its board size from a command prompt in a console window
    of its own, as a player starts it from cmd. On an X server that is Wine's desktop as
    well, as the player's one screen is: only there did the console window once take 2 s
    to hide. The shared Wine server is started afresh at the end for the tests after."""

    @classmethod
    def setUpClass(cls):
        cls.server = harness.XServer(1280, 1024)
        cls.prefix = harness.WinePrefix()
        cls.prefix.restart_server(cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.prefix.restart_server()
        cls.server.stop()

    def setUp(self):
        self.env = self.prefix.env(self.server)
        self.connection = self.server.connect()
        self.addCleanup(self.connection.close)
        self.console = subprocess.Popen(["wineconsole", "cmd", "/k", windows_path(BLOCKFALL)],
                                        env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.end_console)
        self.console_window = harness.wait_for(
            "the console window", lambda: mapped_window(self.connection, CONSOLE_TITLE), 30)
        harness.focus_window(self.server.name, self.console_window)
        # Typed ahead: the console keeps the keys until the game reads its answers.
        harness.send_keys(self.server.name, *str(ROWS), "Return", *str(COLS), "Return")
        self.window = harness.wait_for(
            "the game window", lambda: mapped_window(self.connection, "blockfall"), 30,
            interval=0.005)

    def end_console(self):
        if self.console.poll() is None:
            self.wine("taskkill", "/f", "/im", "blockfall.exe")
            self.wine("taskkill", "/f", "/im", "cmd.exe")
        self.console.wait(timeout=30)

    def wine(self, *command):
        return subprocess.run(["wine", *command], env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)

    def console_state(self, *request):
        """What console_window says of the console window: "minimised", "shown" or
        "hidden", after restoring it when asked to."""
        ended = self.wine(CONSOLE_WINDOW, *request)
        self.assertEqual(ended.returncode, 0, "no console window")
        return ended.stdout.decode().strip()

    def wait_for_console_state(self, state):
        harness.wait_for(f"the console window {state}",
                         lambda: self.console_state() == state, timeout=10, interval=0.1)

    def test_first_picture_at_once_and_the_console_back_at_the_end(self):
        _, height = harness.client_size(self.window)
        layout = Layout(ROWS, COLS, height // ROWS)
        harness.wait_for("the first picture",
                         lambda: grid_shown(layout, harness.grab(self.window)),
                         FIRST_PICTURE_WITHIN, interval=0.005)
        # Out of sight but on the taskbar while the game window shows.
        self.wait_for_console_state("minimised")
        harness.send_close_request(self.connection, self.window)
        self.wait_for_console_state("shown")

    def test_a_second_copy_opens_its_window_where_the_system_places_it(self):
        # Told to place new windows at (300, 200), the system puts the second copy's window
        # there; the first one's is at its console window's top-left corner.
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        place = os.path.join(folder.name, "place.txt")
        second = subprocess.Popen(["wineconsole", SECOND_COPY, windows_path(place), "300", "200",
                                   windows_path(BLOCKFALL), str(ROWS), str(COLS)],
                                  env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(second.wait, timeout=30)
        harness.wait_for("the second copy's window", lambda: read_file(place), timeout=30)
        self.assertEqual(read_file(place), b"300 200\n")

    def test_console_to_be_got_back_after_the_game_was_killed(self):
        self.wait_for_console_state("minimised")
        killed = self.wine("taskkill", "/f", "/im", "blockfall.exe")
        self.assertEqual(killed.returncode, 0, killed.stdout)
        harness.wait_for("the game window to go",
                         lambda: mapped_window(self.connection, "blockfall") is None, 10)
        self.assertEqual(self.console_state("restore"), "shown")
        # With the player's command prompt still running in it, and taking a whole line
        # as a command again, not each key as one.
        self.assertIsNone(self.console.poll())
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        written = os.path.join(folder.name, "typed.txt")
        harness.focus_window(self.server.name, self.console_window)
        subprocess.run(["xdotool", "type", "--delay", "20",
                        f"echo a whole line>{windows_path(written)}"],
                       env=dict(os.environ, DISPLAY=self.server.name), check=True, timeout=30)
        harness.send_keys(self.server.name, "Return")
        harness.wait_for("the command prompt to run the line typed",
                         lambda: read_file(written) == b"a whole line\r\n", timeout=10)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    CONSOLE_WINDOW = sys.argv.pop(1)
    SECOND_COPY = sys.argv.pop(1)
    unittest.main()
