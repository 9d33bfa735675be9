// The game's canvas read back into a board (the computer player that plays from it is in
// game_player.mjs). The design of both, shared with the Python harness, is described in
// tests/support/README.md.
//
// The window is the board on the left, square cells of cellSize pixels, and a panel 200
// pixels wide on the right with the preview. Every occupied cell is filled with its
// piece's colour, empty cells are black inside the dark grey grid. The colour at a cell's
// centre tells what the cell holds.
//
// Boards are written as text, one line a row: "." for empty, R Y G C B M for the six
// piece colours, "?" for anything else. Cells are "row,col" strings.

import {colours, facts, readGrids} from './site.mjs';

const pieceColours = facts.pieceColours.map(({rgb}) => rgb.join(','));
const letters = facts.pieceColours.map(({letter}) => letter).join('');
const background = facts.background.join(',');
const panelWidth = facts.panelWidth;
const previewCell = facts.previewCell;
const gridColour = (facts.grid[0] << 16) | (facts.grid[1] << 8) | facts.grid[2];
// The seven shapes as they enter the board, top row first.
const shapes = facts.shapes;

export const cell = (row, col) => `${row},${col}`;
export const rowCol = (key) => key.split(',').map(Number);
export const sameCells = (a, b) => a.size === b.size && [...a].every((key) => b.has(key));
export const sorted = (cells) => [...cells].sort().join(' ');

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
export function turned(cells, turnBias) {
    const ordered = [...cells].map(rowCol).sort(([r1, c1], [r2, c2]) => r1 - r2 || c1 - c2);
    const centreRow = Math.floor(ordered.reduce((sum, [row]) => sum + row, 0) / 4);
    const centreCol = Math.floor(ordered.reduce((sum, [, col]) => sum + col, 0) / 4);
    const bias = turnBias ? 1 : (ordered[3][1] - ordered[0][1]) & 1;
    return new Set(ordered.map(
        ([row, col]) => cell(centreRow + (col - centreCol), centreCol + (centreRow - row) + bias)));
}

export const turnsWithBias = (shape) => facts.shapesTurningWithBias.includes(shape);

export const letterOfSerial = (serial) => letters[(serial - 1) % letters.length];

function letterOfColour(rgb) {
    if (rgb.join(',') === background) {
        return '.';
    }
    const index = pieceColours.indexOf(rgb.join(','));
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
        Object.assign(this, {
            rows,
            cols,
            cellSize,
            panelLeft: cols * cellSize,
            width: cols * cellSize + panelWidth
        });
    }

    centre(row, col) {
        const half = Math.floor(this.cellSize / 2);
        return [col * this.cellSize + half, row * this.cellSize + half];
    }

    async readBoard(page) {
        const points = [];
        for (let row = 0; row < this.rows; ++row) {
            for (let col = 0; col < this.cols; ++col) {
                points.push(this.centre(row, col));
            }
        }
        return joinedRows((await colours(page, points, this.width)).map(letterOfColour), this.cols);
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
        ], this.width);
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
        return (await colours(page, points, this.width))
            .filter(([red, green, blue]) => red === green && green === blue && red >= 128)
            .length;
    }
}

// From the width: below a board lower than the panel the window is black.
export function layoutOf(rows, cols, canvasWidth) {
    return new Layout(rows, cols, (canvasWidth - panelWidth) / cols);
}

// The full rows, bottom first, as the game finds them; cells is anything with has(cell).
export function fullRows(rows, cols, cells) {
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
