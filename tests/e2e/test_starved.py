#!/usr/bin/env python3
"""blockfall started short of resources, with its console on a pseudo-terminal: each
shortage ends cleanly or is named for what it is, and the terminal is left as it was.

- A small stack (ulimit -s): fontconfig overflows it while the first frame's texts are
  drawn, once the window is open and the terminal in raw mode. The crash handler runs
  on a stack of its own, so the program still ends by SIGSEGV with the terminal put back.
- Too little address space for a thread's stack (ulimit -v): the terminal's reader, the
  one thread beside the game's, cannot start; the program says so after its questions
  and ends with status 1, the terminal put back. Every thread's stack is as large as the
  stack limit, so a limit of 1 GiB makes the thread ask for 1 GiB, and the address-space
  limit decides whether it can start, whatever the size of the libraries.
- Few descriptors (ulimit -n): the Chinese font is installed, but cannot be opened; the
  message says why instead of asking for the font to be installed, and the game goes on.
  With fewer still, too few for SDL's connections to the X server, the program names the
  descriptors, not the display, and ends with status 1 before its questions.

The sanitizers reserve far more address space than any of these limits allow, and their
frames take more stack: under them only the descriptor cases run, and not under the
undefined-behaviour sanitizer (built with AddressSanitizer here), which tests memory
through a pipe and so needs descriptors of its own: without them it reports the first
thread's state, the terminal reader's, as invalid.

Usage: test_starved.py PATH_TO_BLOCKFALL
"""

import resource
import sys
import unittest

import harness
from console_texts import HEIGHT_PROMPT, WIDTH_PROMPT
from game_screen import Layout
from ways_out_support import MappedWindows

BLOCKFALL = ""
ROWS, COLS = 20, 10
KIB, MIB, GIB = 1024, 1024 * 1024, 1024 * 1024 * 1024

# Measured on Debian 12: from 24 KiB to 84 KiB the first frame's fontconfig call
# overflows the stack (below that the program fails before its questions, above it
# plays); 48 KiB is well inside.
SMALL_STACK = 48 * KIB
THREAD_STACK = 1 * GIB
# Measured: with that stack limit the terminal's reader cannot start below about 1.1 GiB
# of address space, and the game runs in far less.
ROOM_FOR_NO_THREAD = 512 * MIB

server = harness.ModuleXServer()
setUpModule, tearDownModule = server.start, server.stop


class Starved(harness.PtyProgram):
    """The game on a pseudo-terminal as its player's, under the given limits."""

    def __init__(self, limits):
        def setup():
            harness.as_player_terminal()
            for which, value in limits:
                resource.setrlimit(which, (value, value))

        self.open_terminal()
        self.start_program([BLOCKFALL], server.program_env(), self.slave, setup)

    def answer(self):
        self.wait_for_output(HEIGHT_PROMPT)
        self.type(f"{ROWS}\n")
        self.wait_for_output(WIDTH_PROMPT)
        self.type(f"{COLS}\n")


class StarvedTest(unittest.TestCase):
    def start(self, *limits):
        windows = MappedWindows(server)
        self.addCleanup(windows.close)
        program = Starved(limits)
        self.addCleanup(program.close)
        return program, windows

    def skip_under_sanitizer(self, why, sanitizers=("libasan", "libtsan")):
        if harness.under_sanitizer(BLOCKFALL, sanitizers):
            self.skipTest(why)

    def test_a_crash_on_a_small_stack_puts_the_terminal_back(self):
        self.skip_under_sanitizer("the sanitizers' frames take more stack")
        program, windows = self.start((resource.RLIMIT_STACK, SMALL_STACK))
        program.answer()
        self.assertEqual(program.end_status(), -11, program.errors())
        # The window was shown, so raw mode had begun.
        self.assertTrue(windows.seen())
        self.assertEqual(program.settings_now(), program.settings_before)

    def test_a_terminal_reader_that_cannot_start_ends_with_the_terminal_put_back(self):
        self.skip_under_sanitizer("the sanitizers reserve more address space")
        program, windows = self.start((resource.RLIMIT_STACK, THREAD_STACK),
                                      (resource.RLIMIT_AS, ROOM_FOR_NO_THREAD))
        program.answer()
        self.assertEqual(program.end_status(), 1)
        self.assertEqual(program.errors(),
                         "blockfall could not start its terminal reader thread (Resource "
                         "temporarily unavailable): the system is short of memory or of "
                         "threads.\n")
        self.assertTrue(windows.seen())
        self.assertEqual(program.settings_now(), program.settings_before)

    def test_too_few_descriptors_for_the_display_are_named_before_the_questions(self):
        self.skip_under_sanitizer("UndefinedBehaviorSanitizer's pipe takes descriptors")
        program, windows = self.start((resource.RLIMIT_NOFILE, 4))
        self.assertEqual(program.end_status(), 1)
        self.assertNotIn(HEIGHT_PROMPT, program.text())
        self.assertEqual(windows.seen(), [])
        self.assertEqual(program.settings_now(), program.settings_before)
        # SDL's Wayland driver, tried after X11, may have its own words first.
        self.assertEqual(program.errors().splitlines()[-2:], [
            "blockfall could not connect to the display.",
            "Too many open files: it may have only 4 files open at once (ulimit -n 4), too "
            "few for its connections to the display. Start it again with a higher limit, such "
            "as ulimit -n 1024."])

    def test_few_descriptors_are_named_as_the_cause(self):
        self.skip_under_sanitizer("the undefined-behaviour sanitizer needs a descriptor",
                                  ("libasan",))
        # With 8 fontconfig cannot even read its configuration. With 9 it finds the font,
        # and every text style opens it: the styles share one descriptor of the file, and
        # nothing is said.
        cases = ((8, "The installed fonts could not be read (Too many open files)"),
                 (9, None))
        for limit, message in cases:
            with self.subTest(descriptors=limit):
                program, _ = self.start((resource.RLIMIT_NOFILE, limit))
                program.answer()
                connection = server.connect()
                self.addCleanup(connection.close)
                window = harness.wait_for(
                    "the game window",
                    lambda: harness.find_window(connection, program.pid, "blockfall"))
                _, height = harness.client_size(window)
                layout = Layout(ROWS, COLS, height // ROWS)
                # The first piece comes with the second frame: the first one's texts, and
                # their fonts, are behind it.
                harness.wait_for("the first piece",
                                 lambda: layout.read_board(harness.grab(window)).occupied())
                self.assertTrue(program.in_raw_mode())
                harness.send_close_request(connection, window)
                self.assertEqual(program.end_status(), 0)
                errors = program.errors()
                if message is None:
                    self.assertEqual(errors, "")
                else:
                    self.assertIn(message, errors)
                    self.assertNotIn("Install", errors)
                self.assertEqual(program.settings_now(), program.settings_before)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
