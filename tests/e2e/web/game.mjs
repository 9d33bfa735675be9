// The game's canvas read back into a board, and a player that plays from it.
//
// The window is the board on the left, square cells of cellSize pixels, and a panel 200
// pixels wide on the right with the preview. Every occupied cell is filled with its
// piece's colour, empty cells are black inside the dark grey grid. The colour at a cell's
// centre tells what the cell holds.
//
// Boards are written as text, one line a row: "." for empty, R Y G C B M for the six
// piece colours, "?" for anything else. Cells are "row,col" strings.

import {colours, readGrids, waitFor} from './site.mjs';

const pieceColours = ['255,0,0', '255,255,0', '0,255,0', '0,255,255', '0,0,255', '255,0,255'];
const letters = 'RYGCBM';
const panelWidth = 200;
const previewCell = 25;
const gridColour = 0x555555;

// The seven shapes as they enter the board, top row first.
const shapes = [
    ['##.', '.##'],
    ['.##', '##.'],
    ['#', '#', '#', '#'],
    ['##', '##'],
    ['.#.', '###'],
    ['..#', '###'],
    ['#..', '###'],
];

export const cell = (row, col) => `${row},${col}`;
const rowCol = (key) => key.split(',').map(Number);
const sameCells = (a, b) => a.size === b.size && [...a].every((key) => b.has(key));
const sorted = (cells) => [...cells].sort().join(' ');

export const shapeCells = (index) => cellsOf(shapes[index].join('\n'), '#');

export function moved(cells, rows = 0, cols = 0) {
    return new Set([...cells].map(rowCol).map(([row, col]) => cell(row + rows, col + cols)));
}

function normalised(cells) {
    const points = [...cells].map(rowCol);
    const top = Math.min(...points.map(([row]) => row));
    const left = Math.min(...points.map(([, col]) => col));
    return moved(cells, -top, -left);
}

// The index of the shape these cells show in its entering orientation, or null.
export function shapeOf(cells) {
    if (cells.size === 0) {
        return null;
    }
    const index = shapes.findIndex((_, i) => sameCells(normalised(cells), shapeCells(i)));
    return index < 0 ? null : index;
}

export function spawnCells(index, cols) {
    return moved(
        shapeCells(index), 0, Math.floor(cols / 2) - Math.floor(shapes[index][0].length / 2));
}

// Where the quarter turn puts a piece's four cells (before the fall that follows).
function turned(cells, turnBias) {
    const ordered = [...cells].map(rowCol).sort(([r1, c1], [r2, c2]) => r1 - r2 || c1 - c2);
    const centreRow = Math.floor(ordered.reduce((sum, [row]) => sum + row, 0) / 4);
    const centreCol = Math.floor(ordered.reduce((sum, [, col]) => sum + col, 0) / 4);
    const bias = turnBias ? 1 : (ordered[3][1] - ordered[0][1]) & 1;
    return new Set(ordered.map(
        ([row, col]) => cell(centreRow + (col - centreCol), centreCol + (centreRow - row) + bias)));
}

const turnsWithBias = (shape) => shape === 5 || shape === 6;

export const letterOfSerial = (serial) => letters[(serial - 1) % letters.length];

function letterOfColour([red, green, blue]) {
    if (red === 0 && green === 0 && blue === 0) {
        return '.';
    }
    const index = pieceColours.indexOf(`${red},${green},${blue}`);
    return index < 0 ? '?' : letters[index];
}

const letterOfNumber = (colour) =>
    letterOfColour([colour >> 16, (colour >> 8) & 0xff, colour & 0xff]);

// Letters, cols to a line.
function joinedRows(letters, cols) {
    const text = [];
    for (let at = 0; at < letters.length; at += cols) {
        text.push(letters.slice(at, at + cols).join(''));
    }
    return text.join('\n');
}

// The board a map from cell to serial draws, as text.
export function boardOf(rows, cols, serials) {
    const lines = [];
    for (let row = 0; row < rows; ++row) {
        let line = '';
        for (let col = 0; col < cols; ++col) {
            const serial = serials.get(cell(row, col));
            line += serial === undefined ? '.' : letterOfSerial(serial);
        }
        lines.push(line);
    }
    return lines.join('\n');
}

export function cellsOf(board, letter) {
    const cells = new Set();
    board.split('\n').forEach(
        (line,
         row) => [...line].forEach((mark, col) => mark === letter && cells.add(cell(row, col))));
    return cells;
}

// Where the frame puts things, for a board of rows x cols cells of cellSize pixels.
export class Layout {
    constructor(rows, cols, cellSize) {
        Object.assign(this, {rows, cols, cellSize, panelLeft: cols * cellSize});
    }

    centre(row, col) {
        const half = Math.floor(this.cellSize / 2);
        return [col * this.cellSize + half, row * this.cellSize + half];
    }

    async board(page) {
        const points = [];
        for (let row = 0; row < this.rows; ++row) {
            for (let col = 0; col < this.cols; ++col) {
                points.push(this.centre(row, col));
            }
        }
        return joinedRows((await colours(page, points)).map(letterOfColour), this.cols);
    }

    // The board and the preview from one reading of the canvas, as text, with the pixels of
    // either that disagree with what their cells show: a stale piece's remains, a missed
    // line, a square drawn at the wrong scale. The preview's last line of pixels is the
    // score label's first and is left out.
    async snapshot(page) {
        const size = this.cellSize;
        const [board, preview] = await readGrids(page, [
            {
                left: 0,
                top: 0,
                rows: this.rows,
                cols: this.cols,
                size,
                lineColour: gridColour,
                right: this.cols * size,
                bottom: this.rows * size - 1,
            },
            {
                left: this.panelLeft + previewCell,
                top: previewCell,
                rows: 4,
                cols: 3,
                size: previewCell,
                lineColour: 0,
                right: this.panelLeft + 4 * previewCell,
                bottom: 5 * previewCell - 1,
            },
        ]);
        const text = (grid, cols) => joinedRows(grid.cells.map(letterOfNumber), cols);
        return {
            board: text(board, this.cols),
            preview: text(preview, 3),
            faultCount: board.faultCount + preview.faultCount,
            faults: [
                ...board.faults.map((fault) => 'board ' + fault),
                ...preview.faults.map((fault) => 'preview ' + fault)
            ],
        };
    }

    // Light grey or white pixels in the strip of the panel above the preview, where during
    // play nothing is drawn: the summary line's glyphs show there.
    async summaryPixels(page, width) {
        const points = [];
        for (let y = 2; y < previewCell - 5; ++y) {
            for (let x = this.panelLeft + 2; x < width; ++x) {
                points.push([x, y]);
            }
        }
        return (await colours(page, points))
            .filter(([red, green, blue]) => red === green && green === blue && red >= 128)
            .length;
    }
}

// From the width: below a board lower than the panel the window is black.
export function layoutOf(rows, cols, canvasWidth) {
    return new Layout(rows, cols, (canvasWidth - panelWidth) / cols);
}

// The full rows, bottom first, as the game finds them; cells is anything with has(cell).
function fullRows(rows, cols, cells) {
    const full = [];
    for (let row = rows - 1; row >= 0; --row) {
        let complete = true;
        for (let col = 0; col < cols; ++col) {
            complete &&= cells.has(cell(row, col));
        }
        if (complete) {
            full.push(row);
        }
    }
    return full;
}

// The board just after the full rows were emptied and after they are gone: the rows
// above sink, then the remains of every piece that lost cells, but the one met last,
// fall one row where they can.
export function cleared(rows, cols, serials) {
    const removed = fullRows(rows, cols, serials);
    const emptied = new Map([...serials].filter(([key]) => !removed.includes(rowCol(key)[0])));
    const touched = [];
    for (const row of removed) {
        for (let col = 0; col < cols; ++col) {
            const serial = serials.get(cell(row, col));
            if (!touched.includes(serial)) {
                touched.push(serial);
            }
        }
    }
    const collapsed = new Map([...emptied].map(([key, serial]) => {
        const [row, col] = rowCol(key);
        return [cell(row + removed.filter((gone) => gone > row).length, col), serial];
    }));
    for (const serial of touched.slice(0, -1)) {
        const cells = [...collapsed].filter(([, owner]) => owner === serial).map(([key]) => key);
        const free = cells.every((key) => {
            const [row, col] = rowCol(key);
            const below = collapsed.get(cell(row + 1, col));
            return row + 1 < rows && (below === undefined || below === serial);
        });
        if (free) {
            cells.forEach((key) => collapsed.delete(key));
            cells.forEach((key) => {
                const [row, col] = rowCol(key);
                collapsed.set(cell(row + 1, col), serial);
            });
        }
    }
    return {emptied, collapsed};
}

// Plays a game from what the canvas shows, keeping a map of the landed pieces by serial
// (the canvas shows only colours, which repeat every six pieces).
export class Player {
    constructor(page, layout) {
        Object.assign(
            this, {page, layout, landed: new Map(), serial: 0, cells: new Set(), shape: null});
    }

    board() { return this.layout.board(this.page); }

    falling(board, serial = this.serial) {
        return new Set(
            [...cellsOf(board, letterOfSerial(serial))].filter((key) => !this.landed.has(key)));
    }

    showsLanded(board, falling) {
        const pieces = new Map([...this.landed, ...[...falling].map((key) => [key, this.serial])]);
        return board === boardOf(this.layout.rows, this.layout.cols, pieces);
    }

    // Waits until the next piece has entered in its colour and shape at the top centre,
    // over the landed pieces, and has fallen once by itself (so that the next arrow acts).
    async waitForNextPiece() {
        this.serial += 1;
        [this.shape, this.cells] = await waitFor(`piece ${this.serial} to enter`, async () => {
            const board = await this.board();
            const cells = this.falling(board);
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
            `piece ${this.serial} to fall from ${sorted(cells)}`,
            async () => sameCells(this.falling(await this.board()), below) && below);
    }

    // Presses a key and checks that the piece went where expectedCells says, apart from
    // the falls that follow; then waits for its next fall by itself.
    async act(key, expectedCells) {
        const before = this.cells;
        await this.page.keyboard.press(key);
        const after = await waitFor(`piece ${this.serial} to move on ${key}`, async () => {
            const cells = this.falling(await this.board());
            return cells.size === 4 && !sameCells(cells, before) && cells;
        });
        if (![0, 1, 2, 3].some((drop) => sameCells(moved(expectedCells, drop), after))) {
            throw new Error(
                `${key} moved piece ${this.serial} from ${sorted(before)} to ` +
                `${sorted(after)}, not to ${sorted(expectedCells)} or below`);
        }
        this.cells = await this.waitForFall(after);
        return after;
    }

    shift(step) {
        return this.act(step < 0 ? 'ArrowLeft' : 'ArrowRight', moved(this.cells, 0, step));
    }

    turn() { return this.act('ArrowUp', turned(this.cells, turnsWithBias(this.shape))); }

    // Where a drop from cells ends: straight down until a cell would leave the board or
    // meet a landed piece.
    landing(cells) {
        const canFall = (current) => [...current].map(rowCol).every(
            ([row, col]) => row + 1 < this.layout.rows && !this.landed.has(cell(row + 1, col)));
        while (canFall(cells)) {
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

    // How many arrows the piece has room for before it could meet the stack: each takes it
    // three rows lower (its own fall, the tick's, and one tick before the next may act).
    mostMoves() {
        const stackTop =
            Math.min(this.layout.rows, ...[...this.landed.keys()].map((key) => rowCol(key)[0]));
        const pieceBottom = Math.max(...[...this.cells].map((key) => rowCol(key)[0]));
        return Math.max(0, Math.floor((stackTop - pieceBottom - 1) / 3) - 1);
    }

    // The number of turns and the column shift of the best place the piece can reach.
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
                const placed = moved(cells, 0, shift);
                const inside = [...placed].every(
                    (key) => rowCol(key)[1] >= 0 && rowCol(key)[1] < this.layout.cols);
                if (turns + Math.abs(shift) <= this.mostMoves() && inside) {
                    const option = [
                        ...this.rating(this.landing(placed)), -turns - Math.abs(shift), turns, shift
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
        await this.page.keyboard.press('s');
        landing.forEach((key) => this.landed.set(key, this.serial));
    }

    completesRows() { return fullRows(this.layout.rows, this.layout.cols, this.landed).length > 0; }

    afterClear() {
        this.landed = cleared(this.layout.rows, this.layout.cols, this.landed).collapsed;
    }

    // Plays pieces until the one just dropped fills a row.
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

export {panelWidth};
