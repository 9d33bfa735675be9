// A computer player that plays a game of blockfall from what the canvas shows, through the
// screen reader in game_screen.mjs. The design of both, shared with the Python harness, is
// described in tests/support/README.md.

import {boardOf, cell, cellsOf, cleared, fullRows, letterOfSerial, moved, rowCol, sameCells, shapeOf, sorted, spawnCells, turned, turnsWithBias} from './game_screen.mjs';
import {waitFor} from './site.mjs';

// How far an arrow takes the piece down at most: its own fall, the tick's, and one tick
// of its own before the next arrow may act.
const rowsPerArrow = 3;

// Plays a game from what the canvas shows, keeping a map of the landed pieces by serial
// (the canvas shows only colours, which repeat every six pieces). It presses the game's
// keys with press (the keyboard's, unless told another way, such as a touch screen's).
export class Player {
    constructor(page, layout, press = (key) => page.keyboard.press(key)) {
        Object.assign(this, {
            page,
            layout,
            press,
            landed: new Map(),
            serial: 0,
            cells: new Set(),
            shape: null
        });
    }

    board() { return this.layout.readBoard(this.page); }

    fallingCells(board, serial = this.serial) {
        return new Set(
            [...cellsOf(board, letterOfSerial(serial))].filter((key) => !this.landed.has(key)));
    }

    // Whether every cell outside the falling piece is as the landed map says.
    showsLanded(board, falling) {
        const pieces = new Map([...this.landed, ...[...falling].map((key) => [key, this.serial])]);
        return board === boardOf(this.layout.rows, this.layout.cols, pieces);
    }

    // Waits until the next piece has entered in its colour and shape at the top centre,
    // over the landed pieces, and has fallen once by itself (so that the next arrow acts);
    // returns its cells.
    async waitForNextPiece() {
        this.serial += 1;
        [this.shape, this.cells] = await waitFor(`piece ${this.serial} to enter`, async () => {
            const board = await this.board();
            const cells = this.fallingCells(board);
            const shape = shapeOf(cells);
            if (shape === null || !sameCells(cells, spawnCells(shape, this.layout.cols))) {
                return null;
            }
            return this.showsLanded(board, cells) && [shape, cells];
        });
        this.cells = await this.waitForFall(this.cells);
        return this.cells;
    }

    waitForFall(cells) {
        const below = moved(cells, 1);
        return waitFor(
            `piece ${this.serial} to fall by one row from ${sorted(cells)}`,
            async () => sameCells(this.fallingCells(await this.board()), below) && below);
    }

    // Presses an arrow and checks that the piece went where expectedCells (the move's own
    // result) says, apart from the falls that follow it; then waits for the piece's next
    // fall by itself. Returns the piece's cells before that fall.
    async act(key, expectedCells) {
        const before = this.cells;
        await this.press(key);
        let after = await this.waitForMove(key, before);
        if (sameCells(after, moved(before, 1)) && !this.isResult(expectedCells, after)) {
            // The tick's own fall came before the key reached the game (a busy machine):
            // the key acts on the frame after it.
            expectedCells = moved(expectedCells, 1);
            after = await this.waitForMove(key, after);
        }
        if (!this.isResult(expectedCells, after)) {
            throw new Error(
                `${key} moved piece ${this.serial} from ${sorted(before)} to ` +
                `${sorted(after)}, not to ${sorted(expectedCells)} or below`);
        }
        this.cells = await this.waitForFall(after);
        return after;
    }

    waitForMove(key, before) {
        return waitFor(
            `piece ${this.serial} to move on ${key} from ${sorted(before)}`,
            async () => this.movedPiece(await this.board(), before));
    }

    // Where a move may leave the piece: its own result and the falls after it.
    isResult(expectedCells, cells) {
        return [0, 1, 2, 3].some((drop) => sameCells(moved(expectedCells, drop), cells));
    }

    movedPiece(board, before) {
        const cells = this.fallingCells(board);
        return cells.size === 4 && !sameCells(cells, before) && cells;
    }

    shift(step) {
        return this.act(step < 0 ? 'ArrowLeft' : 'ArrowRight', moved(this.cells, 0, step));
    }

    turn() { return this.act('ArrowUp', turned(this.cells, turnsWithBias(this.shape))); }

    // Whether every cell lies on the board and holds no landed piece.
    free(cells) {
        return [...cells].map(rowCol).every(
            ([row, col]) => row >= 0 && row < this.layout.rows && col >= 0 &&
                col < this.layout.cols && !this.landed.has(cell(row, col)));
    }

    // Where a drop from cells ends: straight down until a cell would leave the board or
    // meet a landed piece.
    landing(cells) {
        while (this.free(moved(cells, 1))) {
            cells = moved(cells, 1);
        }
        return cells;
    }

    rating(landedCells) {
        const filled = new Set([...this.landed.keys(), ...landedCells]);
        const {rows, cols} = this.layout;
        const complete = fullRows(rows, cols, filled).length;
        let holes = 0;
        const heights = [];
        for (let col = 0; col < cols; ++col) {
            let top = rows;
            for (let row = rows - 1; row >= 0; --row) {
                if (filled.has(cell(row, col))) {
                    top = row;
                }
            }
            for (let row = top + 1; row < rows; ++row) {
                holes += !filled.has(cell(row, col));
            }
            heights.push(rows - top);
        }
        const bumps =
            heights.slice(1).reduce((sum, height, i) => sum + Math.abs(height - heights[i]), 0);
        return [complete, -holes, -heights.reduce((a, b) => a + b, 0), -bumps];
    }

    // Whether the piece can make the turns, then the shift, without meeting a landed piece
    // or a wall on its way, however far each arrow takes it down. The cells it may pass are
    // tested rather than the stack's top, so that a low column beside a tall one stays in
    // reach: a player that only builds up where pieces enter soon has nowhere to put them.
    reachable(turns, shift) {
        const turn = Array(turns).fill((cells) => turned(cells, turnsWithBias(this.shape)));
        const step = Array(Math.abs(shift)).fill((cells) => moved(cells, 0, Math.sign(shift)));
        let cells = this.cells;
        for (const move of [...turn, ...step]) {
            const after = move(cells);
            for (const piece of [cells, after]) {
                for (let drop = 0; drop <= rowsPerArrow; ++drop) {
                    if (!this.free(moved(piece, drop))) {
                        return false;
                    }
                }
            }
            cells = moved(after, rowsPerArrow);
        }
        return true;
    }

    // The number of turns and the column shift of the best place for the piece that it
    // has room to reach.
    plan() {
        const better = (a, b) => {
            for (let i = 0; i < a.length; ++i) {
                if (a[i] !== b[i]) {
                    return a[i] > b[i];
                }
            }
            return false;
        };
        let best = [...this.rating(this.landing(this.cells)), 0, 0, 0];
        let cells = this.cells;
        for (let turns = 0; turns < 4; ++turns) {
            for (let shift = -this.layout.cols; shift < this.layout.cols; ++shift) {
                if (this.reachable(turns, shift)) {
                    const option = [
                        ...this.rating(this.landing(moved(cells, 0, shift))),
                        -turns - Math.abs(shift), turns, shift
                    ];
                    if (better(option, best)) {
                        best = option;
                    }
                }
            }
            cells = turned(cells, turnsWithBias(this.shape));
        }
        return {turns: best[best.length - 2], shift: best[best.length - 1]};
    }

    // Turns and shifts the piece to the best place the plan finds.
    async steer() {
        const {turns, shift} = this.plan();
        for (let i = 0; i < turns; ++i) {
            await this.turn();
        }
        for (let i = 0; i < Math.abs(shift); ++i) {
            await this.shift(Math.sign(shift));
        }
    }

    // Drops the piece with s and enters it in the landed map.
    async drop() {
        const landing = this.landing(this.cells);
        await this.press('s');
        landing.forEach((key) => this.landed.set(key, this.serial));
    }

    completesRows() { return fullRows(this.layout.rows, this.layout.cols, this.landed).length > 0; }

    // The landed map once the game has removed the full rows.
    afterClear() {
        this.landed = cleared(this.layout.rows, this.layout.cols, this.landed).collapsed;
    }

    // Plays pieces until the one just dropped fills a row; the game is then in the
    // row-clearing pause or about to enter it.
    async steerUntilARowIsFull(mostPieces = 25) {
        for (let i = 0; i < mostPieces; ++i) {
            await this.waitForNextPiece();
            await this.steer();
            await this.drop();
            if (this.completesRows()) {
                return;
            }
        }
        throw new Error(`no full row after ${mostPieces} pieces`);
    }
}
