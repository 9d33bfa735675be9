// The page side of the web backend: the console element and its input line, the keys of
// the window, the canvas, the texts drawn by the canvas itself, and the program's start
// and end. blockfall.js, loaded after this file, makes the program (createBlockfall), which
// reaches this side through `page`; everything that touches the program's memory stays on
// that side.
//
// Sections: 1. the console  2. the keys  3. waiting  4. the window  5. texts
//           6. start and end  7. the site kept for visits without the network

'use strict';

var page = (function() {
    const consoleText = document.getElementById('console');
    const consoleForm = document.getElementById('console-form');
    const consoleInput = document.getElementById('console-input');
    const canvas = document.getElementById('window');
    const endControls = document.getElementById('ended');
    const windowTexts = document.getElementById('window-texts');
    const fontFamily = '"blockfall-hei"';
    const loading = document.getElementById('loading');
    // The build this file is of, written in by the site's build, as in the page's other
    // files: the page runs only files of one build.
    const build = '@BUILD@';
    // A phone or a tablet: the buttons, and the window scaled to the screen.
    const touchScreen = window.matchMedia('(pointer: coarse)').matches;

    // ---- 1. The console ---------------------------------------------------------------

    // What the player typed and the program has not read yet, as UTF-8 bytes: the lines
    // from typedStart on. A read takes a view and moves the start, so that a long paste
    // read a buffer at a time is copied once, not once for every read.
    let typed = new Uint8Array(0);
    let typedStart = 0;
    const encoder = new TextEncoder();

    function write(text) {
        consoleText.append(text);
        consoleText.scrollTop = consoleText.scrollHeight;
    }

    // The page's own lines are English in a Chinese console: a screen reader says them so.
    function writeEnglishLine(line) {
        const english = document.createElement('span');
        english.lang = 'en';
        english.textContent = line;
        consoleText.append(endsLine() ? '' : '\n', english, '\n');
        consoleText.scrollTop = consoleText.scrollHeight;
    }

    function endsLine() {
        const text = consoleText.textContent;
        return text === '' || text.endsWith('\n');
    }

    // A terminal shows the answer where it was typed, after the prompt, with its line break.
    function answer(event) {
        event.preventDefault();
        const line = consoleInput.value + '\n';
        consoleInput.value = '';
        write(line);
        const bytes = encoder.encode(line);
        const joined = new Uint8Array(typedCount() + bytes.length);
        joined.set(typed.subarray(typedStart));
        joined.set(bytes, typedCount());
        typed = joined;
        typedStart = 0;
        wake();
    }

    function typedCount() { return typed.length - typedStart; }

    function takeTyped(size) {
        const taken = typed.subarray(typedStart, typedStart + size);
        typedStart += taken.length;
        return taken;
    }

    consoleForm.addEventListener('submit', answer);

    // At the prompt a click anywhere on the page gives the typing back to the answer line;
    // a click that selected console text leaves it selected, to be copied.
    document.addEventListener('click', () => {
        if (!consoleInput.disabled && document.getSelection().isCollapsed) {
            consoleInput.focus();
        }
    });

    function clearConsole() {
        consoleText.textContent = '';
        typed = new Uint8Array(0);
        typedStart = 0;
    }

    // ---- 2. The keys ------------------------------------------------------------------

    // The console key codes of the keys that type no character, by the browser's name of
    // the key, as the desktop's console run-time hands them out: the program's own table
    // (seam/key_codes.h), handed over key by key by learnKey before any key can come.
    const namedKeys = {};

    function learnKey(name, codes) {
        namedKeys[name] = codes;
    }

    // Bounded, so that a flood of keys cannot grow memory; like the desktop's queue.
    const keyCapacity = 1024;
    const keys = [];

    function codesOf(event) {
        if (event.ctrlKey && /^[a-z]$/i.test(event.key)) {
            return [event.key.toLowerCase().charCodeAt(0) - 96];
        }
        if (Object.hasOwn(namedKeys, event.key)) {
            return namedKeys[event.key];
        }
        // A key that types one printable ASCII character gives its code; other text, as an
        // input method would give it, is not a console key.
        if (event.key.length === 1 && event.key >= ' ' && event.key <= '~') {
            return [event.key.charCodeAt(0)];
        }
        return [];
    }

    // Browser shortcuts (reload, the developer tools, closing the tab) stay the browser's.
    function isShortcut(event) {
        return event.ctrlKey || event.altKey || event.metaKey || /^F\d+$/.test(event.key);
    }

    function keyDown(event) {
        const codes = codesOf(event);
        if (codes.length === 0) {
            return;
        }
        if (!isShortcut(event)) {
            event.preventDefault();
        }
        press(codes);
    }

    // The codes of one key go in together or not at all: a prefix never comes alone.
    function press(codes) {
        if (keys.length + codes.length <= keyCapacity) {
            keys.push(...codes);
            wake();
        }
    }

    // On a touch screen one touch is one key of the game: a button's, as it goes down; on
    // the window, a tap turns (Up), a swipe left or right shifts (Left, Right), a swipe
    // down drops (s). Nothing repeats while a finger stays down.
    const buttons = document.querySelectorAll('#controls button');

    function pressButton(event) {
        event.preventDefault();
        press(
            namedKeys[event.currentTarget.dataset.key] ??
            [event.currentTarget.dataset.key.charCodeAt(0)]);
    }

    // A click with no pointer behind it, from a screen reader or the keyboard, presses it too.
    function clickButton(event) {
        if (event.detail === 0) {
            pressButton(event);
        }
    }

    for (const button of buttons) {
        button.addEventListener('pointerdown', pressButton);
        button.addEventListener('click', clickButton);
    }

    // A finger that moves less than this is a tap.
    const swipeDistance = 16;
    let swipeStart = null;

    // A mouse's click on the window stays what it is on a desktop: nothing for the game.
    function startSwipe(event) {
        if (event.pointerType === 'mouse') {
            return;
        }
        event.preventDefault();
        swipeStart = {x: event.clientX, y: event.clientY, id: event.pointerId};
    }

    function endSwipe(event) {
        if (!swipeStart || swipeStart.id !== event.pointerId) {
            return;
        }
        const dx = event.clientX - swipeStart.x;
        const dy = event.clientY - swipeStart.y;
        swipeStart = null;
        if (Math.max(Math.abs(dx), Math.abs(dy)) < swipeDistance) {
            press(namedKeys.ArrowUp);
        } else if (Math.abs(dx) > Math.abs(dy)) {
            press(dx < 0 ? namedKeys.ArrowLeft : namedKeys.ArrowRight);
        } else if (dy > 0) {
            press(['s'.charCodeAt(0)]);
        } else {
            press(namedKeys.ArrowUp);
        }
    }

    canvas.addEventListener('pointerdown', startSwipe);
    canvas.addEventListener('pointerup', endSwipe);
    canvas.addEventListener('pointercancel', () => {
        swipeStart = null;
    });

    // ---- 3. Waiting -------------------------------------------------------------------

    // Set while the program waits for the page: a typed line, a key or a deadline. Called
    // by the event that ends the wait, it runs the program on to its next wait.
    let wakeProgram = null;
    // When the waiting program's deadline comes, on performance.now()'s clock, or null.
    let wakeAt = null;
    // One timer serves every wait. A key ends a wait, and the next one starts at once with
    // a later deadline: the timer armed for an earlier one stays, and when it comes arms
    // itself again for the rest, so that a key arms and clears no timer of its own.
    let timer = null;
    let timerDue = 0;

    // The game's clock stands still while the page is hidden, and goes on from where it
    // stood when the page shows again: nobody watches a hidden game fall.
    let hiddenSince = document.hidden ? performance.now() : null;
    let hiddenFor = 0;

    function now() { return (hiddenSince ?? performance.now()) - hiddenFor; }

    document.addEventListener('visibilitychange', () => {
        if (document.hidden) {
            hiddenSince ??= performance.now();
            return;
        }
        if (hiddenSince !== null) {
            hiddenFor += performance.now() - hiddenSince;
            hiddenSince = null;
        }
        wake();
    });

    function wake() {
        if (wakeProgram) {
            const resume = wakeProgram;
            wakeProgram = null;
            wakeAt = null;
            resume();
        }
    }

    // Calls resume on the next line or key, or after milliseconds when given; a hidden
    // page waits for its next line or key, or until it shows again.
    function nextEvent(milliseconds, resume) {
        wakeProgram = resume;
        wakeAt = milliseconds >= 0 && !document.hidden ? performance.now() + milliseconds : null;
        if (wakeAt !== null && (timer === null || timerDue > wakeAt)) {
            clearTimeout(timer);
            armTimer(wakeAt);
        }
    }

    function armTimer(due) {
        timerDue = due;
        timer = setTimeout(timerCame, Math.ceil(due - performance.now()));
    }

    function timerCame() {
        timer = null;
        if (wakeAt === null) {
            return;
        }
        if (timerDue >= wakeAt) {
            wake();
        } else {
            armTimer(wakeAt);
        }
    }

    // ---- 4. The window ----------------------------------------------------------------

    // The picture at its own size; the canvas holds it scaled by a whole factor, so that
    // every pixel stays a sharp square on a high-density screen.
    const picture = document.createElement('canvas');
    const pictureContext = picture.getContext('2d');
    const windowContext = canvas.getContext('2d', {alpha: false});
    const windowRoom = document.getElementById('screen');

    // CSS pixels a pixel of the picture takes: one on a desktop, whose screen the game's
    // window rule measured; on a touch screen the room the page leaves the window.
    let shownScale = 1;

    // A desktop's canvas shows its pixels as they are; a touch screen's holds at least as
    // many as its CSS size takes on the screen, which the browser brings to that size.
    function pixelScale() {
        const ratio = window.devicePixelRatio || 1;
        if (!touchScreen) {
            return Math.max(1, Math.floor(ratio));
        }
        return Math.max(1, Math.ceil(shownScale * ratio - 0.01));
    }

    // A touch screen's window fills the room under the console and beside the buttons,
    // the whole picture in sight, sharp squares where its scale is a whole number of
    // device pixels and smoothed where it is not.
    function fitWindow() {
        if (touchScreen && !canvas.hidden) {
            shownScale = Math.min(
                windowRoom.clientWidth / picture.width, windowRoom.clientHeight / picture.height);
        }
        canvas.style.width = picture.width * shownScale + 'px';
        canvas.style.height = picture.height * shownScale + 'px';
        const devicePixels = shownScale * (window.devicePixelRatio || 1);
        canvas.style.imageRendering =
            Math.abs(devicePixels - Math.round(devicePixels)) < 0.01 ? 'pixelated' : 'auto';
    }

    window.addEventListener('resize', fitWindow);

    // The screen the game's window rule measures. A touch screen's is counted in device
    // pixels, never fewer than two a CSS pixel: there the page scales the window to fit,
    // and a phone's width in CSS pixels would leave a board of tiny cells and cut the
    // summary line.
    function screenSize() {
        if (!touchScreen) {
            return [window.innerWidth, window.innerHeight];
        }
        const ratio = Math.max(2, window.devicePixelRatio || 1);
        return [Math.floor(window.innerWidth * ratio), Math.floor(window.innerHeight * ratio)];
    }

    function openWindow(width, height) {
        picture.width = width;
        picture.height = height;
        canvas.hidden = false;
        consoleInput.disabled = true;
        consoleInput.blur();
        document.body.classList.add('playing');
        fitWindow();
        consoleText.scrollTop = consoleText.scrollHeight;
        window.addEventListener('keydown', keyDown);
        canvas.scrollIntoView({block: 'nearest', inline: 'nearest'});
    }

    // The image holds the whole picture; only the areas, four numbers each (left, top,
    // width, height), changed since the last show. At one device pixel a pixel they go
    // straight onto the window canvas. Scaled, they go into the picture canvas first, every
    // area before the window canvas draws any (a draw between two writes would make the next
    // write copy the whole picture first), and are drawn from there. A canvas resized for a
    // new pixel scale starts empty and gets all of the picture again, as does the picture
    // canvas, which the shows at one device pixel a pixel leave behind.
    function show(image, areas) {
        const scale = pixelScale();
        if (canvas.width !== picture.width * scale || canvas.height !== picture.height * scale) {
            canvas.width = picture.width * scale;
            canvas.height = picture.height * scale;
            showWhole(image, scale);
        } else if (scale === 1) {
            putAreas(windowContext, image, areas);
        } else {
            putAreas(pictureContext, image, areas);
            drawAreas(areas, scale);
        }
    }

    function showWhole(image, scale) {
        if (scale === 1) {
            windowContext.putImageData(image, 0, 0);
            return;
        }
        pictureContext.putImageData(image, 0, 0);
        // Resizing also resets the context, whose smoothing would blur the squares.
        windowContext.imageSmoothingEnabled = false;
        windowContext.drawImage(picture, 0, 0, canvas.width, canvas.height);
    }

    function putAreas(context, image, areas) {
        for (let i = 0; i < areas.length; i += 4) {
            context.putImageData(image, 0, 0, areas[i], areas[i + 1], areas[i + 2], areas[i + 3]);
        }
    }

    function drawAreas(areas, scale) {
        for (let i = 0; i < areas.length; i += 4) {
            const left = areas[i];
            const top = areas[i + 1];
            const width = areas[i + 2];
            const height = areas[i + 3];
            windowContext.drawImage(
                picture, left, top, width, height, left * scale, top * scale, width * scale,
                height * scale);
        }
    }

    // The picture's texts, a line for each row of them, for a screen reader: the canvas's
    // description, and read out as they change, each line alone.
    function showTexts(text) {
        const lines = text === '' ? [] : text.split('\n');
        while (windowTexts.children.length > lines.length) {
            windowTexts.lastElementChild.remove();
        }
        lines.forEach((line, i) => {
            const shown = windowTexts.children[i] ??
                windowTexts.appendChild(document.createElement('p'));
            if (shown.textContent !== line) {
                shown.textContent = line;
            }
        });
    }

    function closeWindow() {
        canvas.hidden = true;
        document.body.classList.remove('playing');
        windowTexts.replaceChildren();
        keys.length = 0;
    }

    // ---- 5. Texts ---------------------------------------------------------------------

    // Every face is drawn in the one font the page ships: the faces the program names are
    // not on every machine, and the same glyphs should show in every browser.
    const textCanvas = document.createElement('canvas');
    const textContext = textCanvas.getContext('2d', {willReadFrequently: true});
    const styles = new Map();

    // The font's line fills the text's box, as on the desktop; a width stretches the glyphs
    // so that ten digits are ten such widths.
    function textStyle(height, width) {
        const key = height + 'x' + width;
        if (!styles.has(key)) {
            textContext.setTransform(1, 0, 0, 1, 0, 0);
            textContext.font = '100px ' + fontFamily;
            const probe = textContext.measureText('0123456789');
            const size =
                (100 * height) / (probe.fontBoundingBoxAscent + probe.fontBoundingBoxDescent);
            const digitsWidth = (probe.width * size) / 100;
            styles.set(key, {
                font: size + 'px ' + fontFamily,
                baseline: (probe.fontBoundingBoxAscent * size) / 100,
                stretch: width > 0 ? (10 * width) / digitsWidth : 1,
            });
        }
        return styles.get(key);
    }

    function textWidth(text, height, width) {
        const style = textStyle(height, width);
        textContext.setTransform(1, 0, 0, 1, 0, 0);
        textContext.font = style.font;
        return Math.round(textContext.measureText(text).width * style.stretch);
    }

    // How much of each pixel of the box the glyphs cover, 0 to 255, row by row.
    function textCoverage(text, height, width, boxWidth) {
        const style = textStyle(height, width);
        textCanvas.width = boxWidth;
        textCanvas.height = height;
        textContext.font = style.font;
        textContext.setTransform(style.stretch, 0, 0, 1, 0, 0);
        textContext.fillStyle = '#fff';
        textContext.fillText(text, 0, style.baseline);
        const rgba = textContext.getImageData(0, 0, boxWidth, height).data;
        const coverage = new Uint8Array(boxWidth * height);
        for (let i = 0; i < coverage.length; ++i) {
            coverage[i] = rgba[4 * i + 3];
        }
        return coverage;
    }

    // ---- 6. Start and end -------------------------------------------------------------

    // Why the program could not be loaded, told in words for the player with what to do.
    class LoadFailure extends Error {}

    const serveIt = 'serve the folder that holds index.html over http, for example with ' +
        '"python3 -m http.server" run in that folder, and open the address it gives ' +
        '(http://localhost:8000/).';

    const tryAgain = ' Check the connection, then reload the page.';

    // A network slower than this still loads, and the page says it is slow; the service
    // worker gives its kept copy after as long.
    const slowNetwork = 4000;

    function tellSlowNetwork() {
        loading.textContent = 'still loading blockfall: the network is slow';
    }

    // The program, fetched and compiled once: each game runs in a fresh instance of it, with
    // memory of its own, so that "play again" starts from a clean state without the network.
    // The service worker, where it has kept the site, gives its copy in place of a failing
    // network: a failure that comes here had no copy, and is the network's, but for a file
    // the server says it does not have.
    async function compileProgram() {
        if (location.protocol === 'file:') {
            throw new LoadFailure(
                'blockfall cannot start from a page opened from the disk (file://): browsers ' +
                'run its program, blockfall.wasm, only from a web server. Instead, ' + serveIt);
        }
        const slow = setTimeout(tellSlowNetwork, slowNetwork);
        let response;
        let bytes;
        try {
            response = await fetch('blockfall.wasm?build=' + build);
            if (response.ok) {
                bytes = await response.arrayBuffer();
            }
        } catch (error) {
            throw new LoadFailure(
                'blockfall cannot start: the network failed while it brought the game\'s program (' +
                error.message + '), and this browser has no copy of the site kept.' + tryAgain);
        } finally {
            clearTimeout(slow);
        }
        if (response.status >= 500) {
            throw new LoadFailure(
                'blockfall cannot start: the server failed to send the game\'s program (' +
                response.status + ' ' + response.statusText + '), and this browser has no ' +
                'copy of the site kept. Reload the page in a while.');
        }
        if (!response.ok) {
            throw new LoadFailure(
                'blockfall cannot start: the server has no blockfall.wasm, the game\'s program, ' +
                'beside this page (' + response.status + ' ' + response.statusText + '). Copy ' +
                'all the files of the site to the server, or ' + serveIt);
        }
        try {
            return await WebAssembly.compile(bytes);
        } catch (error) {
            throw new LoadFailure(
                'blockfall cannot start: blockfall.wasm is not a program this browser can run (' +
                error.message + '). Copy the files of one build of the site to the server again.');
        }
    }

    const compiled = compileProgram();
    // Handled where it is awaited; until then the browser would report it as unhandled.
    compiled.catch(() => {});

    // The page's files of two builds would not fit together: the HTTP cache of a visit
    // before a new build, or a server that does not tell a file's build by its address.
    function checkBuild() {
        const builds = {
            'index.html': document.querySelector('meta[name="blockfall-build"]')?.content,
            'page.js': build,
            'blockfall.js': createBlockfall.build,
        };
        const others = Object.keys(builds).filter((file) => builds[file] !== build);
        if (others.length > 0) {
            throw new LoadFailure(
                'blockfall cannot start: its files come from two builds of the site (' +
                others.join(', ') + ' not of page.js\'s build ' + build + '). Reload the ' +
                'page; if this stays, copy the files of one build of the site to the server.');
        }
    }

    function instantiate(program) {
        if (typeof createBlockfall !== 'function') {
            throw new LoadFailure(
                'blockfall cannot start: blockfall.js, which starts the game\'s program, did ' +
                'not load. Copy all the files of the site to the server, or ' + serveIt);
        }
        checkBuild();
        return new Promise((resolve, reject) => {
            createBlockfall({
                noInitialRun: true,
                instantiateWasm: (imports, receive) => {
                    WebAssembly.instantiate(program, imports)
                        .then((instance) => receive(instance, program))
                        .catch(reject);
                    return {};
                },
                onAbort: (reason) => stopped(reason),
            }).then(resolve, reject);
        });
    }

    let finished = false;

    // The console's last line says how the program ended, as a shell would after it; an
    // abort is reported by the runtime and by main's promise, and told once.
    function finish(lastLine) {
        if (finished) {
            return;
        }
        finished = true;
        window.removeEventListener('keydown', keyDown);
        writeEnglishLine(lastLine);
        document.body.classList.add('ended');
        endControls.hidden = false;
        document.getElementById('play-again').focus();
    }

    const ended = (status) => finish('blockfall ended (exit status ' + status + ')');
    const stopped = (reason) => finish('blockfall stopped: ' + reason);

    // Nothing on the page can be played: the answer line stays off.
    function cannotStart(failure) {
        loading.hidden = true;
        consoleInput.placeholder = '';
        writeEnglishLine(failure.message);
        console.error(failure.message);
        consoleInput.disabled = true;
    }

    // A game from the first line of the console: the page as it was before the last one.
    function playAgain() {
        endControls.hidden = true;
        document.body.classList.remove('ended');
        closeWindow();
        clearConsole();
        finished = false;
        run();
    }

    document.getElementById('play-again').addEventListener('click', playAgain);
    if (touchScreen) {
        document.body.classList.add('touch');
    }

    // The texts are drawn only once their font is there, so that the first frame has it too.
    async function run() {
        let program;
        try {
            await document.fonts.load('16px ' + fontFamily);
        } catch (error) {
            console.warn('blockfall: the page\'s font did not load; texts use another font', error);
        }
        try {
            program = await instantiate(await compiled);
        } catch (error) {
            cannotStart(error instanceof LoadFailure ? error : new LoadFailure(
                'blockfall cannot start: ' + error + '. Copy the files of one build of the ' +
                'site to the server again.'));
            return;
        }
        loading.hidden = true;
        consoleInput.placeholder = '';
        consoleInput.disabled = false;
        consoleInput.focus();
        try {
            ended(await program.ccall(
                'main', 'number', ['number', 'number'], [0, 0], {async: true}));
        } catch (error) {
            stopped(error);
        }
    }

    document.addEventListener('DOMContentLoaded', run);

    // ---- 7. The site kept for visits without the network ------------------------------

    // service-worker.js keeps the site's files; browsers offer it only over https or on
    // this machine's own addresses.
    if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
        navigator.serviceWorker.register('service-worker.js').catch((error) => {
            console.warn('blockfall: the page will need the network on every visit', error);
        });
    }

    return {
        build,
        write,
        takeTyped,
        learnKey,
        typedCount,
        keyCount: () => keys.length,
        takeKey: () => keys.shift(),
        nextEvent,
        now,
        screenSize,
        openWindow,
        show,
        textWidth,
        textCoverage,
        showTexts,
    };
})();
