// The page as a player meets it: build-web/ served on 127.0.0.1, Debian's Chromium
// headless, and the game's console and canvas read back from the page.

import assert from 'node:assert/strict';
import {accessSync, constants, mkdirSync, readFileSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {delimiter, extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

// The top of the source tree (import.meta.dirname is too new for Debian 12's Node).
export const sourceTree = fileURLToPath(new URL('../../../', import.meta.url));
export const siteFolder = resolve(sourceTree, 'build-web');
// Where a failing test leaves a screenshot of its page.
const failureFolder = resolve(sourceTree, 'build-emscripten/web-test-failures');

// The files of the site, as its service worker keeps them.
export const siteFiles = [
    '/', '/blockfall-hei.woff2', '/blockfall.js', '/blockfall.wasm', '/favicon.png',
    '/icon-192.png', '/icon-512.png', '/index.html', '/manifest.webmanifest', '/page.js'
];

// Runs the test's body on its page; when it fails, leaves a screenshot of the page, named
// after the test, beside the build.
export async function screenshotOnFailure(t, page, body) {
    try {
        await body();
    } catch (error) {
        mkdirSync(failureFolder, {recursive: true});
        const file = resolve(failureFolder, t.name.replace(/[^\w]+/g, '-') + '.png');
        await page.screenshot({path: file}).catch(() => {});
        throw error;
    }
}

const contentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.woff2': 'font/woff2',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
};

// A static server of the site (or of another folder), as any web host would be; counts the
// requests it gets (requests()), closes with close(). A test may make it fail for a path
// (faults.set(path, fault)): 'cut' sends half a file and drops the connection, 'slow'
// sends it only after slowFor ms, {status} answers with that status and no file,
// 'text/plain' sends the file as text that the browser must not take for a script.
// With lastModified it says when each file changed and nothing of how long to keep it,
// as python's http.server does, and the browser keeps the files for a while by itself.
export async function serveSite(folder = siteFolder, {lastModified = false, slowFor = 20000} = {}) {
    let requests = 0;
    const faults = new Map();
    const timers = new Set();
    const server = createServer((request, response) => {
        requests += 1;
        const path = new URL(request.url, 'http://127.0.0.1').pathname;
        const file = normalize(join(folder, path.endsWith('/') ? path + 'index.html' : path));
        const fault = faults.get(path);
        if (fault?.status) {
            response.writeHead(fault.status).end('the server failed');
            return;
        }
        let body;
        let changed;
        try {
            if (!file.startsWith(folder)) {
                throw new Error('outside the site');
            }
            body = readFileSync(file);
            changed = statSync(file).mtime;
        } catch {
            response.writeHead(404).end();
            return;
        }
        const headers = {
            'Content-Type': fault === 'text/plain' ? 'text/plain' :
                                                     contentTypes[extname(file)] ?? 'text/plain',
            'Content-Length': body.length,
            'X-Content-Type-Options': 'nosniff',
        };
        if (lastModified) {
            headers['Last-Modified'] = changed.toUTCString();
        }
        if (fault === 'cut') {
            response.writeHead(200, headers);
            response.write(body.subarray(0, body.length >> 1));
            setTimeout(() => response.destroy(), 50);
            return;
        }
        if (fault === 'slow') {
            const timer = setTimeout(() => {
                timers.delete(timer);
                response.writeHead(200, headers).end(body);
            }, slowFor);
            timers.add(timer);
            return;
        }
        response.writeHead(200, headers);
        response.end(body);
    });
    await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        requests: () => requests,
        faults,
        close: () => {
            timers.forEach(clearTimeout);
            server.closeAllConnections();
            return new Promise((closed) => server.close(closed));
        },
    };
}

function onPath(program) {
    for (const folder of (process.env.PATH ?? '').split(delimiter)) {
        const candidate = join(folder, program);
        try {
            accessSync(candidate, constants.X_OK);
            return candidate;
        } catch {
            // not in this folder
        }
    }
    throw new Error(`${program} is not on PATH (Debian's chromium package installs it)`);
}

export function launchBrowser() {
    const runsAsRoot = process.getuid?.() === 0;
    return chromium.launch({
        executablePath: onPath('chromium'),
        headless: true,
        args: [
            '--headless',
            '--disable-gpu',
            '--disable-quic',
            '--no-first-run',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            ...(runsAsRoot ? ['--no-sandbox'] : []),
        ],
    });
}

// Polls until check() gives a true value, which it returns; fails after the bound, saying
// what it waited for and what it saw last.
export async function waitFor(what, check, {timeout = 5000, interval = 5} = {}) {
    const start = Date.now();
    let last;
    for (;;) {
        last = await check();
        if (last) {
            return last;
        }
        if (Date.now() - start > timeout) {
            throw new Error(`timed out after ${timeout} ms waiting for ${what}`);
        }
        await new Promise((later) => setTimeout(later, interval));
    }
}

// The game's facts that the harnesses compare against, shared with the Python harness.
export const facts =
    JSON.parse(readFileSync(join(sourceTree, 'tests/support/game_facts.json'), 'utf8'));
export const gameTexts = facts.texts;
export const helpText = gameTexts.help;
export const heightPrompt = gameTexts.heightPrompt;
export const widthPrompt = gameTexts.widthPrompt;

const literally = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// The summary line at the end of a game, its counts matched by the patterns given.
export function summaryPattern(pieces, lines) {
    const pattern = literally(gameTexts.summary)
                        .replace(literally('{pieces}'), pieces)
                        .replace(literally('{lines}'), lines);
    return new RegExp(`^${pattern}$`);
}

export function consoleText(page) { return page.locator('#console').textContent(); }

export async function waitForConsole(page, expected) {
    let shown = '';
    try {
        await waitFor(
            'the console\'s text', async () => (shown = await consoleText(page)) === expected);
    } catch (error) {
        assert.equal(shown, expected, error.message);
    }
}

// Types one answer into the console's input line, as a player would, and presses Enter.
export async function answer(page, text) {
    await page.locator('#console-input').fill(text);
    await page.locator('#console-input').press('Enter');
}

// The colours of the canvas at the given points of the game's picture, as [r, g, b].
// The canvas holds the picture scaled by a whole factor; a picture pixel is read at the
// top-left device pixel of its square. A desktop shows the canvas at the picture's size;
// on a touch screen, which scales it to fit, the picture's width tells the factor.
export function colours(page, points, pictureWidth = null) {
    return page.evaluate(([points, pictureWidth]) => {
        const canvas = document.getElementById('window');
        const scale = canvas.width / (pictureWidth ?? canvas.clientWidth);
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        return points.map(([x, y]) => {
            const at = 4 * (y * scale * canvas.width + x * scale);
            return [pixels[at], pixels[at + 1], pixels[at + 2]];
        });
    }, [points, pictureWidth]);
}

// Every pixel of the picture, as one number 0xRRGGBB each.
export function picturePixels(page, pictureWidth = null) {
    return page.evaluate((pictureWidth) => {
        const canvas = document.getElementById('window');
        const width = pictureWidth ?? canvas.clientWidth;
        const scale = canvas.width / width;
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const picture = [];
        for (let y = 0; y < canvas.height / scale; ++y) {
            for (let x = 0; x < width; ++x) {
                const at = 4 * (y * scale * canvas.width + x * scale);
                picture.push((pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2]);
            }
        }
        return picture;
    }, pictureWidth);
}

// A fresh page at the first prompt; the console's output is checked by the caller.
export async function openPage(browser, url, {
    viewport = {
        width: 800,
        height: 700
    },
    scale = 1
} = {}) {
    const context = await browser.newContext({viewport, deviceScaleFactor: scale});
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (message) => {
        if (message.type() === 'error') {
            errors.push(message.text());
        }
    });
    await page.goto(url);
    await waitForConsole(page, helpText + heightPrompt);
    await page.locator('#console-input:focus').waitFor();
    return {context, page, errors};
}

// Past the two questions, with the window shown.
export async function startGame(page, rows, cols) {
    await answer(page, String(rows));
    await waitFor('the width prompt', async () => (await consoleText(page)).endsWith(widthPrompt));
    await answer(page, String(cols));
    await page.locator('#window').waitFor({state: 'visible'});
}

// Grids of square cells read from one reading of the canvas, every device pixel of each
// picture pixel: each grid {left, top, rows, cols, size, lineColour, right, bottom} gives
// its cells' colours (0xRRGGBB, read at their centres, row by row), how many pixels inside
// left..right x top..bottom disagree with them, and the first few. Inside a cell every
// pixel has the colour of its centre; a line pixel that only empty (black) cells or the
// grid's edge touch has lineColour; a line beside a filled cell is its outline, not judged.
export function readGrids(page, grids, pictureWidth = null) {
    return page.evaluate(([grids, pictureWidth]) => {
        const canvas = document.getElementById('window');
        const scale = canvas.width / (pictureWidth ?? canvas.clientWidth);
        const words = new Uint32Array(
            canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        const deviceColour = (x, y) => {
            const word = words[y * canvas.width + x];
            return ((word & 0xff) << 16) | (word & 0xff00) | ((word >> 16) & 0xff);
        };
        const colourAt = (x, y) => deviceColour(x * scale, y * scale);
        const allOf = (x, y, colour) => {
            for (let dy = 0; dy < scale; ++dy) {
                for (let dx = 0; dx < scale; ++dx) {
                    if (deviceColour(x * scale + dx, y * scale + dy) !== colour) {
                        return false;
                    }
                }
            }
            return true;
        };
        const hex = (colour) => '#' + colour.toString(16).padStart(6, '0');
        return grids.map(({left, top, rows, cols, size, lineColour, right, bottom}) => {
            const half = Math.floor(size / 2);
            const cells = [];
            for (let row = 0; row < rows; ++row) {
                for (let col = 0; col < cols; ++col) {
                    cells.push(colourAt(left + col * size + half, top + row * size + half));
                }
            }
            const cellAt = (row, col) =>
                row >= 0 && col >= 0 && row < rows && col < cols ? cells[row * cols + col] : 0;
            // The cells an offset along one axis touches: both neighbours on a line.
            const touched = (offset) => offset % size === 0 ? [offset / size - 1, offset / size] :
                                                              [Math.floor(offset / size)];
            let faultCount = 0;
            const faults = [];
            for (let y = top; y <= bottom; ++y) {
                for (let x = left; x <= right; ++x) {
                    const [rowsTouched, colsTouched] = [touched(y - top), touched(x - left)];
                    const around =
                        rowsTouched.flatMap((row) => colsTouched.map((col) => cellAt(row, col)));
                    if (around.length > 1 && around.some((colour) => colour !== 0)) {
                        continue;
                    }
                    const expected = around.length > 1 ? lineColour : around[0];
                    if (!allOf(x, y, expected)) {
                        faultCount += 1;
                        if (faults.length < 5) {
                            faults.push(`(${x}, ${y}) is not all ${hex(expected)}`);
                        }
                    }
                }
            }
            return {cells, faultCount, faults};
        });
    }, [grids, pictureWidth]);
}
