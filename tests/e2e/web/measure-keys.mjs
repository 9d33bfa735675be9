// Prints how long the page takes from a key to the changed canvas: the time from the
// keydown event until the canvas holds the new picture, and until the browser's next
// animation frame after it (when the screen can show it). Then what one show costs on big
// pictures with 1, 4 and 16 changed areas. Run after scripts/build-web:
//   node tests/e2e/web/measure-keys.mjs [PRESSES [ROWS COLS [WIDTH HEIGHT]]]
// with the board (30 x 10) and the browser window's inner size (800 x 800) in pixels.

import {launchBrowser, openPage, serveSite, startGame} from './site.mjs';

const [presses, rows, cols, width, height] =
    [40, 30, 10, 800, 800].map((fallback, i) => Number(process.argv[2 + i] ?? fallback));

// In the page: sends one key and waits for the game to hand the canvas a new picture,
// then checks that the canvas's pixels did change.
function timeKey(page, key) {
    return page.evaluate(async (key) => {
        const canvas = document.getElementById('window');
        const context = canvas.getContext('2d');
        const pixels = () =>
            new Uint32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        const before = pixels();
        const show = page.show;
        let start = 0;
        const shown = new Promise((done) => {
            page.show = (image, areas) => {
                show(image, areas);
                done(performance.now() - start);
            };
        });
        const timeout = new Promise((done) => setTimeout(() => done(null), 1000));
        start = performance.now();
        window.dispatchEvent(new KeyboardEvent('keydown', {key, bubbles: true}));
        const drawn = await Promise.race([shown, timeout]);
        page.show = show;
        if (drawn === null || pixels().every((pixel, i) => pixel === before[i])) {
            return null;
        }
        await new Promise((frame) => requestAnimationFrame(frame));
        return {drawn, frame: performance.now() - start};
    }, key);
}

function summary(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
    return `median ${at(0.5).toFixed(2)} ms, 90th percentile ${at(0.9).toFixed(2)} ms, ` +
        `most ${sorted[sorted.length - 1].toFixed(2)} ms`;
}

// Waits for the tick after a key to change the canvas, so that the next arrow acts.
function waitForTick(page) {
    return page.evaluate(async () => {
        const canvas = document.getElementById('window');
        const context = canvas.getContext('2d');
        const pixels = () =>
            new Uint32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        const before = pixels();
        const start = performance.now();
        while (pixels().every((pixel, i) => pixel === before[i]) &&
               performance.now() - start < 2000) {
            await new Promise((later) => setTimeout(later, 5));
        }
    });
}

// In the page: the mean time of one show of the given number of areas, each the box of a
// piece (4 x 2 cells), spread along the board's diagonal, until the canvas holds them
// (reading one pixel back waits for the drawing). The mean of many, as the page's clock
// counts in tenths of a millisecond.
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
        const start = performance.now();
        for (let repeat = 0; repeat < shows; ++repeat) {
            page.show(image, areas);
            context.getImageData(0, 0, 1, 1);
        }
        return (performance.now() - start) / shows;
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
        console.log(`one show of a ${300 * cellSize + 200} x ${300 * cellSize} picture, ` +
                    `mean of 50: ${figures.join(', ')}`);
        await context.close();
    }
}

const site = await serveSite();
const browser = await launchBrowser();
try {
    const {page} = await openPage(browser, site.url, {viewport: {width, height}});
    await startGame(page, rows, cols);
    await waitForTick(page);
    const drawn = [];
    const frames = [];
    for (let press = 0; press < presses; ++press) {
        // Left and right in turn keep the piece in the middle of the board.
        const timing = await timeKey(page, press % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
        if (timing) {
            drawn.push(timing.drawn);
            frames.push(timing.frame);
        }
        await waitForTick(page);
    }
    console.log(`board ${rows} x ${cols} in a window of ${width} x ${height}:`);
    console.log(`${drawn.length} of ${presses} keys, key to the changed canvas: ${summary(drawn)}`);
    console.log(
        `${frames.length} of ${presses} keys, key to the next animation frame: ${summary(frames)}`);
    await measureShows(browser, site.url);
} finally {
    await browser.close();
    await site.close();
}
