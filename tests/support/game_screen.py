"""The game's window read back into a board (the computer player that plays from it is
in game_player.py). The design of both, shared with the JavaScript harness, is described
in README.md.

The window is the board on the left, square cells of cellSize pixels, and a panel
200 pixels wide on the right with the preview; below a board lower than the panel the
window is black. Every occupied cell is filled with its
piece's colour, empty cells are black inside the dark grey grid, and a white line
runs around every piece. The colour at a cell's centre tells what the cell holds;
the pixel in the middle of a cell's side tells whether an outline runs there.

Boards are written as text, one line a row: "." for empty, R Y G C B M for the six
piece colours, "?" for anything else.
"""

import re

import harness
from console_texts import HEIGHT_PROMPT, WIDTH_PROMPT
from game_facts import FACTS

PIECE_COLOURS = tuple(tuple(colour["rgb"]) for colour in FACTS["pieceColours"])
LETTERS = "".join(colour["letter"] for colour in FACTS["pieceColours"])
WHITE = tuple(FACTS["outline"])
BLACK = tuple(FACTS["background"])
GRID = tuple(FACTS["grid"])
PANEL_WIDTH = FACTS["panelWidth"]
PREVIEW_CELL = FACTS["previewCell"]
# The fewest rows and columns of a board.
SMALLEST_BOARD = FACTS["smallestBoard"]
# A line of the grid in a screen's 32-bit pixels (blue, green, red and a byte of padding),
# as long as a few cells of the smallest board at least.
GRID_LINE = re.compile(b"(?:" + re.escape(bytes(reversed(GRID))) + b".){%d,}" % SMALLEST_BOARD,
                       re.DOTALL)
# The seven shapes as they enter the board, top row first.
SHAPES = tuple(tuple(shape) for shape in FACTS["shapes"])
SHAPES_TURNING_WITH_BIAS = frozenset(FACTS["shapesTurningWithBias"])


def shape_cells(index):
    return frozenset((row, col) for row, line in enumerate(SHAPES[index])
                     for col, mark in enumerate(line) if mark == "#")


def normalised(cells):
    top = min(row for row, _ in cells)
    left = min(col for _, col in cells)
    return frozenset((row - top, col - left) for row, col in cells)


def shape_of(cells):
    """The index of the shape these cells show in its entering orientation, or None."""
    for index in range(len(SHAPES)):
        if cells and normalised(cells) == shape_cells(index):
            return index
    return None


def spawn_cells(index, cols):
    start_col = cols // 2 - len(SHAPES[index][0]) // 2
    return moved(shape_cells(index), cols=start_col)


def moved(cells, rows=0, cols=0):
    return frozenset((row + rows, col + cols) for row, col in cells)


def turned(cells, turn_bias):
    """Where the quarter turn puts a piece's four cells (before the fall that follows)."""
    ordered = sorted(cells)
    centre_row = sum(row for row, _ in ordered) // 4
    centre_col = sum(col for _, col in ordered) // 4
    bias = 1 if turn_bias else (ordered[3][1] - ordered[0][1]) & 1
    return frozenset((centre_row + (col - centre_col), centre_col + (centre_row - row) + bias)
                     for row, col in ordered)


def turns_with_bias(shape):
    return shape in SHAPES_TURNING_WITH_BIAS


def letter_of_serial(serial):
    return LETTERS[(serial - 1) % len(LETTERS)]


def letter_of_colour(rgb):
    if rgb == BLACK:
        return "."
    if rgb in PIECE_COLOURS:
        return LETTERS[PIECE_COLOURS.index(rgb)]
    return "?"


def window_on_screen(image):
    """Where the game's window lies in an image of a whole screen, found by its grid: its
    top-left corner where the grid's top line starts (no piece enters there), its height
    that of the grid's left line, its width the lowest grid line's (no piece lies there
    at first) and the panel's. (left, top, width, height), or None while no grid shows."""
    row_bytes = image.width * image.bytes_per_pixel
    for line in GRID_LINE.finditer(image.pixels):
        start, end = line.span()
        if start % image.bytes_per_pixel or start // row_bytes != (end - 1) // row_bytes:
            continue
        left, top = start % row_bytes // image.bytes_per_pixel, start // row_bytes
        height = grid_run(image, left, top, 0, 1)
        lowest = next((y for y in reversed(range(top + 1, top + height))
                       if image.rgb(left + 1, y) == GRID), None)
        # The lowest line tops the bottom row, nine rows below the top line at least:
        # anything else of the grid's colour (in a title bar, say) has no such lines.
        if lowest is not None and lowest - top >= SMALLEST_BOARD - 1:
            return left, top, grid_run(image, left, lowest, 1, 0) - 1 + PANEL_WIDTH, height
    return None


def grid_run(image, x, y, step_x, step_y):
    """How many pixels of the grid's colour run from (x, y) in the given direction."""
    length = 0
    while (x + length * step_x < image.width and y + length * step_y < image.height and
           image.rgb(x + length * step_x, y + length * step_y) == GRID):
        length += 1
    return length


class Board:
    """The board as the screen shows it."""

    def __init__(self, lines):
        self.lines = tuple(lines)

    def __eq__(self, other):
        return self.lines == other.lines

    def __repr__(self):
        return "\n" + "\n".join(self.lines) + "\n"

    def cells(self, letter):
        return frozenset((row, col) for row, line in enumerate(self.lines)
                         for col, mark in enumerate(line) if mark == letter)

    def occupied(self):
        return frozenset((row, col) for row, line in enumerate(self.lines)
                         for col, mark in enumerate(line) if mark != ".")


def board_of(rows, cols, serials):
    """The board a map from (row, col) to serial draws."""
    return Board("".join(letter_of_serial(serials[(row, col)]) if (row, col) in serials
                         else "." for col in range(cols)) for row in range(rows))


class Layout:
    """Where the frame puts things, for a board of rows x cols cells of cell pixels."""

    def __init__(self, rows, cols, cell):
        self.rows, self.cols, self.cell = rows, cols, cell
        self.panel_left = cols * cell

    def centre(self, row, col):
        return col * self.cell + self.cell // 2, row * self.cell + self.cell // 2

    def side_middle(self, row, col, side):
        """The middle pixel of one side of a cell: "top", "bottom", "left" or "right"."""
        left, top, half = col * self.cell, row * self.cell, self.cell // 2
        return {"top": (left + half, top), "bottom": (left + half, top + self.cell),
                "left": (left, top + half), "right": (left + self.cell, top + half)}[side]

    def read_board(self, image):
        return Board("".join(letter_of_colour(image.rgb(*self.centre(row, col)))
                             for col in range(self.cols)) for row in range(self.rows))

    def bottom_row_holds_a_piece(self, image):
        """Whether any cell of the bottom row shows a piece, read without the others."""
        return any(letter_of_colour(image.rgb(*self.centre(self.rows - 1, col))) != "."
                   for col in range(self.cols))

    def outline_sides(self, image, row, col):
        """The sides of the cell along which a white outline runs on the screen."""
        sides = set()
        for side in ("top", "bottom", "left", "right"):
            x, y = self.side_middle(row, col, side)
            if x < image.width and y < image.height and image.rgb(x, y) == WHITE:
                sides.add(side)
        return sides

    def preview(self, image):
        """The preview's colour letter and its cells, (None, empty) when none is drawn."""
        letters = {}
        for row in range(4):
            for col in range(3):
                x = self.panel_left + PREVIEW_CELL * (col + 1) + PREVIEW_CELL // 2
                y = PREVIEW_CELL * (row + 1) + PREVIEW_CELL // 2
                letter = letter_of_colour(image.rgb(x, y))
                if letter != ".":
                    letters[(row, col)] = letter
        colours = set(letters.values())
        return (colours.pop() if len(colours) == 1 else None), frozenset(letters)

    def bright_pixels_above_preview(self, image):
        """Light pixels in the strip of the panel above the preview, where during play
        nothing is drawn: the summary line's glyphs show there."""
        return self.bright_pixels(image, range(2, PREVIEW_CELL - 5))

    def bright_pixels_below_preview(self, image):
        """Light pixels in the strip of the panel below the preview, three preview cells
        high, where only the score and the level are written."""
        return self.bright_pixels(image, range(PREVIEW_CELL * 5, min(PREVIEW_CELL * 8,
                                                                     image.height)))

    def bright_pixels(self, image, rows):
        count = 0
        for y in rows:
            for x in range(self.panel_left + 2, image.width):
                red, green, blue = image.rgb(x, y)
                count += red == green == blue and red >= 128
        return count


class Game:
    """blockfall on a pseudo-terminal under the given X server, past its two questions.
    program, when given, is the game already started on its terminal (under Wine, say)."""

    def __init__(self, binary, server, rows, cols, program=None):
        self.server = server
        self.program = program or harness.PtyProgram([binary], server.program_env())
        self.connection = server.connect()
        try:
            self.program.wait_for_output(HEIGHT_PROMPT, timeout=15)
            self.program.type(f"{rows}{self.program.enter}")
            self.program.wait_for_output(WIDTH_PROMPT)
            self.program.type(f"{cols}{self.program.enter}")
            self.window = harness.wait_for(
                "the game window",
                lambda: server.find_window(self.connection, self.program.pid, "blockfall"),
                self.program.window_timeout)
            width, _ = harness.client_size(self.window)
            self.layout = Layout(rows, cols, (width - PANEL_WIDTH) // cols)
            harness.focus_window(server.name, self.window)
        except BaseException:
            self.close()
            raise

    def close(self):
        self.program.close()
        self.connection.close()

    def image(self):
        return harness.grab(self.window)

    def board(self):
        return self.layout.read_board(self.image())

    def keys(self, *names, delay_ms=None):
        harness.send_keys(self.server.name, *names, delay_ms=delay_ms)

    def wait_for_screen(self, what, condition, timeout=5.0):
        """Waits until condition(image) gives a true value, which it returns."""
        return harness.wait_for(what, lambda: condition(self.image()), timeout, interval=0.005)

    def wait_for_first_piece(self):
        self.wait_for_screen("the first piece",
                             lambda image: self.layout.read_board(image).occupied())

    def summary_shown(self, image):
        return self.layout.bright_pixels_above_preview(image) > 20

    def drop_until_game_over(self, most_drops=60):
        """Drops piece after piece with s until the summary line shows; returns the last
        picture seen before it and the first one with it."""
        last_frame = self.image()
        for _ in range(most_drops):
            self.keys("s")
            changed = self.wait_for_screen(
                "the screen to change after a drop",
                lambda image, before=last_frame: image != before and image)
            if self.summary_shown(changed):
                return last_frame, changed
            last_frame = changed
        raise AssertionError(f"no game over after {most_drops} drops")

    def end_with_close_box(self):
        harness.send_close_request(self.connection, self.window)
        return self.program.end_status(timeout=3)


def full_rows(rows, cols, serials):
    """The full rows, bottom first, as the game finds them."""
    return [row for row in reversed(range(rows))
            if all((row, col) in serials for col in range(cols))]


def cleared(rows, cols, serials):
    """The board just after the full rows were emptied and after they are gone: the
    rows above sink, then the remains of every piece that lost cells, but the one
    met last, fall one row where they can."""
    removed = full_rows(rows, cols, serials)
    emptied = {cell: serial for cell, serial in serials.items() if cell[0] not in removed}
    touched = []
    for row in removed:
        for col in range(cols):
            if serials[(row, col)] not in touched:
                touched.append(serials[(row, col)])
    collapsed = {(row + sum(1 for gone in removed if gone > row), col): serial
                 for (row, col), serial in emptied.items()}
    for serial in touched[:-1]:
        cells = [cell for cell, owner in collapsed.items() if owner == serial]
        if all(row + 1 < rows and collapsed.get((row + 1, col), serial) == serial
               for row, col in cells):
            for cell in cells:
                del collapsed[cell]
            for row, col in cells:
                collapsed[(row + 1, col)] = serial
    return emptied, collapsed
