"""A computer player that plays a game of blockfall from what the screen shows, through
the screen reader in game_screen.py. The design of both, shared with the JavaScript
harness, is described in README.md."""

from game_screen import (board_of, cleared, full_rows, letter_of_serial, moved, shape_of,
                         spawn_cells, turned, turns_with_bias)

# How far an arrow takes the piece down at most: its own fall, the tick's, and one tick
# of its own before the next arrow may act.
ROWS_PER_ARROW = 3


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
        after = self.wait_for_move(key, before)
        if after == moved(before, rows=1) and after not in self.results(expected_cells):
            # The tick's own fall came before the key reached the game (a busy machine,
            # a compositor in between): the key acts on the frame after it.
            expected_cells = moved(expected_cells, rows=1)
            after = self.wait_for_move(key, after)
        if after not in self.results(expected_cells):
            raise AssertionError(f"{key} moved piece {self.serial} from {sorted(before)} to "
                                 f"{sorted(after)}, not to {sorted(expected_cells)} or below")
        self.cells = self.wait_for_fall(after)
        return after

    def wait_for_move(self, key, before):
        return self.game.wait_for_screen(
            f"piece {self.serial} to move on {key} from {sorted(before)}",
            lambda image: self.moved_piece(image, before))

    @staticmethod
    def results(expected_cells):
        """Where a move may leave the piece: its own result and the falls after it."""
        return [moved(expected_cells, rows=drop) for drop in range(4)]

    def moved_piece(self, image, before):
        cells = self.falling_cells(self.layout.read_board(image), self.serial)
        return len(cells) == 4 and cells != before and cells

    def shift(self, step, send=None):
        return self.act("Left" if step < 0 else "Right", moved(self.cells, cols=step), send)

    def turn(self):
        return self.act("Up", turned(self.cells, turns_with_bias(self.shape)))

    def free(self, cells):
        """Whether every cell lies on the board and holds no landed piece."""
        return all(0 <= row < self.layout.rows and 0 <= col < self.layout.cols and
                   (row, col) not in self.landed for row, col in cells)

    def landing(self, cells):
        """Where a drop from cells ends: straight down until a cell would leave the board
        or meet a landed piece."""
        while self.free(moved(cells, rows=1)):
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

    def reachable(self, turns, shift):
        """Whether the piece can make the turns, then the shift, without meeting a landed
        piece or a wall on its way, however far each arrow takes it down. The cells it
        may pass are tested rather than the stack's top, so that a low column beside a
        tall one stays in reach: a player that only builds up where pieces enter soon
        has nowhere to put them."""
        turn = [lambda cells: turned(cells, turns_with_bias(self.shape))] * turns
        step = [lambda cells: moved(cells, cols=1 if shift > 0 else -1)] * abs(shift)
        cells = self.cells
        for move in turn + step:
            after = move(cells)
            if not all(self.free(moved(piece, rows=drop))
                       for piece in (cells, after) for drop in range(ROWS_PER_ARROW + 1)):
                return False
            cells = moved(after, rows=ROWS_PER_ARROW)
        return True

    def plan(self):
        """The number of turns and the column shift of the best place for the piece
        that it has room to reach."""
        options = [(self.rating(self.landing(self.cells)), 0, 0, 0)]
        cells = self.cells
        for turns in range(4):
            for shift in range(-self.layout.cols, self.layout.cols):
                if self.reachable(turns, shift):
                    options.append((self.rating(self.landing(moved(cells, cols=shift))),
                                    -turns - abs(shift), turns, shift))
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

    def steer_until_a_row_is_full(self, most_pieces=40):
        """Plays pieces until the one just dropped fills a row; the game is then in the
        row-clearing pause or about to enter it. The shapes are random and the plan
        greedy: a row takes about six pieces, and now and then more than twenty."""
        for _ in range(most_pieces):
            self.wait_for_next_piece()
            self.steer()
            self.drop()
            if self.completes_rows():
                return
        raise AssertionError(f"no full row after {most_pieces} pieces")


def product(rows, cols):
    return ((row, col) for row in range(rows) for col in range(cols))
