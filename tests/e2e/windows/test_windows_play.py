#!/usr/bin/env python3
"""A game of blockfall.exe under Wine, played as a Windows player would: arrows and s
sent to its window (and an arrow typed into its console) reach the game, Ctrl+C typed into its console does not end it, the
summary line comes when a piece cannot enter and Esc then ends the program with status
0, and the close box ends it at once with status 0. Started without a console, its
window's keys still reach it.

Usage: test_windows_play.py PATH_TO_BLOCKFALL_EXE
"""

import subprocess
import sys
import tempfile
import time
import unittest

import harness
from game_player import Player
from game_screen import Game, Layout, board_of, moved, shape_cells

BLOCKFALL = ""


class PlayTest(unittest.TestCase):
    def setUp(self):
        self.server = harness.XServer(1280, 1024)
        self.addCleanup(self.server.stop)

    def start(self, rows, cols):
        game = Game(BLOCKFALL, self.server, rows, cols,
                    harness.WineProgram(BLOCKFALL, self.server))
        self.addCleanup(game.close)
        return game

    def assertMovedThenFell(self, game, after, expected):
        # The move's own fall and the same iteration's tick: two rows, or three when a
        # tick of its own came between.
        self.assertIn(after, (moved(expected, rows=2), moved(expected, rows=3)),
                      f"expected {sorted(expected)} two rows lower{game.board()}")

    def test_arrows_and_s_sent_to_the_window_reach_the_game(self):
        rows, cols = 30, 10
        game = self.start(rows, cols)
        player = Player(game)
        player.wait_for_next_piece()
        self.assertEqual(player.shape, 0)
        for step in (-1, 1):
            before = player.cells
            self.assertMovedThenFell(game, player.shift(step), moved(before, cols=step))
        # Keys typed into the console count too: the terminal's left arrow.
        before = player.cells
        typed = player.shift(-1, send=lambda _: game.program.type(b"\x1b[D"))
        self.assertMovedThenFell(game, typed, moved(before, cols=-1))
        before = player.cells
        after = player.turn()
        self.assertEqual(len(after), 4)
        self.assertNotEqual(after, moved(before, rows=2))
        landing = player.landing(player.cells)
        self.assertEqual(max(row for row, _ in landing), rows - 1)
        player.drop()
        player.wait_for_next_piece()
        self.assertEqual(game.board().cells("R"), landing)
        self.assertEqual(game.end_with_close_box(), 0)

    def test_ctrl_c_in_the_console_does_not_end_the_game(self):
        game = self.start(30, 10)
        player = Player(game)
        player.wait_for_next_piece()
        # The terminal's interrupt, which Wine hands to the console as its Ctrl+C event.
        game.program.type(b"\x03")
        time.sleep(0.5)
        self.assertIsNone(game.program.process.poll(), "Ctrl+C ended the game")
        player.wait_for_fall(player.current())
        landing = player.landing(player.current())
        game.keys("s")
        game.wait_for_screen("the piece dropped after Ctrl+C",
                             lambda image: game.layout.read_board(image).cells("R") == landing)
        self.assertEqual(game.end_with_close_box(), 0)

    def test_summary_line_then_esc_ends_with_status_0(self):
        game = self.start(10, 10)
        game.wait_for_screen("the first piece",
                             lambda image: game.layout.read_board(image).occupied())
        _, summary = game.drop_until_game_over()
        game.keys("Left", "s", "x")
        time.sleep(0.5)
        self.assertIsNone(game.program.process.poll(), "a key other than Esc ended the game")
        self.assertEqual(game.image(), summary, "a key changed the screen after the game")
        game.keys("Escape")
        self.assertEqual(game.program.end_status(), 0)

    def test_close_box_during_play_ends_at_once_with_status_0(self):
        game = self.start(20, 10)
        Player(game).wait_for_next_piece()
        self.assertEqual(game.end_with_close_box(), 0)

    def test_without_a_console_the_window_keys_still_reach_the_game(self):
        # Answers from a pipe: under Wine the program then has no console at all.
        rows, cols = 20, 10
        with tempfile.TemporaryFile() as output:
            program = subprocess.Popen(["wine", BLOCKFALL], stdin=subprocess.PIPE, stdout=output,
                                       stderr=output, env=harness.WinePrefix().env(self.server))
            self.addCleanup(lambda: program.poll() is None and program.kill())
            program.stdin.write(f"{rows}\n{cols}\n".encode())
            program.stdin.close()
            connection = self.server.connect()
            self.addCleanup(connection.close)
            window = harness.wait_for(
                "the game window", lambda: harness.find_window(connection, program.pid, "blockfall"),
                harness.WineProgram.window_timeout)
            harness.focus_window(self.server.name, window)
            layout = Layout(rows, cols, 30)
            harness.wait_for("the first piece",
                             lambda: layout.read_board(harness.grab(window)).occupied())
            harness.send_keys(self.server.name, "s")
            landed = board_of(rows, cols, dict.fromkeys(moved(shape_cells(0), rows=rows - 2,
                                                              cols=cols // 2 - 1), 1))
            harness.wait_for("the first piece dropped",
                             lambda: layout.read_board(harness.grab(window)).cells("R") ==
                             landed.cells("R"))
            harness.send_close_request(connection, window)
            self.assertEqual(program.wait(timeout=10), 0)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
