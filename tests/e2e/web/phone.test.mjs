// The page in a phone's hand and on a bad network, in headless Chromium: playwright's
// phone descriptors (a touch screen, no keyboard), a hidden page, a server that fails,
// cuts a file off or is slow, with the site kept and without, a new build of the site, and
// a page.js that cannot run. Run by scripts/test-web after page.test.mjs.

import assert from 'node:assert/strict';
import {cpSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {resolve} from 'node:path';
import {after, before, describe, test} from 'node:test';
import {devices} from 'playwright-core';

import {Player} from './game_player.mjs';
import {boardOf, layoutOf} from './game_screen.mjs';
import {consoleText, heightPrompt, helpText, launchBrowser, picturePixels, screenshotOnFailure, serveSite, siteFiles, siteFolder, sourceTree, waitFor, waitForConsole, widthPrompt} from './site.mjs';

// The README's picture of a phone game, docs/screenshot-phone.png, is a copy of this one.
const screenshotFile = resolve(sourceTree, 'build-emscripten/screenshot-phone.png');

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

// A page on a phone for one test, closed after; fails the test on any error the page
// reported, and leaves a screenshot when it fails.
async function onPhone(t, device, body, url = site.url) {
    const context = await browser.newContext({...devices[device]});
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    try {
        await screenshotOnFailure(t, page, async () => {
            await page.goto(url);
            await waitForConsole(page, helpText + heightPrompt);
            await body(page, context);
            assert.deepEqual(errors, []);
        });
    } finally {
        await context.close();
    }
}

// An answer as a phone takes it: a tap on the answer line, the number keyboard's digits,
// and its Enter key.
async function tapAnswer(page, text) {
    await page.locator('#console-input').tap();
    await page.locator('#console-input').fill(text);
    await page.locator('#console-input').press('Enter');
}

async function startByTouch(page, rows, cols) {
    await tapAnswer(page, String(rows));
    await waitFor('the width prompt', async () => (await consoleText(page)).endsWith(widthPrompt));
    await tapAnswer(page, String(cols));
    await page.locator('#window').waitFor({state: 'visible'});
}

// The buttons under (or beside) the board, one for each key of the game.
const buttonOf = {
    ArrowLeft: '#key-left',
    ArrowUp: '#key-up',
    ArrowRight: '#key-right',
    ArrowDown: '#key-down',
    s: '#key-s',
    Escape: '#key-escape',
};
const tapButton = (page) => (key) => page.locator(buttonOf[key]).tap();

// Where the window and the buttons are on the screen, in CSS pixels.
function screenLayout(page) {
    return page.evaluate(() => {
        const box = (element) => {
            const {left, top, right, bottom} = element.getBoundingClientRect();
            return {left, top, right, bottom};
        };
        const canvas = document.getElementById('window');
        return {
            viewport: {width: window.innerWidth, height: window.innerHeight},
            pageSize: {
                width: document.documentElement.scrollWidth,
                height: document.documentElement.scrollHeight
            },
            canvas: {...box(canvas), deviceWidth: canvas.width, deviceHeight: canvas.height},
            buttons: [...document.querySelectorAll('#controls button')].map(box),
            hint: document.querySelector('.hint').checkVisibility(),
            touchAction: getComputedStyle(document.documentElement).touchAction,
        };
    });
}

const inside = (box, viewport) =>
    box.left >= 0 && box.top >= 0 && box.right <= viewport.width && box.bottom <= viewport.height;
const overlap = (a, b) =>
    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

describe('on a phone', () => {
    // A 20 x 10 game: the phone's screen, counted in device pixels, gives it 30-pixel cells
    // and a picture of 500 x 600, which the page scales to the room the buttons leave.
    const phones = [
        {device: 'Pixel 7', smallestCell: 18},
        {device: 'iPhone SE', smallestCell: 14},
        {device: 'Pixel 7 landscape', smallestCell: 14},
    ];
    for (const phone of phones) {
        test(
            `${phone.device}: the whole window in sight, and a game played, ended and played ` +
                'again by touch alone',
            (t) => onPhone(t, phone.device, async (page) => {
                assert.equal(
                    await page.locator('#console-input').getAttribute('inputmode'), 'numeric');
                await startByTouch(page, 20, 10);
                const seen = await screenLayout(page);
                const {canvas, viewport} = seen;
                assert.ok(inside(canvas, viewport), `the window at ${JSON.stringify(canvas)}`);
                assert.deepEqual(seen.pageSize, viewport);
                const factor = canvas.deviceWidth / 500;
                assert.ok(
                    Number.isInteger(factor) && canvas.deviceHeight === 600 * factor,
                    `the canvas holds ${canvas.deviceWidth} x ${canvas.deviceHeight}`);
                const cell = (30 * (canvas.right - canvas.left)) / 500;
                assert.ok(cell >= phone.smallestCell, `cells of ${cell} CSS pixels`);
                assert.equal(seen.buttons.length, 6);
                for (const button of seen.buttons) {
                    assert.ok(inside(button, viewport), `a button at ${JSON.stringify(button)}`);
                    assert.ok(!overlap(button, canvas), `a button over the window`);
                    assert.ok(button.bottom - button.top >= 44, 'a button too small for a thumb');
                }
                assert.equal(seen.hint, false);
                assert.equal(seen.touchAction, 'manipulation');

                const layout = layoutOf(20, 10, 500);
                const player = new Player(page, layout, tapButton(page));
                await player.waitForNextPiece();
                await player.shift(-1);
                await player.shift(1);
                await player.turn();
                await player.drop();
                // On the board itself a tap turns the piece.
                await player.waitForNextPiece();
                player.press = () => page.touchscreen.tap(
                    (canvas.left + canvas.right) / 2, (canvas.top + canvas.bottom) / 2);
                await player.turn();
                player.press = tapButton(page);
                await player.drop();

                let last = await picturePixels(page, 500);
                await waitFor('the summary line after drops by touch', async () => {
                    if ((await layout.summaryPixels(page, 500)) > 20) {
                        return true;
                    }
                    await page.locator('#key-s').tap();
                    last = await waitFor('the picture to change after a drop', async () => {
                        const now = await picturePixels(page, 500);
                        return now.some((pixel, i) => pixel !== last[i]) && now;
                    });
                    return false;
                }, {timeout: 30000, interval: 0});
                if (phone.device === 'Pixel 7') {
                    await page.screenshot({path: screenshotFile});
                }
                const inPlay = await consoleText(page);
                await page.locator('#key-escape').tap();
                await waitForConsole(page, inPlay + 'blockfall ended (exit status 0)\n');
                await page.locator('#play-again').tap();
                await waitForConsole(page, helpText + heightPrompt);
                assert.equal(await page.locator('#window').isVisible(), false);
                assert.equal(await page.locator('#controls').isVisible(), false);
            }));
    }

    test(
        'a tablet\'s keyboard still plays, the window scaled to the tablet',
        (t) => onPhone(t, 'iPad Mini', async (page) => {
            await page.locator('#console-input').fill('20');
            await page.keyboard.press('Enter');
            await waitFor(
                'the width prompt', async () => (await consoleText(page)).endsWith(widthPrompt));
            await page.keyboard.type('10');
            await page.keyboard.press('Enter');
            await page.locator('#window').waitFor({state: 'visible'});
            const {canvas, viewport} = await screenLayout(page);
            assert.ok(inside(canvas, viewport), `the window at ${JSON.stringify(canvas)}`);
            const player = new Player(page, layoutOf(20, 10, 500));
            await player.waitForNextPiece();
            await player.shift(-1);
            await player.turn();
            await player.drop();
            await player.waitForNextPiece();
        }));

    test(
        'a swipe on the board shifts the piece, and a swipe down drops it',
        (t) => onPhone(t, 'Pixel 7', async (page, context) => {
            await startByTouch(page, 20, 10);
            const {canvas} = await screenLayout(page);
            const fingers = await context.newCDPSession(page);
            const swipe = async (dx, dy) => {
                const x = (canvas.left + canvas.right) / 2;
                const y = (canvas.top + canvas.bottom) / 2;
                const point = (along) => [{x: x + dx * along, y: y + dy * along}];
                await fingers.send(
                    'Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: point(0)});
                for (const along of [0.25, 0.5, 0.75, 1]) {
                    await fingers.send(
                        'Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: point(along)});
                }
                await fingers.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
            };
            const swipeKeys = {
                ArrowLeft: () => swipe(-80, 0),
                ArrowRight: () => swipe(80, 0),
                s: () => swipe(0, 120),
            };
            const player = new Player(page, layoutOf(20, 10, 500), (key) => swipeKeys[key]());
            await player.waitForNextPiece();
            await player.shift(-1);
            await player.shift(1);
            await player.shift(1);
            const landing = player.landing(player.cells);
            await player.drop();
            const expected = boardOf(20, 10, new Map([...landing].map((key) => [key, 1])));
            await waitFor('the piece at the bottom', async () => {
                const board = await player.layout.readBoard(page);
                return board.split('\n').slice(4).join('\n') ===
                    expected.split('\n').slice(4).join('\n');
            });
            assert.deepEqual(await page.evaluate(() => [window.scrollX, window.scrollY]), [0, 0]);
        }));

    // Headless Chromium shows every page: the browser's word that the page is hidden, and
    // then shown again, is given as a browser gives it.
    const setHidden = (page, hidden) => page.evaluate((hidden) => {
        Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
        Object.defineProperty(
            document, 'visibilityState',
            {value: hidden ? 'hidden' : 'visible', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);

    test(
        'a hidden page stands still, and falls on from where it stood when shown again',
        (t) => onPhone(t, 'Pixel 7', async (page) => {
            await startByTouch(page, 20, 10);
            const player = new Player(page, layoutOf(20, 10, 500), tapButton(page));
            await player.waitForNextPiece();
            await setHidden(page, true);
            const board = await player.board();
            // Ten ticks' time: a falling page would have moved the piece by then.
            const start = Date.now();
            await waitFor('three seconds of a hidden page', async () => {
                assert.equal(await player.board(), board);
                return Date.now() - start > 3000;
            }, {timeout: 6000, interval: 100});
            await setHidden(page, false);
            await player.waitForFall(player.fallingCells(board));
        }));
});

describe('on a desktop', () => {
    test('a mouse\'s click on the window is no key of the game', async () => {
        const context = await browser.newContext({viewport: {width: 800, height: 700}});
        const page = await context.newPage();
        try {
            await page.goto(site.url);
            await waitForConsole(page, helpText + heightPrompt);
            const player = await startWithKeyboard(page, 20);
            const box = await page.locator('#window').boundingBox();
            await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
            // Only the ticks move the piece: a row down, and then another.
            const next = await player.waitForFall(player.cells);
            await player.waitForFall(next);
        } finally {
            await context.close();
        }
    });
});

// A copy of the built site in a folder of its own, to be changed by a test.
function copyOfSite() {
    const folder = mkdtempSync(resolve(tmpdir(), 'blockfall-site-'));
    cpSync(siteFolder, folder, {recursive: true});
    return folder;
}

// A page whose service worker has kept every file of the site.
async function keptPage(url) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    await waitForConsole(page, helpText + heightPrompt);
    await waitFor('the site kept', () => page.evaluate(async (fileCount) => {
        const names = await caches.keys();
        return Boolean(navigator.serviceWorker?.controller) && names.length === 1 &&
            (await (await caches.open(names[0])).keys()).length === fileCount;
    }, siteFiles.length), {timeout: 10000, interval: 50});
    return {context, page};
}

describe('on a bad network', () => {
    const faults = [
        {what: 'cuts the game\'s program off', fault: 'cut'},
        {what: 'fails with 503', fault: {status: 503}},
        {what: 'is slow', fault: 'slow'},
    ];
    for (const {what, fault} of faults) {
        test(`the page plays from its kept copy when the network ${what}`, async () => {
            const server = await serveSite();
            const {context, page} = await keptPage(server.url);
            try {
                for (const file
                         of ['/', '/index.html', '/page.js', '/blockfall.js', '/blockfall.wasm']) {
                    server.faults.set(file, fault);
                }
                await page.reload();
                await waitForConsole(page, helpText + heightPrompt);
                await startWithKeyboard(page);
            } finally {
                await context.close();
                await server.close();
            }
        });
    }

    const withoutCopy = [
        {what: 'cuts the game\'s program off', fault: 'cut', says: /the network failed/},
        {what: 'fails with 503', fault: {status: 503}, says: /the server failed .*503/},
    ];
    for (const {what, fault, says} of withoutCopy) {
        test(`the page names the network when it ${what} and nothing is kept`, async () => {
            const server = await serveSite();
            server.faults.set('/blockfall.wasm', fault);
            const context = await browser.newContext({serviceWorkers: 'block'});
            try {
                const page = await context.newPage();
                await page.goto(server.url);
                const shown = await waitFor(
                    'the console\'s message', async () => (await consoleText(page)).trim());
                assert.match(shown, says);
                assert.doesNotMatch(shown, /not a program/);
                assert.equal(await page.locator('#console-input').isDisabled(), true);
                assert.equal(await page.locator('#loading').isVisible(), false);
            } finally {
                await context.close();
                await server.close();
            }
        });
    }

    test(
        'a slow network with nothing kept shows the page loading, and refuses answers ' +
            'until the game runs',
        async () => {
            const server = await serveSite(siteFolder, {slowFor: 6000});
            server.faults.set('/blockfall.wasm', 'slow');
            const context = await browser.newContext({serviceWorkers: 'block'});
            try {
                const page = await context.newPage();
                await page.goto(server.url);
                const loading = page.locator('#loading');
                assert.match(await loading.textContent(), /^loading blockfall/);
                const input = page.locator('#console-input');
                assert.equal(await input.isDisabled(), true);
                assert.equal(await input.getAttribute('placeholder'), 'loading…');
                await waitFor(
                    'the page to say the network is slow',
                    async () => /the network is slow/.test(await loading.textContent()),
                    {timeout: 6000});
                await waitForConsole(page, helpText + heightPrompt);
                assert.equal(await loading.isVisible(), false);
                assert.equal(await input.isDisabled(), false);
            } finally {
                await context.close();
                await server.close();
            }
        });
});

// Past the two questions with the keyboard, and the first piece shown: 30-pixel cells.
// Returns the player, who has seen the piece's first fall.
async function startWithKeyboard(page, rows = 10) {
    await page.locator('#console-input').fill(`${rows} 10`);
    await page.locator('#console-input').press('Enter');
    await page.locator('#window').waitFor({state: 'visible'});
    const player = new Player(page, layoutOf(rows, 10, 500));
    await player.waitForNextPiece();
    return player;
}

describe('a new build', () => {
    test(
        'is loaded whole on the first visit after it, never mixed with the last one ' +
            'that the browser keeps',
        async () => {
            const folder = copyOfSite();
            // Files served with their time of change and nothing else, changed a day ago: the
            // browser keeps them for a while without asking the server again.
            const dayAgo = new Date(Date.now() - 24 * 3600 * 1000);
            const age = (name) => utimesSync(resolve(folder, name), dayAgo, dayAgo);
            for (const name of ['index.html', 'page.js', 'blockfall.js', 'blockfall.wasm']) {
                age(name);
            }
            const server = await serveSite(folder, {lastModified: true});
            const context = await browser.newContext({serviceWorkers: 'block'});
            try {
                const page = await context.newPage();
                await page.goto(server.url);
                await waitForConsole(page, helpText + heightPrompt);
                const oldBuild = await page.evaluate(() => page.build);
                // The new build: every file that carries the build carries a new one.
                const newBuild = 'feedfacefeedface';
                for (const name of ['index.html', 'page.js', 'blockfall.js']) {
                    const file = resolve(folder, name);
                    writeFileSync(file, readFileSync(file, 'utf8').replaceAll(oldBuild, newBuild));
                }
                await page.reload();
                await waitForConsole(page, helpText + heightPrompt);
                const builds = await page.evaluate(
                    () => ({
                        index: document.querySelector('meta[name="blockfall-build"]').content,
                        page: page.build,
                        program: createBlockfall.build,
                    }));
                assert.deepEqual(builds, {index: newBuild, page: newBuild, program: newBuild});
            } finally {
                await context.close();
                await server.close();
                rmSync(folder, {recursive: true, force: true});
            }
        });
});

describe('a page whose page.js cannot run', () => {
    const cases = [
        {
            what: 'page.js is served as text',
            fault: ['/page.js', 'text/plain'],
            path: '',
            says: /page\.js, did not run.*JavaScript/,
        },
        {
            what: 'the address of a folder lacks its trailing slash',
            fault: null,
            path: 'games/blockfall',
            says: /trailing slash: open \/games\/blockfall\/ instead/,
        },
    ];
    for (const c of cases) {
        test(`says so when ${c.what}`, async () => {
            const server = await serveSite();
            if (c.fault) {
                server.faults.set(...c.fault);
            }
            const context = await browser.newContext({serviceWorkers: 'block'});
            try {
                const page = await context.newPage();
                // A folder's address without its slash, on a server that does not add it:
                // the page's own files are looked for one folder up.
                if (c.path) {
                    await page.route(server.url + c.path, (route) => route.fulfill({
                        contentType: 'text/html',
                        body: readFileSync(resolve(siteFolder, 'index.html')),
                    }));
                }
                await page.goto(server.url + c.path);
                const shown = await waitFor(
                    'the console\'s message', async () => (await consoleText(page)).trim());
                assert.match(shown, c.says);
                assert.equal(await page.locator('#loading').isVisible(), false);
            } finally {
                await context.close();
                await server.close();
            }
        });
    }
});
