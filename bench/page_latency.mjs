// The page's record. Key to screen as Chromium itself measures it: the EventLatency of its
// own trace for every key, from the key's arrival in the browser to the presentation of the
// frame that shows it, split into the input delay (until the page's main thread starts on
// the key), the processing (the main thread's listeners, with the game's run to its next
// wait) and the presentation (the frame after it, to the screen). The game's keys are
// interleaved at random with those of a minimal canvas page (bench/minimal_page: one
// fillRect on keydown), 30 to 90 ms apart, in one run of one browser. Then the renderer's
// processor time while each page waits without keys, and what one show costs on big
// pictures with 1, 4 and 16 changed areas, each after a frame. Run after scripts/build-web
// (bench/run-page does both):
//   node bench/page_latency.mjs [KEYS [ROWS COLS [WIDTH HEIGHT]]]
// with the keys on each page (300), the board (20 x 10) and the browser window's inner size
// (800 x 800) in pixels.

import {readdirSync, readFileSync} from 'node:fs';
import {fileURLToPath} from 'node:url';

import {heightPrompt, helpText, launchBrowser, openPage, serveSite, startGame, summaryPattern, waitFor, waitForConsole} from '../tests/e2e/web/site.mjs';

const [keysEach, rows, cols, width, height] =
    [300, 20, 10, 800, 800].map((fallback, i) => Number(process.argv[2 + i] ?? fallback));

const minimalFolder = fileURLToPath(new URL('minimal_page/', import.meta.url));

// The trace's clock is the system's monotonic clock in microseconds, as is this one.
const now = () => Number(process.hrtime.bigint() / 1000n);
const pause = (milliseconds) => new Promise((later) => setTimeout(later, milliseconds));

// ---- The game kept in play -------------------------------------------------------------

const summary = summaryPattern('\\d+', '\\d+').source;

function gameIsOver(page) {
    return page.evaluate(
        (summary) => [...document.querySelectorAll('#window-texts p')].some(
            (line) => new RegExp(summary).test(line.textContent)),
        summary);
}

async function startPlay(page) {
    await startGame(page, rows, cols);
    await waitFor('the panel\'s texts', () => page.locator('#window-texts p').count());
}

// Keys that only make the piece fall stack the pieces at the centre: a game that ends is
// started again, and those keys are no part of the record.
async function playAgain(page) {
    await page.keyboard.press('Escape');
    await page.locator('#play-again').waitFor({state: 'visible'});
    await page.locator('#play-again').click();
    await waitForConsole(page, helpText + heightPrompt);
    await startPlay(page);
}

// A fresh game, its piece falling from the top: the last one is ended by drops first.
async function playAnew(page) {
    await waitFor('the end of the game after drops', async () => {
        await page.keyboard.press('s');
        await pause(20);
        return gameIsOver(page);
    }, {timeout: 30000, interval: 0});
    await playAgain(page);
}

// ---- Keys and their trace --------------------------------------------------------------

function shuffled(items) {
    for (let i = items.length - 1; i > 0; --i) {
        const j = Math.floor(Math.random() * (i + 1));
        [items[i], items[j]] = [items[j], items[i]];
    }
    return items;
}

// Presses every key of the run, each between the moment it was sent and the moment the
// browser acknowledged it: the window its EventLatency starts in.
async function pressKeys(pages) {
    const order = shuffled([...Array(keysEach).fill('game'), ...Array(keysEach).fill('minimal')]);
    const sent = [];
    let gameKeys = 0;
    for (const name of order) {
        await pause(30 + 60 * Math.random());
        if (name === 'game' && (await gameIsOver(pages.game))) {
            await playAgain(pages.game);
            await pause(30 + 60 * Math.random());
        }
        // Left and right in turn: the game shifts the piece now and then, and it falls a
        // row with every key.
        const key = name === 'minimal' || gameKeys++ % 2 === 0 ? 'ArrowLeft' : 'ArrowRight';
        const start = now();
        await pages[name].keyboard.press(key);
        sent.push({name, start, end: now()});
    }
    return sent;
}

// The trace's nested async events paired into slices: {name, thread, start, end, args}.
function slicesOf(events) {
    const open = new Map();
    const slices = [];
    for (const event of events.filter(({ph}) => ph === 'b' || ph === 'e')) {
        const thread =
            `${event.pid}/${event.tid}/${event.id2?.local ?? event.id2?.global ?? event.id}`;
        const key = `${thread}/${event.name}`;
        if (event.ph === 'b') {
            open.set(key, event);
        } else if (open.has(key)) {
            const begin = open.get(key);
            open.delete(key);
            slices.push({
                name: event.name,
                pid: event.pid,
                thread,
                start: begin.ts,
                end: event.ts,
                args: begin.args,
            });
        }
    }
    return slices;
}

// Each key press's latency in milliseconds, whole and in its three parts, with the process
// that handled it.
function keyLatencies(trace) {
    const slices = slicesOf(trace.traceEvents.sort((a, b) => a.ts - b.ts));
    const stagesOf = (latency) => slices.filter(
        (stage) => stage.thread === latency.thread && stage.start >= latency.start &&
            stage.end <= latency.end);
    return slices
        .filter(
            ({name, args}) =>
                name === 'EventLatency' && args?.event_latency?.event_type === 'KEY_PRESSED')
        .map((latency) => {
            const main = stagesOf(latency).find(({name}) => name === 'RendererMainProcessing');
            return {
                pid: latency.pid,
                start: latency.start,
                total: (latency.end - latency.start) / 1000,
                inputDelay: main ? (main.start - latency.start) / 1000 : null,
                processing: main ? (main.end - main.start) / 1000 : null,
                presentation: main ? (latency.end - main.end) / 1000 : null,
            };
        });
}

// The latencies of each page's keys: the one that started while the key was being sent.
// The pages are different sites, so each has a renderer process of its own.
function latenciesByPage(sent, latencies) {
    const byPage = {game: [], minimal: []};
    const pids = {game: new Set(), minimal: new Set()};
    for (const key of sent) {
        const latency = latencies.find(({start}) => start >= key.start && start <= key.end);
        if (latency) {
            byPage[key.name].push(latency);
            pids[key.name].add(latency.pid);
        }
    }
    if (pids.game.size !== 1 || pids.minimal.size !== 1 ||
        [...pids.game][0] === [...pids.minimal][0]) {
        throw new Error('the keys\' latencies do not come from one renderer for each page');
    }
    return {byPage, pids: {game: [...pids.game][0], minimal: [...pids.minimal][0]}};
}

// ---- Figures ---------------------------------------------------------------------------

function quantile(values, share) {
    const sorted = values.filter((value) => value !== null).sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
}

function figuresOf(latencies) {
    return {
        keys: latencies.length,
        median: quantile(latencies.map(({total}) => total), 0.5),
        p90: quantile(latencies.map(({total}) => total), 0.9),
        p99: quantile(latencies.map(({total}) => total), 0.99),
        inputDelay: quantile(latencies.map(({inputDelay}) => inputDelay), 0.5),
        processing: quantile(latencies.map(({processing}) => processing), 0.5),
        presentation: quantile(latencies.map(({presentation}) => presentation), 0.5),
    };
}

const columns = ['median', 'p90', 'p99', 'inputDelay', 'processing', 'presentation'];
const headings = ['median', 'p90', 'p99', 'input delay', 'processing', 'presentation'];

function printTable(rows) {
    const widths = rows[0].map((_, i) => Math.max(...rows.map((row) => row[i].length)));
    for (const row of rows) {
        console.log(row.map((cell, i) => cell.padEnd(widths[i])).join('  ').trimEnd());
    }
}

function printLatencies(game, minimal) {
    const ms = (value) => `${value.toFixed(3)} ms`;
    const ratio = (column) => (game[column] / minimal[column]).toFixed(2);
    console.log(
        `key to screen on the page (Chromium's EventLatency; medians of the parts), ` +
        `board ${rows} x ${cols} in ${width} x ${height}, keys interleaved 30-90 ms apart`);
    printTable([
        ['page', 'keys', ...headings],
        [
            'minimal canvas page', `${minimal.keys}/${keysEach}`,
            ...columns.map((c) => ms(minimal[c]))
        ],
        ['the game', `${game.keys}/${keysEach}`, ...columns.map((c) => ms(game[c]))],
        ['game / minimal', '', ...columns.map(ratio)],
    ]);
    const verdict = (column, limit) => `${column} <= ${limit} x the minimal page: ` +
        (game[column] / minimal[column] <= limit ? 'ok' : 'MISS');
    console.log(
        `targets: ${verdict('median', 1.2)}; ${verdict('p90', 1.2)}; ` +
        `${verdict('processing', 1.5)}`);
}

// ---- Waiting without keys --------------------------------------------------------------

// On-processor time of all the threads of a process, in nanoseconds.
function cpuNanoseconds(pid) {
    return readdirSync(`/proc/${pid}/task`).reduce((total, task) => {
        try {
            return total +
                Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
        } catch {
            return total;  // the thread ended
        }
    }, 0);
}

async function idleShare(pid, seconds) {
    const cpu = cpuNanoseconds(pid);
    const start = now();
    await pause(1000 * seconds);
    return (cpuNanoseconds(pid) - cpu) / (1000 * (now() - start));
}

// ---- One show of many areas ------------------------------------------------------------

// In the page: the mean time of one show of the given number of areas, each the box of a
// piece (4 x 2 cells), spread along the board's diagonal, until the canvas holds them
// (reading one pixel back waits for the drawing). Each show comes after an animation
// frame, as in play, so that it meets the canvas the compositor has just taken. The mean
// of many, as the page's clock counts in tenths of a millisecond.
function timeShows(page, areaCount, cellSize, rows, cols) {
    return page.evaluate(async ({areaCount, cellSize, rows, cols}) => {
        const image = await new Promise((taken) => {
            const show = page.show;
            page.show = (image, areas) => {
                page.show = show;
                show(image, areas);
                taken(image);
            };
        });
        const areas = [];
        for (let i = 0; i < areaCount; ++i) {
            const row = Math.floor(((rows - 2) * i) / areaCount);
            const col = Math.floor(((cols - 4) * i) / areaCount);
            areas.push(col * cellSize, row * cellSize, 4 * cellSize, 2 * cellSize);
        }
        const context = document.getElementById('window').getContext('2d');
        const shows = 50;
        let time = 0;
        for (let repeat = 0; repeat < shows; ++repeat) {
            await new Promise((frame) => requestAnimationFrame(() => setTimeout(frame, 0)));
            const start = performance.now();
            page.show(image, areas);
            context.getImageData(0, 0, 1, 1);
            time += performance.now() - start;
        }
        return time / shows;
    }, {areaCount, cellSize, rows, cols});
}

// The pictures of a 300 x 300 board in windows that give it 3, 6 and 9 pixel cells.
const bigPictures = [
    {cellSize: 3, window: {width: 1300, height: 1100}},
    {cellSize: 6, window: {width: 2000, height: 2000}},
    {cellSize: 9, window: {width: 2900, height: 2900}},
];

async function measureShows(browser, url) {
    for (const {cellSize, window} of bigPictures) {
        const {page, context} = await openPage(browser, url, {viewport: window});
        await startGame(page, 300, 300);
        const figures = [];
        for (const areaCount of [1, 4, 16]) {
            const time = await timeShows(page, areaCount, cellSize, 300, 300);
            figures.push(`${areaCount} area${areaCount === 1 ? '' : 's'} ${time.toFixed(2)} ms`);
        }
        console.log(
            `one show of a ${300 * cellSize + 200} x ${300 * cellSize} picture, ` +
            `mean of 50: ${figures.join(', ')}`);
        await context.close();
    }
}

// ---- The run ---------------------------------------------------------------------------

const site = await serveSite();
const minimalSite = await serveSite(minimalFolder);
const browser = await launchBrowser();
try {
    const viewport = {width, height};
    const game = (await openPage(browser, site.url, {viewport})).page;
    await startPlay(game);
    // Another host name is another site: the peer gets a renderer process of its own.
    const minimalContext = await browser.newContext({viewport});
    const minimal = await minimalContext.newPage();
    await minimal.goto(minimalSite.url.replace('127.0.0.1', 'localhost'));
    await browser.startTracing(undefined, {categories: ['input']});
    const sent = await pressKeys({game, minimal});
    const trace = JSON.parse(await browser.stopTracing());
    const {byPage, pids} = latenciesByPage(sent, keyLatencies(trace));
    printLatencies(figuresOf(byPage.game), figuresOf(byPage.minimal));

    await playAnew(game);
    const idleSeconds = 10;
    const [gameIdle, minimalIdle] = await Promise.all(
        [idleShare(pids.game, idleSeconds), idleShare(pids.minimal, idleSeconds)]);
    console.log(
        `renderer's processor time without keys, over ${idleSeconds} s: the game ` +
        `${(100 * gameIdle).toFixed(2)} % (its piece falling), the minimal page ` +
        `${(100 * minimalIdle).toFixed(2)} %`);
    await measureShows(browser, site.url);
} finally {
    await browser.close();
    await minimalSite.close();
    await site.close();
}
