#!/usr/bin/env python3
"""Input no player means to give, on the real binary.

- A NUL byte typed into the terminal during play (Ctrl+Space, Ctrl+@): an unlisted
  key, so the key after it still acts.
- One enormous answer to the first question, on a pipe: judged as the conversion
  judges it (a run of digits longer than any 32-bit value is out of range), in the
  memory a short answer takes. The same from /dev/zero, an answer that never ends.
- Standard input that cannot be read (a directory): reported as a read error, not as
  the end of the input.

Prints the peak memory of each run it compares.

Usage: test_hostile_input.py PATH_TO_BLOCKFALL
"""

import os
import subprocess
import sys
import threading
import unittest

import harness
from console_texts import END_OF_INPUT_MESSAGE, HEIGHT_PROMPT, OUT_OF_RANGE, WIDTH_PROMPT
from game_screen import Game
from ways_out_support import MappedWindows, memory_kib, with_controlling_terminal_on_stdout

BLOCKFALL = ""
COLS = 10
# Tall enough that a piece falling tick by tick takes 9 s to reach the bottom row.
TALL_ROWS = 30
READ_ERROR_MESSAGE = "blockfall: the console input could not be read: Is a directory"
ENORMOUS_ANSWER_BYTES = 128 << 20
ENDLESS_ANSWER_BYTES = 256 << 20
# Allocator slack; an answer kept whole would add its own size.
MEMORY_ALLOWANCE_KIB = 16 * 1024

server = harness.ModuleXServer()
setUpModule, tearDownModule = server.start, server.stop


class InputRun(harness.PtyProgram):
    """blockfall with standard output on a pseudo-terminal, its controlling terminal,
    and the given standard input: a descriptor, a file, or subprocess.PIPE."""

    def __init__(self, stdin):
        self.open_terminal()
        self.start_program([BLOCKFALL], server.program_env(), stdin,
                           with_controlling_terminal_on_stdout)

    def end_with_peak_kib(self):
        """Waits for the end; returns the status and the peak resident memory in KiB."""
        _, status, usage = os.wait4(self.pid, 0)
        self.process.returncode = os.waitstatus_to_exitcode(status)
        return self.process.returncode, usage.ru_maxrss


def write_and_close(pipe, chunk, count, answers):
    """chunk count times, then answers, then the end of the input."""
    try:
        for _ in range(count):
            pipe.write(chunk)
        pipe.write(answers)
        pipe.close()
    except BrokenPipeError:
        pass


class HostileInputTest(unittest.TestCase):
    def start(self, stdin):
        program = InputRun(stdin)
        self.addCleanup(program.close)
        return program

    def piped_peak_kib(self, chunk, count, answers):
        """Runs the program on a pipe that gives chunk count times and then answers;
        returns the program, its status and its peak memory in KiB."""
        program = self.start(subprocess.PIPE)
        writer = threading.Thread(target=write_and_close,
                                  args=(program.process.stdin, chunk, count, answers))
        writer.start()
        status, peak = program.end_with_peak_kib()
        writer.join()
        return program, status, peak

    def short_answer_peak_kib(self):
        _, status, peak = self.piped_peak_kib(b"7", 1, b"\n20\n")
        self.assertEqual(status, 1)
        return peak

    def test_nul_byte_typed_during_play_is_a_key_of_its_own(self):
        game = Game(BLOCKFALL, server, TALL_ROWS, COLS)
        self.addCleanup(game.close)
        game.wait_for_first_piece()
        game.program.type(b"\x00s")
        game.wait_for_screen("the piece dropped onto the bottom row",
                             game.layout.bottom_row_holds_a_piece)
        self.assertIsNone(game.program.process.poll())

    def test_enormous_answer_is_out_of_range_in_the_memory_of_a_short_one(self):
        short_peak = self.short_answer_peak_kib()
        chunk = b"7" * (1 << 20)
        program, status, peak = self.piped_peak_kib(chunk, ENORMOUS_ANSWER_BYTES // len(chunk),
                                                    b"\n20\n")
        print(f"\npeak memory: {short_peak} KiB after a short answer, {peak} KiB after "
              f"{ENORMOUS_ANSWER_BYTES >> 20} MiB of digits", file=sys.stderr)
        self.assertEqual(status, 1)
        self.assertTrue(program.text().endswith(
            HEIGHT_PROMPT + OUT_OF_RANGE + HEIGHT_PROMPT + WIDTH_PROMPT), program.text()[-200:])
        self.assertIn(END_OF_INPUT_MESSAGE, program.errors())
        self.assertLess(peak, short_peak + MEMORY_ALLOWANCE_KIB)

    def test_endless_answer_keeps_memory_constant(self):
        short_peak = self.short_answer_peak_kib()
        with open("/dev/zero", "rb") as zeros:
            program = self.start(zeros)
        harness.wait_for(f"{ENDLESS_ANSWER_BYTES >> 20} MiB read",
                         lambda: bytes_read(program.pid) > ENDLESS_ANSWER_BYTES, timeout=60)
        _, peak = memory_kib(program.pid)
        print(f"\npeak memory: {short_peak} KiB after a short answer, {peak} KiB after "
              f"{bytes_read(program.pid) >> 20} MiB of /dev/zero", file=sys.stderr)
        self.assertIsNone(program.process.poll())
        self.assertLess(peak, short_peak + MEMORY_ALLOWANCE_KIB)

    def test_unreadable_input_is_reported_as_a_read_error(self):
        windows = MappedWindows(server)
        self.addCleanup(windows.close)
        directory = os.open("/", os.O_RDONLY)
        self.addCleanup(os.close, directory)
        program = self.start(directory)
        self.assertEqual(program.end_status(), 1)
        errors = program.errors()
        self.assertIn(READ_ERROR_MESSAGE, errors)
        self.assertNotIn(END_OF_INPUT_MESSAGE, errors)
        self.assertTrue(program.text().endswith(HEIGHT_PROMPT), program.text())
        self.assertEqual(windows.seen(), [])


def bytes_read(pid):
    with open(f"/proc/{pid}/io") as io:
        for line in io:
            name, _, value = line.partition(":")
            if name == "rchar":
                return int(value)
    return 0


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
