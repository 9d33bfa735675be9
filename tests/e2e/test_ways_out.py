#!/usr/bin/env python3
"""The ways blockfall ends from outside, on the real binary with its console on a
pseudo-terminal, and the terminal each leaves behind.

- SIGINT, SIGTERM and SIGHUP at the first question, during play and at the summary
  line. The program ends by the signal itself (the handler puts the terminal back and
  raises the signal again), so a shell reports 128 + its number; Python's subprocess
  reports minus its number, which is what these tests check.
- The console input ending at each question: Ctrl+D typed into the terminal, the
  terminal going away (when it is not the controlling terminal; closing the
  controlling one is a hang-up, SIGHUP, as above), and a pipe running dry. Each ends
  with a message on standard error, status 1 and no window.
- Ctrl+C typed during play, into the terminal or into the window: a key of the game,
  which must not end it.

After each, the terminal's settings are those it had before the program started. The
close box and Esc (status 0) are tested in test_game_close.py and test_game_end.py.

Usage: test_ways_out.py PATH_TO_BLOCKFALL
"""

import signal
import sys
import unittest
from dataclasses import dataclass

import harness
from console_texts import END_OF_INPUT_MESSAGE, HEIGHT_PROMPT, TOO_SMALL, WIDTH_PROMPT
from game_screen import Game
from ways_out_support import ConsoleRun, MappedWindows

BLOCKFALL = ""
ROWS, COLS = 10, 10
# Tall enough that a piece falling tick by tick takes 9 s to reach the bottom row.
TALL_ROWS = 30
SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

server = harness.ModuleXServer()
setUpModule, tearDownModule = server.start, server.stop


class WaysOutTest(unittest.TestCase):
    """Each moment starts a program, brings it there and returns its PtyProgram."""

    def at_the_first_question(self):
        program = harness.PtyProgram([BLOCKFALL], server.program_env())
        self.addCleanup(program.close)
        program.wait_for_output(HEIGHT_PROMPT)
        return program

    def start_playing(self, rows=ROWS):
        game = Game(BLOCKFALL, server, rows, COLS)
        self.addCleanup(game.close)
        game.wait_for_first_piece()
        self.assertTrue(game.program.in_raw_mode())
        return game

    def during_play(self):
        return self.start_playing().program

    def at_the_summary_line(self):
        game = self.start_playing()
        game.drop_until_game_over()
        return game.program

    def test_signals_end_with_their_status_and_the_terminal_restored(self):
        for moment in (self.at_the_first_question, self.during_play, self.at_the_summary_line):
            for number in SIGNALS:
                with self.subTest(moment=moment.__name__, signal=number.name):
                    program = moment()
                    program.process.send_signal(number)
                    self.assertEqual(program.end_status(), -number)
                    self.assertEqual(program.settings_now(), program.settings_before)

    def test_ctrl_c_during_play_is_a_key_and_ends_nothing(self):
        # Ctrl+C, then s: once the piece shows on the bottom row, the game has read the
        # Ctrl+C from its queue and gone on.
        senders = {
            "terminal": lambda game: game.program.type(b"\x03s"),
            "window": lambda game: game.keys("ctrl+c", "s"),
        }
        for where, send in senders.items():
            with self.subTest(typed_into=where):
                game = self.start_playing(TALL_ROWS)
                send(game)
                game.wait_for_screen("the piece dropped onto the bottom row",
                                     game.layout.bottom_row_holds_a_piece)
                self.assertIsNone(game.program.process.poll(), "Ctrl+C ended the game")
                self.assertTrue(game.program.in_raw_mode())


@dataclass(frozen=True)
class InputEnd:
    how: str
    stdin: str  # as ConsoleRun takes it
    answers: bytes  # typed or piped before the input ends
    last_words: str  # what the program has written last when its input ends


INPUT_ENDS = (
    InputEnd("Ctrl+D", "terminal", b"", HEIGHT_PROMPT),
    InputEnd("Ctrl+D", "terminal", b"12\n", WIDTH_PROMPT),
    InputEnd("Ctrl+D after a wrong answer", "terminal", b"9\n", TOO_SMALL + HEIGHT_PROMPT),
    InputEnd("terminal closed", "other terminal", b"", HEIGHT_PROMPT),
    InputEnd("terminal closed", "other terminal", b"12\n", WIDTH_PROMPT),
    InputEnd("pipe ran dry", "pipe", b"", HEIGHT_PROMPT),
    InputEnd("pipe ran dry", "pipe", b"12\n", WIDTH_PROMPT),
)


class EndOfInputTest(unittest.TestCase):
    def end_input(self, case):
        """Runs the program until its input ends as case says; returns it and all it
        wrote on the terminal."""
        program = ConsoleRun([BLOCKFALL], server.program_env(), case.stdin, case.answers)
        self.addCleanup(program.close)
        if case.stdin == "pipe":
            program.end_status()
            return program, program.text()
        program.wait_for_output(HEIGHT_PROMPT)
        program.type(case.answers)
        output = harness.wait_for(f"{case.last_words!r} last on the terminal",
                                  lambda: program.text().endswith(case.last_words) and
                                  program.text())
        if case.stdin == "terminal":
            program.type(b"\x04")
        else:
            program.hang_up()
        return program, output

    def test_end_of_input_at_each_question_ends_with_status_one_and_no_window(self):
        for case in INPUT_ENDS:
            with self.subTest(how=case.how, stdin=case.stdin, answers=case.answers):
                windows = MappedWindows(server)
                self.addCleanup(windows.close)
                program, output = self.end_input(case)
                self.assertEqual(program.end_status(), 1)
                self.assertTrue(output.endswith(case.last_words), output)
                self.assertIn(END_OF_INPUT_MESSAGE, program.errors())
                self.assertEqual(windows.seen(), [])
                if case.stdin != "other terminal":
                    self.assertEqual(program.settings_now(), program.settings_before)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
