#!/usr/bin/env python3
"""blockfall in a terminal whose locale uses a Chinese legacy character set: the help
text, the questions and the messages arrive in that set (GB18030, GBK, GB2312: zh_CN
without a suffix), answers are read in it and accepted, an argument echoed in a message
comes back in it, and a character typed into the terminal during play is one character,
not keys made of its bytes. Any other locale gets UTF-8, the C locale among them.

The locales are made with localedef into a folder of the test's own (LOCPATH), from
Debian's locales package; nothing of the system changes.

Usage: test_console_charset.py PATH_TO_BLOCKFALL
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import harness
from console_texts import HEIGHT_PROMPT, HELP, NOT_A_NUMBER, WIDTH_PROMPT
from game_screen import Layout, spawn_cells

BLOCKFALL = ""
# Tall enough that a piece falling tick by tick takes 9 s to reach the bottom row.
ROWS, COLS = 30, 10

# The locale, the variable that names it, and the set its console is in.
LOCALES = (
    ("zh_CN.GB18030", "LC_ALL", "gb18030"),
    ("zh_CN.GBK", "LANG", "gbk"),
    ("zh_CN", "LANG", "gb2312"),
    ("C", "LC_ALL", "utf-8"),
)
MADE = (("zh_CN.GB18030", "GB18030"), ("zh_CN.GBK", "GBK"), ("zh_CN", "GB2312"))

locales = None
server = harness.ModuleXServer()


def setUpModule():
    global locales
    locales = tempfile.mkdtemp(prefix="blockfall-locales-")
    for name, charmap in MADE:
        subprocess.run(["localedef", "-i", "zh_CN", "-f", charmap, os.path.join(locales, name)],
                       check=True, timeout=60)
    server.start()


def tearDownModule():
    server.stop()
    shutil.rmtree(locales)


def locale_env(name, variable):
    env = {key: value for key, value in server.program_env().items()
           if not key.startswith("LC_") and key != "LANG"}
    return dict(env, LOCPATH=locales, **{variable: name})


def on_terminal(text, codec):
    """The bytes a terminal shows for text: each line break as carriage return and line
    feed."""
    return text.encode(codec).replace(b"\n", b"\r\n")


class ConsoleSetTest(unittest.TestCase):
    def start(self, name, variable, *arguments):
        program = harness.PtyProgram([BLOCKFALL, *arguments], locale_env(name, variable))
        self.addCleanup(program.close)
        return program

    def wait_for_bytes(self, program, expected):
        harness.wait_for(f"{expected!r} on the terminal, got {program.read_output()!r}",
                         lambda: program.read_output() == expected)

    def test_dialogue_in_the_locales_set(self):
        for name, variable, codec in LOCALES:
            with self.subTest(locale=name):
                program = self.start(name, variable)
                transcript = HELP + HEIGHT_PROMPT
                # The terminal echoes each answer as it is typed.
                for answer, next_text in (("abc", NOT_A_NUMBER + HEIGHT_PROMPT),
                                          ("20", WIDTH_PROMPT), ("10", "")):
                    self.wait_for_bytes(program, on_terminal(transcript, codec))
                    program.type(answer + "\n")
                    transcript += answer + "\n" + next_text
                harness.wait_for("raw mode: both answers taken", program.in_raw_mode)
                self.assertEqual(program.read_output(), on_terminal(transcript, codec))
                program.process.terminate()
                program.end_status()
                self.assertEqual(program.settings_now(), program.settings_before)

    def test_an_answer_with_a_chinese_character_after_its_digits_counts(self):
        for name, variable, codec in LOCALES:
            with self.subTest(locale=name):
                program = self.start(name, variable)
                self.wait_for_bytes(program, on_terminal(HELP + HEIGHT_PROMPT, codec))
                program.type("20格\n".encode(codec))
                harness.wait_for("the width question", lambda: program.read_output().endswith(
                    on_terminal(WIDTH_PROMPT, codec)))

    def test_an_unknown_argument_is_echoed_in_the_locales_set(self):
        for name, variable, codec in LOCALES:
            with self.subTest(locale=name):
                program = self.start(name, variable, "高度".encode(codec))
                self.assertEqual(program.end_status(), 2)
                self.assertEqual(program.process.stderr.read(),
                                 "blockfall: unknown argument '高度'\n"
                                 "Try 'blockfall --help' for the options.\n".encode(codec))

    def test_a_character_typed_during_play_is_no_key(self):
        # 皊 is B0 73 in GBK: its second byte alone would be s, which drops the piece.
        program = self.start("zh_CN.GBK", "LANG")
        self.wait_for_bytes(program, on_terminal(HELP + HEIGHT_PROMPT, "gbk"))
        program.type(f"{ROWS}\n")
        harness.wait_for("the width question", lambda: program.read_output().endswith(
            on_terminal(WIDTH_PROMPT, "gbk")))
        program.type(f"{COLS}\n")
        connection = server.connect()
        self.addCleanup(connection.close)
        window = harness.wait_for("the game window",
                                  lambda: harness.find_window(connection, program.pid, "blockfall"))
        _, height = harness.client_size(window)
        layout = Layout(ROWS, COLS, height // ROWS)
        first_columns = {col for _, col in spawn_cells(0, COLS)}
        harness.wait_for("the first piece", lambda: layout.read_board(harness.grab(window)).occupied())
        # The arrow after it acts only when no key came in the tick before it.
        program.type("皊".encode("gbk") + b"\x1b[D")
        shifted = harness.wait_for(
            "the piece shifted one column left",
            lambda: (lambda cells: cells and {col for _, col in cells} ==
                     {col - 1 for col in first_columns} and cells)(
                layout.read_board(harness.grab(window)).occupied()))
        self.assertLess(max(row for row, _ in shifted), ROWS - 1)


if __name__ == "__main__":
    BLOCKFALL = sys.argv.pop(1)
    unittest.main()
