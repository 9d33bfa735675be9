#!/usr/bin/env python3
"""blockfall started with one of its standard descriptors closed (a shell's >&-, 2>&-,
<&-). The display's connection must never take the place of a closed one: each is
/dev/null before the display is opened, and the game then behaves as with /dev/null
there.

Usage: test_closed_streams.py PATH_TO_BLOCKFALL
"""

import os
import signal
import subprocess
import sys
import unittest

import harness
from console_texts import END_OF_INPUT_MESSAGE, HEIGHT_PROMPT
from ways_out_support import MappedWindows, with_controlling_terminal_on_stdout

BLOCKFALL = ""


def closing(descriptors, setup):
    def in_child():
        setup()
        for descriptor in descriptors:
            os.close(descriptor)
    return in_child


class ClosedStreamsRun(harness.PtyProgram):
    """blockfall with the given descriptors closed. The others: standard input the
    pseudo-terminal (its controlling terminal) or /dev/null ("null"), standard
    output the pseudo-terminal, standard error a pipe."""

    def __init__(self, env, closed, stdin="terminal"):
        self.open_terminal()
        if stdin == "null":
            stdin, setup = subprocess.DEVNULL, with_controlling_terminal_on_stdout
        else:
            stdin, setup = self.slave, harness.as_player_terminal
        self.start_program([BLOCKFALL], env, stdin, closing(closed, setup))

    def descriptor(self, number):
        try:
            return os.readlink(f"/proc/{self.pid}/fd/{number}")
        except FileNotFoundError:
            return None


class ClosedStreamsTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(1280, 1024)
        self.addCleanup(self.server.stop)

    def start(self, closed, stdin="terminal"):
        program = ClosedStreamsRun(self.server.program_env(), closed, stdin)
        self.addCleanup(program.close)
        return program

    def test_closed_descriptors_are_dev_null_before_the_display_is_opened(self):
        # With the server stopped the program stays in its first talk with the display,
        # its connection open: the moment to look at what 0, 1 and 2 are.
        os.kill(self.server.process.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, self.server.process.pid, signal.SIGCONT)
        program = self.start((0, 1, 2))
        harness.wait_for("the display's connection", lambda: any(
            (program.descriptor(number) or "").startswith("socket:") for number in range(16)))
        self.assertEqual([program.descriptor(number) for number in range(3)],
                         ["/dev/null"] * 3)

    def test_closed_output_still_gives_the_window(self):
        program = self.start((1,))
        # The prompts go nowhere; the answers still reach the game.
        program.type("10\n10\n")
        connection = self.server.connect()
        self.addCleanup(connection.close)
        window = harness.wait_for("the game window",
                                  lambda: harness.find_window(connection, program.pid, "blockfall"))
        self.assertTrue(harness.wait_for("raw mode", program.in_raw_mode))
        harness.send_close_request(connection, window)
        self.assertEqual(program.end_status(), 0)
        self.assertEqual(program.settings_now(), program.settings_before)

    def test_closed_errors_or_input_still_end_at_the_end_of_input(self):
        cases = (("errors", (2,), "null"), ("input", (0,), "terminal"))
        for name, closed, stdin in cases:
            with self.subTest(closed=name):
                windows = MappedWindows(self.server)
                self.addCleanup(windows.close)
                program = self.start(closed, stdin)
                self.assertEqual(program.end_status(), 1)
                self.assertTrue(program.text().endswith(HEIGHT_PROMPT), program.text())
                if closed != (2,):
                    self.assertIn(END_OF_INPUT_MESSAGE, program.errors())
                self.assertEqual(windows.seen(), [])
                self.assertEqual(program.settings_now(), program.settings_before)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
