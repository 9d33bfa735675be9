// The page in headless Chromium, as a player meets it: the console's dialogue, the
// window's size, the first piece, the keys, a cleared row, the end of the game and the
// end of the program. Run by scripts/test-web on a freshly built build-web/.

import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, resolve} from 'node:path';
import {pathToFileURL} from 'node:url';
import {after, before, describe, test} from 'node:test';

import {Player} from './game_player.mjs';
import {boardOf, cellsOf, cleared, layoutOf, shapeOf, spawnCells} from './game_screen.mjs';
import {answer, colours, consoleText, facts, gameTexts, heightPrompt, helpText, launchBrowser, openPage, picturePixels, screenshotOnFailure, serveSite, siteFiles, siteFolder, sourceTree, startGame, summaryPattern, waitFor, waitForConsole, widthPrompt} from './site.mjs';

// The README's picture of the page, docs/screenshot-web.png, is a copy of this one.
const screenshotFile = resolve(sourceTree, 'build-emscripten/screenshot-web.png');

let site;
let browser;

before(async () => {
    site = await serveSite();
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    await site?.close();
});

// Opens a page for one test and closes it after; fails the test on any error the page
// reported. A failing test leaves a screenshot of its page beside the build.
async function withPage(t, options, body) {
    const opened = await openPage(browser, site.url, options);
    try {
        await screenshotOnFailure(t, opened.page, async () => {
            await body(opened.page, opened.context);
            assert.deepEqual(opened.errors, []);
        });
    } finally {
        await opened.context.close();
    }
}

async function canvasSize(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById('window');
        return {
            width: canvas.clientWidth,
            height: canvas.clientHeight,
            deviceWidth: canvas.width,
            deviceHeight: canvas.height,
        };
    });
}

// Past the two questions, with the board's layout as the shown canvas has it.
async function startLayout(page, rows, cols) {
    await startGame(page, rows, cols);
    return layoutOf(rows, cols, (await canvasSize(page)).width);
}

// A board without its top four rows, where the next piece enters.
const belowEntry = (board) => board.split('\n').slice(4).join('\n');

// What the canvas must show at any moment: no pixel at odds with the cells around it, and
// a preview that is empty or one shape in one colour.
function assertWhole(seen, what) {
    assert.deepEqual(
        seen.faults, [], `${what}: ${seen.faultCount} pixels disagree with their cells`);
    const marks = [...new Set(seen.preview.replace(/[.\n]/g, ''))];
    assert.ok(
        marks.length === 0 ||
            (marks.length === 1 && shapeOf(cellsOf(seen.preview, marks[0])) !== null),
        `${what}: the preview shows\n${seen.preview}`);
}

// The board and the preview exactly as the player's map of the pieces has them: the
// falling piece's four cells and nothing where it was.
async function assertShowsPlay(page, player, what) {
    const seen = await player.layout.snapshot(page);
    assertWhole(seen, what);
    const falling = player.fallingCells(seen.board);
    assert.ok(
        falling.size === 4 && player.showsLanded(seen.board, falling),
        `${what}: the board shows\n${seen.board}`);
}

describe('the console', () => {
    test(
        'shows the help, every prompt, every answer as typed and every message exactly',
        (t) => withPage(t, {}, async (page) => {
            // What the player types, and what the console shows after the answer's echo.
            const exchanges = [
                ['abc', gameTexts.notANumber + heightPrompt],
                ['-', gameTexts.notANumber + heightPrompt],
                ['9', gameTexts.tooSmall + heightPrompt],
                ['301', gameTexts.tooLarge + heightPrompt],
                ['99999999999', gameTexts.outOfRange + heightPrompt],
                ['-20', gameTexts.tooSmall + heightPrompt],
                ['0x20', gameTexts.tooSmall + heightPrompt],
                ['12abc', widthPrompt],
                // An empty line is skipped: the prompt stands and waits for a word.
                ['', ''],
                ['  15.7', ''],
            ];
            let transcript = helpText + heightPrompt;
            for (const [typed, shown] of exchanges) {
                await answer(page, typed);
                transcript += typed + '\n' + shown;
                await waitForConsole(page, transcript);
            }
            await page.locator('#window').waitFor({state: 'visible'});
            assert.equal(await consoleText(page), transcript);
            assert.equal(await page.locator('#console-input').isDisabled(), true);
            assert.equal(await page.evaluate(() => document.activeElement.id), '');
            // 12 rows of 15 columns: 30-pixel cells fit the 800 x 700 window's inner size.
            assert.deepEqual(
                await canvasSize(page),
                {width: 15 * 30 + 200, height: 12 * 30, deviceWidth: 650, deviceHeight: 360});
        }));

    test(
        'takes two answers typed on one line, the second at the width prompt at once',
        (t) => withPage(t, {}, async (page) => {
            await answer(page, '10 11');
            await page.locator('#window').waitFor({state: 'visible'});
            assert.equal(
                await consoleText(page), helpText + heightPrompt + '10 11\n' + widthPrompt);
            assert.equal((await canvasSize(page)).width, 11 * 30 + 200);
        }));
});

describe('the window', () => {
    // The cell size: 30 pixels when the board fits the inner size less 100 pixels each
    // way, else the smaller of the two quotients; a window wider than the inner size gets
    // cells that leave the board the inner width less 300, and the window is never lower
    // than the panel's 200 pixels.
    const cases = [
        {
            viewport: {width: 800, height: 600},
            scale: 1,
            rows: 10,
            cols: 10,
            width: 500,
            height: 300
        },
        {
            viewport: {width: 800, height: 600},
            scale: 2,
            rows: 20,
            cols: 10,
            width: 450,
            height: 500
        },
        {
            viewport: {width: 1280, height: 900},
            scale: 1,
            rows: 30,
            cols: 40,
            width: 1240,
            height: 780
        },
        {
            viewport: {width: 390, height: 844},
            scale: 3,
            rows: 20,
            cols: 10,
            width: 290,
            height: 200
        },
    ];
    for (const c of cases) {
        test(
            `is ${c.width} x ${c.height} for ${c.rows} x ${c.cols} in ${c.viewport.width} x ` +
                `${c.viewport.height} at ${c.scale} device pixels a pixel`,
            (t) => withPage(t, {viewport: c.viewport, scale: c.scale}, async (page) => {
                await startGame(page, c.rows, c.cols);
                assert.deepEqual(await canvasSize(page), {
                    width: c.width,
                    height: c.height,
                    deviceWidth: c.width * c.scale,
                    deviceHeight: c.height * c.scale,
                });
            }));
    }

    test(
        'shows the first piece as shape 0 in red at the top centre, and the labels in the ' +
            'page\'s own font',
        (t) => withPage(t, {scale: 2}, async (page) => {
            const layout = await startLayout(page, 20, 11);
            const board = await waitFor('the first piece', async () => {
                const seen = await layout.readBoard(page);
                return seen.replace(/[.\n]/g, '') !== '' && seen;
            });
            const red = cellsOf(board, 'R');
            assert.equal(shapeOf(red), 0);
            assert.deepEqual([...red].sort(), [...spawnCells(0, 11)].sort());
            assert.equal(board.replace(/[.R\n]/g, ''), '');
            // The score label's box, 60 x 20 pixels at (P + 25, 125), holds its glyphs.
            const label = [];
            for (let y = 125; y < 145; ++y) {
                for (let x = layout.panelLeft + 25; x < layout.panelLeft + 85; ++x) {
                    label.push([x, y]);
                }
            }
            const glyphPixels = (await colours(page, label))
                                    .filter(([r, g, b]) => r === g && g === b && r >= 64)
                                    .length;
            assert.ok(glyphPixels > 40, `${glyphPixels} glyph pixels in the score label`);
            assert.equal(
                await page.evaluate(() => document.fonts.check('20px "blockfall-hei"')), true);
            assert.deepEqual(
                await page.evaluate(() => [...document.fonts].map((face) => face.status)),
                ['loaded']);
        }));
});

describe('the keys', () => {
    // The page's keys are the program's key table, which it hands the page at its start: each
    // key's keydown is dispatched in one turn of the page, and its codes are those the game
    // took from the page's key queue as it handled the key, with any it left there (page, in
    // the page, is page.js's).
    test(
        'every key of the console key table gives the table\'s codes',
        (t) => withPage(t, {}, async (page) => {
            await startGame(page, 20, 10);
            const given = await page.evaluate((names) => {
                const taken = [];
                const takeKey = page.takeKey;
                page.takeKey = () => {
                    const code = takeKey();
                    taken.push(code);
                    return code;
                };
                return names.map((name) => {
                    window.dispatchEvent(
                        new KeyboardEvent('keydown', {key: name, cancelable: true}));
                    while (page.keyCount() > 0) {
                        page.takeKey();
                    }
                    return [name, taken.splice(0)];
                });
            }, Object.keys(facts.namedKeys));
            assert.deepEqual(Object.fromEntries(given), facts.namedKeys);
        }));

    test(
        'reach the game within their own keydown',
        (t) => withPage(t, {}, async (page) => {
            const player = new Player(page, await startLayout(page, 20, 10));
            await player.waitForNextPiece();
            const waiting = await page.evaluate(() => {
                window.dispatchEvent(
                    new KeyboardEvent('keydown', {key: 'ArrowLeft', cancelable: true}));
                return page.keyCount();
            });
            assert.equal(waiting, 0);
        }));

    // A key ends the game's wait for its tick, and the next wait starts at once with a
    // later deadline. Each key is dispatched in a turn of its own, all well within a tick.
    test(
        'a stream of keys arms no timer of its own, and the piece falls on by itself after it',
        (t) => withPage(t, {}, async (page) => {
            const player = new Player(page, await startLayout(page, 20, 10));
            await player.waitForNextPiece();
            const armed = await page.evaluate(async () => {
                const setTimer = window.setTimeout;
                let armed = 0;
                window.setTimeout = (...timer) => {
                    armed += 1;
                    return setTimer(...timer);
                };
                for (let i = 0; i < 10; ++i) {
                    await new Promise((turn) => setTimer(turn, 0));
                    const key = i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight';
                    window.dispatchEvent(new KeyboardEvent('keydown', {key, cancelable: true}));
                }
                window.setTimeout = setTimer;
                return armed;
            });
            assert.ok(armed <= 1, `10 keys armed ${armed} timers`);
            const top = (cells) => Math.min(...[...cells].map((key) => Number(key.split(',')[0])));
            const after = player.fallingCells(await player.board());
            await waitFor('the piece to fall by itself', async () => {
                const now = player.fallingCells(await player.board());
                return now.size === 4 && top(now) > top(after);
            });
        }));

    test(
        'reach the game and leave the page where it is: the arrows shift and turn the ' +
            'piece, s drops it',
        (t) => withPage(t, {viewport: {width: 280, height: 250}}, async (page) => {
            const layout = await startLayout(page, 20, 10);
            const player = new Player(page, layout);
            // Cells of 7 pixels, a window of 270 x 200 that fits the browser's width but
            // not the page's padding, and a page taller than the browser: the arrows and
            // the space bar would scroll them, were they not the game's.
            const size = await canvasSize(page);
            assert.deepEqual([size.width, size.height], [270, 200]);
            const scrolled = () => page.evaluate(() => {
                const screen = document.getElementById('screen');
                return {
                    page: [window.scrollX, window.scrollY],
                    screen: screen.scrollLeft,
                    scrollable: document.documentElement.scrollHeight > window.innerHeight &&
                        screen.scrollWidth > screen.clientWidth,
                };
            });
            const before = await scrolled();
            assert.equal(before.scrollable, true);
            await player.waitForNextPiece();
            // A key the game does not know ends the wait at once: a fall, then the next tick's.
            await page.keyboard.press(' ');
            player.cells = await player.waitForFall(player.cells);
            player.cells = await player.waitForFall(player.cells);
            await player.shift(-1);
            await player.shift(1);
            await player.shift(1);
            await player.turn();
            const landing = player.landing(player.cells);
            await player.drop();
            const expected = boardOf(20, 10, new Map([...landing].map((key) => [key, 1])));
            await waitFor('the piece at the bottom', async () => {
                return belowEntry(await layout.readBoard(page)) === belowEntry(expected);
            });
            assert.deepEqual(await scrolled(), before);
        }));

    // A key held down repeats: Playwright sends every further keydown of a key still held
    // as a repeat, as the keyboard does.
    const heldKeys = [
        {key: 'ArrowDown', columns: 0, what: 'down hurries the fall: each repeat is a tick'},
        {
            key: 'ArrowLeft',
            columns: -1,
            what: 'a held arrow moves the piece once, its repeats hurry the fall'
        },
    ];
    for (const held of heldKeys) {
        test(held.what, (t) => withPage(t, {}, async (page) => {
                            const layout = await startLayout(page, 25, 10);
                            const player = new Player(page, layout);
                            const cells = await player.waitForNextPiece();
                            const [top, left] = [0, 1].map(
                                (part) => (set) => Math.min(
                                    ...[...set].map((key) => Number(key.split(',')[part]))));
                            const pressedAt = Date.now();
                            for (let repeat = 0; repeat < 8; ++repeat) {
                                await page.keyboard.down(held.key);
                            }
                            await page.keyboard.up(held.key);
                            const now = await waitFor('the piece to fall eight rows', async () => {
                                const now = player.fallingCells(await layout.readBoard(page));
                                return now.size === 4 && top(now) - top(cells) >= 8 && now;
                            });
                            assert.equal(left(now) - left(cells), held.columns);
                            // Without the keys the piece falls a row every 0.3 s.
                            const tickRows = Math.floor((Date.now() - pressedAt) / 300) + 1;
                            const fallen = top(now) - top(cells);
                            assert.ok(
                                fallen > tickRows,
                                `fell ${fallen} rows where the ticks alone give ${tickRows}`);
                        }));
    }
});

describe('a full row', () => {
    test(
        'is shown emptied, removed, and counted with a 0 on the console',
        (t) => withPage(t, {viewport: {width: 800, height: 800}}, async (page) => {
            // Tall enough that the player always has room to steer.
            const rows = 30;
            const cols = 10;
            const layout = await startLayout(page, rows, cols);
            const player = new Player(page, layout);
            const consoleBefore = await consoleText(page);
            await player.steerUntilARowIsFull();
            const {emptied, collapsed} = cleared(rows, cols, player.landed);
            const emptiedSeen = await waitFor('the full row emptied', async () => {
                const seen = await layout.snapshot(page);
                return seen.board === boardOf(rows, cols, emptied) && seen;
            });
            assertWhole(emptiedSeen, 'the full row emptied');
            await waitForConsole(page, consoleBefore + '0');
            const settled = belowEntry(boardOf(rows, cols, collapsed));
            const settledSeen = await waitFor('the rows above sunk', async () => {
                const seen = await layout.snapshot(page);
                return belowEntry(seen.board) === settled && seen;
            });
            assertWhole(settledSeen, 'the rows above sunk');
            player.afterClear();
            await player.waitForNextPiece();
            await player.steer();
            mkdirSync(dirname(screenshotFile), {recursive: true});
            await page.screenshot({path: screenshotFile});
        }));
});

describe('the canvas', () => {
    test(
        'shows exactly the new picture after every move and every new piece, at 2 device ' +
            'pixels a pixel',
        (t) => withPage(t, {scale: 2}, async (page) => {
            const player = new Player(page, await startLayout(page, 20, 10));
            for (let piece = 0; piece < 3; ++piece) {
                await player.waitForNextPiece();
                await assertShowsPlay(page, player, `piece ${player.serial} entered`);
                await player.shift(piece % 2 === 0 ? -1 : 1);
                await assertShowsPlay(page, player, `piece ${player.serial} shifted`);
                await player.turn();
                await assertShowsPlay(page, player, `piece ${player.serial} turned`);
                await player.drop();
            }
        }));

    // The pixel scale of a page changes when the browser zooms or the window moves to
    // another screen.
    test(
        'shows all of the picture again, and then every change, when the pixel scale changes',
        (t) => withPage(t, {}, async (page, context) => {
            const player = new Player(page, await startLayout(page, 20, 10));
            await player.waitForNextPiece();
            await player.drop();
            await player.waitForNextPiece();
            const browserWindow = await context.newCDPSession(page);
            for (const scale of [2, 1]) {
                await browserWindow.send('Emulation.setDeviceMetricsOverride', {
                    width: 800,
                    height: 700,
                    deviceScaleFactor: scale,
                    mobile: false,
                });
                await waitFor(`the canvas at ${scale} device pixels a pixel`, async () => {
                    const size = await canvasSize(page);
                    return size.deviceWidth === size.width * scale;
                });
                await assertShowsPlay(page, player, `at ${scale} device pixels a pixel`);
                await player.shift(scale === 2 ? 1 : -1);
                await assertShowsPlay(page, player, `shifted at ${scale} device pixels a pixel`);
            }
        }));
});

// Drops pieces at the centre until the game writes its summary line, then ends the program
// with Esc. Returns the console's text as it was in play.
async function playToTheEnd(page, layout) {
    const width = (await canvasSize(page)).width;
    const consoleInPlay = await consoleText(page);
    await page.keyboard.press('Escape');
    let last = await picturePixels(page);
    await waitFor('the summary line after drops at the centre', async () => {
        if ((await layout.summaryPixels(page, width)) > 20) {
            return true;
        }
        await page.keyboard.press('s');
        last = await waitFor('the picture to change after a drop', async () => {
            const now = await picturePixels(page);
            return now.some((pixel, i) => pixel !== last[i]) && now;
        });
        return false;
    }, {timeout: 30000, interval: 0});
    // Esc during play only hurried the ticks; after the summary it ends the program.
    assert.equal(await consoleText(page), consoleInPlay);
    await page.keyboard.press('x');
    await page.keyboard.press('Escape');
    // The width answer ended the console's last line, so the end takes the next one.
    await waitForConsole(page, consoleInPlay + 'blockfall ended (exit status 0)\n');
    return consoleInPlay;
}

// The first piece of a game: shape 0 in red at the top centre of an empty board.
async function assertFirstPiece(layout, page) {
    const board = await waitFor('the first piece', async () => {
        const seen = await layout.readBoard(page);
        return seen.replace(/[.\n]/g, '') !== '' && seen;
    });
    const red = cellsOf(board, 'R');
    assert.equal(shapeOf(red), 0);
    assert.deepEqual([...red].sort(), [...spawnCells(0, layout.cols)].sort());
    assert.equal(board.replace(/[.R\n]/g, ''), '');
}

describe('the end', () => {
    test(
        'shows the summary line, and Esc ends the program; play again starts anew without ' +
            'the network',
        (t) => withPage(t, {viewport: {width: 800, height: 600}}, async (page, context) => {
            const layout = await startLayout(page, 10, 10);
            // Everything the game needs is loaded: it plays to its end, and again, without
            // the network.
            await context.setOffline(true);
            await playToTheEnd(page, layout);
            assert.equal(await page.locator('#play-again').isVisible(), true);
            const requestsBefore = site.requests();
            await page.locator('#play-again').click();
            await waitForConsole(page, helpText + heightPrompt);
            assert.equal(await page.locator('#window').isVisible(), false);
            assert.equal(await page.locator('#play-again').isVisible(), false);
            assert.equal(await page.locator('#console-input').isDisabled(), false);
            assert.equal(await page.evaluate(() => document.activeElement.id), 'console-input');
            // A second game from a clean state: a new board, its first piece shape 0 again.
            const second = await startLayout(page, 12, 11);
            await assertFirstPiece(second, page);
            assert.equal(site.requests(), requestsBefore);
        }));

    test(
        'fits a 1366 x 768 window with the end line and play again in sight',
        (t) => withPage(t, {viewport: {width: 1366, height: 768}}, async (page) => {
            // 23 rows of 29 pixels: the window is 667 pixels high, one short of the most
            // the cell size leaves it.
            const layout = await startLayout(page, 23, 10);
            assert.equal((await canvasSize(page)).height, 667);
            await playToTheEnd(page, layout);
            const seen = await page.evaluate(() => {
                const inSight = (element) => {
                    const box = element.getBoundingClientRect();
                    return box.top >= 0 && box.bottom <= window.innerHeight && box.height > 0;
                };
                const lines = document.querySelectorAll('#console span');
                return {
                    pageHeight: document.documentElement.scrollHeight,
                    scrolled: window.scrollY,
                    endLine: inSight(lines[lines.length - 1]),
                    playAgain: inSight(document.getElementById('play-again')),
                    window: inSight(document.getElementById('window')),
                };
            });
            assert.deepEqual(
                seen, {pageHeight: 768, scrolled: 0, endLine: true, playAgain: true, window: true});
        }));
});

// A copy of the built site in a folder of its own, to be changed by a test.
function copyOfSite() {
    const folder = mkdtempSync(resolve(tmpdir(), 'blockfall-site-'));
    cpSync(siteFolder, folder, {recursive: true});
    return folder;
}

// A page whose service worker has taken over and kept every file of the site.
async function openKeptPage(url) {
    const opened = await openPage(browser, url);
    await waitFor(
        'the service worker to take the page over',
        () => opened.page.evaluate(() => Boolean(navigator.serviceWorker?.controller)),
        {timeout: 10000, interval: 50});
    return opened;
}

// The kept files of each cache, once no worker is still installing or taking over (until
// then, none): opening a cache makes it, so one opened while a new worker removes it would
// stay behind as an empty cache the site never had.
const keptFiles = (page) => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (registration?.active?.state !== 'activated' || registration.installing ||
        registration.waiting) {
        return {};
    }
    const kept = {};
    for (const name of await caches.keys()) {
        const requests = await (await caches.open(name)).keys();
        kept[name] = requests.map((request) => new URL(request.url).pathname).sort();
    }
    return kept;
});


describe('without the network', () => {
    test('the page opens and plays after a first visit, and can be installed', async () => {
        const {page, context, errors} = await openKeptPage(site.url);
        try {
            const kept = await waitFor('the site kept', async () => {
                const kept = await keptFiles(page);
                return Object.values(kept)[0]?.length === siteFiles.length && kept;
            });
            assert.equal(Object.keys(kept).length, 1);
            assert.match(Object.keys(kept)[0], /^blockfall-[0-9a-f]{16}$/);
            assert.deepEqual(Object.values(kept)[0], siteFiles);
            // A test's browser context is off the record, where nothing is installed; the
            // browser still tells every other reason.
            const installable = await (await context.newCDPSession(page))
                                    .send('Page.getInstallabilityErrors');
            assert.deepEqual(
                installable.installabilityErrors.filter(({errorId}) => errorId !== 'in-incognito'),
                []);

            await context.setOffline(true);
            const requestsBefore = site.requests();
            await page.reload();
            await waitForConsole(page, helpText + heightPrompt);
            await assertFirstPiece(await startLayout(page, 10, 10), page);
            assert.equal(site.requests(), requestsBefore);
            assert.deepEqual(errors, []);
        } finally {
            await context.close();
        }
    });

    test('a new build of the site replaces the one kept', async () => {
        const folder = copyOfSite();
        const copy = await serveSite(folder);
        const {page, context} = await openKeptPage(copy.url);
        try {
            const [oldCache] = Object.keys(await waitFor('the site kept', async () => {
                const kept = await keptFiles(page);
                return Object.keys(kept).length === 1 && kept;
            }));
            // A new build: a changed page, and its worker made again as the build makes it.
            const index = resolve(folder, 'index.html');
            writeFileSync(
                index,
                readFileSync(index, 'utf8').replace('<title>blockfall', '<title>blockfall, new'));
            execFileSync('python3', [
                resolve(sourceTree, 'src/platform/web/make_service_worker.py'),
                resolve(sourceTree, 'src/platform/web/service-worker.js.in'), folder,
                resolve(folder, 'service-worker.js'),
                ...siteFiles.filter((file) => file !== '/').map((file) => file.slice(1))
            ]);
            await page.reload();
            await waitForConsole(page, helpText + heightPrompt);
            assert.equal(await page.title(), 'blockfall, new');
            const kept = await waitFor('the new build kept in place of the old', async () => {
                const kept = await keptFiles(page);
                const names = Object.keys(kept);
                return names.length === 1 && names[0] !== oldCache &&
                    kept[names[0]].length === siteFiles.length && kept;
            });
            assert.match(Object.keys(kept)[0], /^blockfall-[0-9a-f]{16}$/);
            await context.setOffline(true);
            await page.reload();
            await waitForConsole(page, helpText + heightPrompt);
            assert.equal(await page.title(), 'blockfall, new');
        } finally {
            await context.close();
            await copy.close();
            rmSync(folder, {recursive: true, force: true});
        }
    });
});

describe('a page that cannot load the program', () => {
    const serveAdvice = 'python3 -m http.server';
    // A copy of the site without one of its files, served as the site is.
    const servedWithout = (file) => async () => {
        const folder = copyOfSite();
        rmSync(resolve(folder, file));
        const server = await serveSite(folder);
        return {url: server.url, server, folder};
    };
    const cases = [
        {
            what: 'opened from the disk',
            open: () => ({url: pathToFileURL(resolve(siteFolder, 'index.html')).href}),
            says: 'blockfall cannot start from a page opened from the disk (file://)',
        },
        {
            what: 'served without blockfall.wasm',
            open: servedWithout('blockfall.wasm'),
            says: 'blockfall cannot start: the server has no blockfall.wasm',
        },
        {
            what: 'served without blockfall.js',
            open: servedWithout('blockfall.js'),
            says: 'blockfall cannot start: blockfall.js',
        },
    ];
    for (const c of cases) {
        test(`says what happened and what to do, and takes no answer, when ${c.what}`, async () => {
            const {url, server, folder} = await c.open();
            const context = await browser.newContext();
            try {
                const page = await context.newPage();
                await page.goto(url);
                const shown = await waitFor(
                    'the console\'s message', async () => (await consoleText(page)).trim());
                assert.ok(shown.startsWith(c.says), shown);
                assert.ok(shown.includes(serveAdvice), shown);
                assert.equal(await page.locator('#console span[lang="en"]').count(), 1);
                assert.equal(await page.locator('#console-input').isDisabled(), true);
            } finally {
                await context.close();
                await server?.close();
                if (folder) {
                    rmSync(folder, {recursive: true, force: true});
                }
            }
        });
    }
});

// The relative luminance of a CSS rgb() colour, and the contrast of two.
function luminance(colour) {
    const [r, g, b] = colour.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((value) => {
        const share = value / 255;
        return share <= 0.04045 ? share / 12.92 : ((share + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

function contrast(first, second) {
    const [lighter, darker] = [luminance(first), luminance(second)].sort((a, b) => b - a);
    return (lighter + 0.05) / (darker + 0.05);
}

describe('without the picture', () => {
    test(
        'a screen reader follows the score, the level and the summary, and knows which ' +
            'texts are English',
        (t) => withPage(t, {}, async (page) => {
            const input = await page.evaluate(() => {
                const style = getComputedStyle(document.getElementById('console-input'));
                return {
                    border: style.borderTopColor,
                    inside: style.backgroundColor,
                    around: getComputedStyle(document.documentElement).backgroundColor,
                };
            });
            for (const behind of [input.inside, input.around]) {
                const ratio = contrast(input.border, behind);
                assert.ok(
                    ratio >= 3, `the answer line's border ${input.border} on ${behind}: ${ratio}`);
            }
            for (const english of ['.hint', '#play-again', '#window']) {
                assert.equal(await page.locator(english).getAttribute('lang'), 'en', english);
            }

            const layout = await startLayout(page, 20, 10);
            const canvas = page.locator('#window');
            assert.equal(await canvas.getAttribute('role'), 'img');
            assert.ok((await canvas.getAttribute('aria-label')).length > 0);
            const texts = page.locator('#' + await canvas.getAttribute('aria-describedby'));
            assert.equal(await texts.getAttribute('aria-live'), 'polite');
            const box = await texts.boundingBox();
            assert.ok(
                box.width <= 1 && box.height <= 1, `the texts take ${box.width} x ${box.height}`);
            const lines = () => texts.locator('p').allTextContents();
            await waitFor('the panel\'s texts', async () => {
                const seen = await lines();
                return seen.length === 2 && seen[0] === `${gameTexts.scoreLabel}0` &&
                    seen[1] === `${gameTexts.levelLabel}0`;
            });

            // Each drop scores 5 a row fallen, so the score grows with each.
            const player = new Player(page, layout);
            let score = 0;
            for (let piece = 0; piece < 2; ++piece) {
                await player.waitForNextPiece();
                await player.drop();
                score = await waitFor('a higher score', async () => {
                    const [scoreLine, levelLine] = await lines();
                    const now = Number(scoreLine.replace(gameTexts.scoreLabel, ''));
                    return levelLine === `${gameTexts.levelLabel}0` && now > score &&
                        now % 5 === 0 && now;
                });
            }

            const consoleInPlay = await playToTheEnd(page, layout);
            const [summary, scoreLine, levelLine] = await lines();
            assert.match(summary, summaryPattern('\\d+', '0'));
            assert.match(scoreLine, new RegExp(`^${gameTexts.scoreLabel}\\d+$`));
            assert.ok(Number(scoreLine.replace(gameTexts.scoreLabel, '')) > score);
            assert.equal(levelLine, `${gameTexts.levelLabel}0`);
            const endLine = page.locator('#console span[lang="en"]');
            assert.equal(await endLine.textContent(), 'blockfall ended (exit status 0)');
            assert.equal(
                await consoleText(page), consoleInPlay + 'blockfall ended (exit status 0)\n');
        }));
});

describe('the answer line', () => {
    test(
        'takes the typing back from a click anywhere on the page at the prompt',
        (t) => withPage(t, {}, async (page) => {
            await page.locator('#console').click();
            await page.keyboard.type('12');
            await page.keyboard.press('Enter');
            await waitForConsole(page, helpText + heightPrompt + '12\n' + widthPrompt);
            await page.mouse.click(700, 650);
            await page.keyboard.type('11');
            await page.keyboard.press('Enter');
            await page.locator('#window').waitFor({state: 'visible'});
            assert.equal((await canvasSize(page)).width, 11 * 30 + 200);
        }));
});
