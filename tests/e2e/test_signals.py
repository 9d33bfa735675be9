#!/usr/bin/env python3
"""Signals sent to blockfall while its terminal is in raw mode.

- Every signal whose default action ends a process (SIGKILL aside, which cannot be
  caught): the program ends by that very signal, so its status is the signal's own,
  and the terminal's settings are those it had before the program started.
- Job control, with blockfall started as a shell starts a job: a process group of its
  own in the terminal's foreground, under a parent that waits for it. SIGTSTP puts the
  terminal back and stops the program by that signal; once continued, the terminal is
  in raw mode again and typed keys reach the game as before. After SIGSTOP, which
  cannot be caught, a shell puts its own settings on the terminal; continued, the
  program puts raw mode back.

Usage: test_signals.py PATH_TO_BLOCKFALL
"""

import os
import signal
import sys
import termios
import unittest

import harness
from console_texts import HEIGHT_PROMPT, WIDTH_PROMPT
from game_screen import PANEL_WIDTH, Layout

BLOCKFALL = ""
ROWS, COLS = 10, 10
# Tall enough that a piece falling tick by tick takes 9 s to reach the bottom row.
TALL_ROWS = 30

FATAL_SIGNALS = (
    signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGILL, signal.SIGTRAP,
    signal.SIGABRT, signal.SIGBUS, signal.SIGFPE, signal.SIGUSR1, signal.SIGSEGV,
    signal.SIGUSR2, signal.SIGPIPE, signal.SIGALRM, signal.SIGTERM, signal.SIGSTKFLT,
    signal.SIGXCPU, signal.SIGXFSZ, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO,
    signal.SIGPWR, signal.SIGSYS, signal.SIGRTMIN, signal.SIGRTMIN + 5, signal.SIGRTMAX)

# A shell's part in job control, and no more: the program in a process group of its
# own, in the terminal's foreground, under a parent in the same session, which reports
# on the terminal each time the program stops.
JOB_SHELL = """
import os, sys
program = os.fork()
if program == 0:
    os.setpgid(0, 0)
    os.execv(sys.argv[1], sys.argv[1:])
os.setpgid(program, program)
os.tcsetpgrp(0, program)
while True:
    _, status = os.waitpid(program, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        break
    os.write(1, b"[job stopped by %d]" % os.WSTOPSIG(status))
"""

server = harness.ModuleXServer()
setUpModule, tearDownModule = server.start, server.stop


def signal_name(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"SIGRTMIN+{number - signal.SIGRTMIN}"


def kill_if_running(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def answer_questions(program, rows):
    program.wait_for_output(HEIGHT_PROMPT)
    program.type(f"{rows}\n")
    program.wait_for_output(WIDTH_PROMPT)
    program.type(f"{COLS}\n")
    harness.wait_for("raw mode", program.in_raw_mode)


class FatalSignalTest(unittest.TestCase):
    def test_every_fatal_signal_ends_with_its_status_and_the_terminal_restored(self):
        for number in FATAL_SIGNALS:
            with self.subTest(signal=signal_name(number)):
                program = harness.PtyProgram([BLOCKFALL], server.program_env())
                self.addCleanup(program.close)
                answer_questions(program, ROWS)
                program.process.send_signal(number)
                self.assertEqual(program.end_status(), -number)
                self.assertEqual(program.settings_now(), program.settings_before)


class JobControlTest(unittest.TestCase):
    def setUp(self):
        self.shell = harness.PtyProgram([sys.executable, "-c", JOB_SHELL, BLOCKFALL],
                                        server.program_env())
        self.addCleanup(self.shell.close)
        answer_questions(self.shell, TALL_ROWS)
        self.game = self.program_pid()
        self.addCleanup(kill_if_running, self.game)
        self.connection = server.connect()
        self.addCleanup(self.connection.close)

    def program_pid(self):
        with open(f"/proc/{self.shell.pid}/task/{self.shell.pid}/children") as children:
            return int(children.read().split()[0])

    def state(self):
        with open(f"/proc/{self.game}/stat") as stat:
            return stat.read().rpartition(")")[2].split()[0]

    def assertKeysReachTheGame(self):
        """Ctrl+C (a key of the game, never a signal in raw mode) and s typed into the
        terminal: the piece drops onto the bottom row and the game goes on."""
        window = harness.wait_for(
            "the game window", lambda: harness.find_window(self.connection, self.game, "blockfall"))
        width, _ = harness.client_size(window)
        layout = Layout(TALL_ROWS, COLS, (width - PANEL_WIDTH) // COLS)
        self.shell.type(b"\x03s")
        harness.wait_for("the piece dropped onto the bottom row",
                         lambda: layout.bottom_row_holds_a_piece(harness.grab(window)))
        self.assertIsNone(self.shell.process.poll())

    def test_sigtstp_restores_the_terminal_and_sigcont_brings_raw_mode_back(self):
        os.kill(self.game, signal.SIGTSTP)
        self.shell.wait_for_output(f"[job stopped by {int(signal.SIGTSTP)}]")
        self.assertEqual(self.state(), "T")
        self.assertEqual(self.shell.settings_now(), self.shell.settings_before)
        os.kill(self.game, signal.SIGCONT)
        harness.wait_for("raw mode again", self.shell.in_raw_mode)
        self.assertKeysReachTheGame()

    def test_sigcont_after_sigstop_brings_raw_mode_back(self):
        os.kill(self.game, signal.SIGSTOP)
        self.shell.wait_for_output(f"[job stopped by {int(signal.SIGSTOP)}]")
        termios.tcsetattr(self.shell.slave, termios.TCSANOW, self.shell.settings_before)
        os.kill(self.game, signal.SIGCONT)
        harness.wait_for("raw mode again", self.shell.in_raw_mode)
        self.assertKeysReachTheGame()


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
