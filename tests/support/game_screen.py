"""The game's window read back into a board, and a player that plays from it.

The window is the board on the left, square cells of cellSize pixels, and a panel
200 pixels wide on the right with the preview. Every occupied cell is filled with its
piece's colour, empty cells are black inside the dark grey grid, and a white line
runs around every piece. The colour at a cell's centre tells what the cell holds;
the pixel in the middle of a cell's side tells whether an outline runs there.

Boards are written as text, one line a row: "." for empty, R Y G C B M for the six
piece colours, "?" for anything else.
"""

import harness

PIECE_COLOURS = ((255, 0, 0), (255, 255, 0), (0, 255, 0), (0, 255, 255), (0, 0, 255),
                 (255, 0, 255))
LETTERS = "RYGCBM"
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
PANEL_WIDTH = 200
PREVIEW_CELL = 25

HEIGHT_PROMPT = "\n请输入游戏高度（大于9）："
WIDTH_PROMPT = "\n请输入游戏宽度（大于9）："

# The seven shapes as they enter the board, top row first.
SHAPES = (
    ("##.", ".##"),
    (".##", "##."),
    ("#", "#", "#", "#"),
    ("##", "##"),
    (".#.", "###"),
    ("..#", "###"),
    ("#..", "###"),
)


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
    return shape in (5, 6)


def letter_of_serial(serial):
    return LETTERS[(serial - 1) % len(LETTERS)]


def letter_of_colour(rgb):
    if rgb == BLACK:
        return "."
    if rgb in PIECE_COLOURS:
        return LETTERS[PIECE_COLOURS.index(rgb)]
    return "?"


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
        count = 0
        for y in range(2, PREVIEW_CELL - 5):
            for x in range(self.panel_left + 2, image.width):
                red, green, blue = image.rgb(x, y)
                count += red == green == blue and red >= 128
        return count


class Game:
    """blockfall on a pseudo-terminal under the given X server, past its two questions.
    program, when given, is the game already started on its terminal (under Wine, say)."""

    def __init__(self, binary, server, rows, cols, program=None):
        self.server = server
        self.program = program or harness.PtyProgram([binary],
                                                     server.env(harness.env_without_display()))
        self.connection = server.connect()
        try:
            self.program.wait_for_output(HEIGHT_PROMPT, timeout=15)
            self.program.type(f"{rows}{self.program.enter}")
            self.program.wait_for_output(WIDTH_PROMPT)
            self.program.type(f"{cols}{self.program.enter}")
            self.window = harness.wait_for(
                "the game window",
                lambda: harness.find_window(self.connection, self.program.pid, "blockfall"),
                self.program.window_timeout)
            _, height = harness.client_size(self.window)
            self.layout = Layout(rows, cols, height // rows)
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


class Player:
    """Plays a game from what the screen shows, keeping a map of the landed pieces by
    serial (the screen shows only colours, which repeat every six pieces)."""

    def __init__(self, game):
        self.game = game
        self.layout = game.layout
        self.landed = {}
        self.serial = 0
        self.cells = frozenset()
        self.shape = None

    def falling_cells(self, board, serial):
        return board.cells(letter_of_serial(serial)) - set(self.landed)

    def shows_landed(self, board, falling):
        """Whether every cell outside the falling piece is as the landed map says."""
        pieces = {**self.landed, **{cell: self.serial for cell in falling}}
        return board == board_of(self.layout.rows, self.layout.cols, pieces)

    def wait_for_next_piece(self):
        """Waits until the next piece has entered in its colour and shape at the top
        centre, over the landed pieces, and has fallen once by itself (so that the next
        arrow acts); returns its cells."""
        self.serial += 1

        def entered(image):
            board = self.layout.read_board(image)
            cells = self.falling_cells(board, self.serial)
            shape = shape_of(cells)
            if shape is None or cells != spawn_cells(shape, self.layout.cols):
                return None
            return self.shows_landed(board, cells) and (shape, cells)

        landed = board_of(self.layout.rows, self.layout.cols, self.landed)
        self.shape, self.cells = self.game.wait_for_screen(
            f"piece {self.serial} to enter over{landed}", entered)
        self.cells = self.wait_for_fall(self.cells)
        return self.cells

    def current(self):
        return self.falling_cells(self.game.board(), self.serial)

    def wait_for_fall(self, cells):
        return self.game.wait_for_screen(
            f"piece {self.serial} to fall by one row from {sorted(cells)}",
            lambda image: self.falling_cells(self.layout.read_board(image),
                                             self.serial) == moved(cells, rows=1) and
            moved(cells, rows=1))

    def act(self, key, expected_cells, send=None):
        """Sends an arrow (to the window, or by send) and checks that the piece went
        where expected_cells (the move's own result) says, apart from the falls that
        follow it; then waits for the piece's next fall by itself. Returns the piece's
        cells before that fall."""
        before = self.cells
        (send or self.game.keys)(key)
        after = self.game.wait_for_screen(
            f"piece {self.serial} to move on {key} from {sorted(before)}",
            lambda image: self.moved_piece(image, before))
        falls = [drop for drop in range(4) if moved(expected_cells, rows=drop) == after]
        if not falls:
            raise AssertionError(f"{key} moved piece {self.serial} from {sorted(before)} to "
                                 f"{sorted(after)}, not to {sorted(expected_cells)} or below")
        self.cells = self.wait_for_fall(after)
        return after

    def moved_piece(self, image, before):
        cells = self.falling_cells(self.layout.read_board(image), self.serial)
        return len(cells) == 4 and cells != before and cells

    def shift(self, step, send=None):
        return self.act("Left" if step < 0 else "Right", moved(self.cells, cols=step), send)

    def turn(self):
        return self.act("Up", turned(self.cells, turns_with_bias(self.shape)))

    def landing(self, cells):
        """Where a drop from cells ends: straight down until a cell would leave the board
        or meet a landed piece."""
        while all(row + 1 < self.layout.rows and (row + 1, col) not in self.landed
                  for row, col in cells):
            cells = moved(cells, rows=1)
        return cells

    def rating(self, landed_cells):
        filled = set(self.landed) | landed_cells
        rows, cols = self.layout.rows, self.layout.cols
        complete = sum(all((row, col) in filled for col in range(cols)) for row in range(rows))
        tops = [min([row for row, c in filled if c == col], default=rows) for col in range(cols)]
        holes = sum(1 for row, col in product(rows, cols)
                    if row > tops[col] and (row, col) not in filled)
        heights = [rows - top for top in tops]
        bumps = sum(abs(a - b) for a, b in zip(heights, heights[1:]))
        return complete, -holes, -sum(heights), -bumps

    def most_moves(self):
        """How many arrows the piece has room for before it could meet the stack: each
        takes it three rows lower (its own fall, the tick's, and one tick of its own
        before the next arrow may act)."""
        stack_top = min([row for row, _ in self.landed], default=self.layout.rows)
        piece_bottom = max(row for row, _ in self.cells)
        return max(0, (stack_top - piece_bottom - 1) // 3 - 1)

    def plan(self):
        """The number of turns and the column shift of the best place for the piece
        that it has room to reach."""
        options = [(self.rating(self.landing(self.cells)), 0, 0, 0)]
        cells = self.cells
        for turns in range(4):
            for shift in range(-self.layout.cols, self.layout.cols):
                placed = moved(cells, cols=shift)
                if turns + abs(shift) > self.most_moves():
                    continue
                if all(0 <= col < self.layout.cols for _, col in placed):
                    options.append((self.rating(self.landing(placed)), -turns - abs(shift),
                                    turns, shift))
            cells = turned(cells, turns_with_bias(self.shape))
        _, _, turns, shift = max(options)
        return turns, shift

    def steer(self):
        """Turns and shifts the piece to the best place the plan finds."""
        turns, shift = self.plan()
        for _ in range(turns):
            self.turn()
        for _ in range(abs(shift)):
            self.shift(1 if shift > 0 else -1)

    def drop(self):
        """Drops the piece with s and enters it in the landed map; returns the map of the
        board at the moment it landed (full rows not yet removed)."""
        landing = self.landing(self.cells)
        self.game.keys("s")
        self.landed.update({cell: self.serial for cell in landing})
        return dict(self.landed)

    def completes_rows(self):
        return bool(full_rows(self.layout.rows, self.layout.cols, self.landed))

    def after_clear(self):
        """The landed map once the game has removed the full rows."""
        _, self.landed = cleared(self.layout.rows, self.layout.cols, self.landed)

    def steer_until_a_row_is_full(self, most_pieces=20):
        """Plays pieces until the one just dropped fills a row; the game is then in the
        row-clearing pause or about to enter it."""
        for _ in range(most_pieces):
            self.wait_for_next_piece()
            self.steer()
            self.drop()
            if self.completes_rows():
                return
        raise AssertionError(f"no full row after {most_pieces} pieces")


def product(rows, cols):
    return ((row, col) for row in range(rows) for col in range(cols))
