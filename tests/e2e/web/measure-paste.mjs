// Prints how long the page takes to answer a pasted answer of many digits: from the Enter
// until the console shows the game's message for it. The game reads the console a buffer
// of 256 bytes at a time. Run after scripts/build-web:
//   node tests/e2e/web/measure-paste.mjs [MEGABYTES]
// with the answer's size (3.6 MB).

import {gameTexts, heightPrompt, launchBrowser, openPage, serveSite} from './site.mjs';

const megabytes = Number(process.argv[2] ?? 3.6);

const site = await serveSite();
const browser = await launchBrowser();
try {
    const {page} = await openPage(browser, site.url);
    const seconds = await page.evaluate(async ({size, answered}) => {
        const console = document.getElementById('console');
        const input = document.getElementById('console-input');
        input.value = '9'.repeat(size);
        const start = performance.now();
        document.getElementById('console-form').requestSubmit();
        while (!console.textContent.endsWith(answered)) {
            await new Promise((later) => setTimeout(later, 1));
        }
        return (performance.now() - start) / 1000;
    }, {size: Math.round(megabytes * 1e6), answered: gameTexts.outOfRange + heightPrompt});
    console.log(`a pasted answer of ${megabytes} MB answered in ${seconds.toFixed(2)} s`);
} finally {
    await browser.close();
    await site.close();
}
