// scripts/play-web as a player first meets it: it says what it installs, shows how far the
// build has got, and prints the address to open. The package manager is a stand-in that
// reports emscripten missing and says what it would fetch; the build is the real one.

import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import {chmodSync, mkdtempSync, rmSync, utimesSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {resolve} from 'node:path';
import {test} from 'node:test';

import {sourceTree, waitFor} from './site.mjs';

// Programs that stand in for dpkg-query and apt-get: emscripten is missing, everything
// else is there as it is.
function standIns() {
    const folder = mkdtempSync(resolve(tmpdir(), 'blockfall-apt-'));
    const script = (name, body) => {
        writeFileSync(resolve(folder, name), '#!/bin/sh\n' + body);
        chmodSync(resolve(folder, name), 0o755);
    };
    script('dpkg-query', 'for last; do :; done\n' +
               'if [ "$last" = emscripten ]; then printf "unknown ok not-installed"; exit 0; fi\n' +
               'exec /usr/bin/dpkg-query "$@"\n');
    script('apt-get', 'echo "apt-get $*"\necho "Get:1 http://deb.debian.org/debian bookworm/main ' +
               'amd64 emscripten all 3.1.6~dfsg-5 [109 MB]"\n');
    return folder;
}

test('play-web says what it installs and shows the build\'s progress', async () => {
    const fakes = standIns();
    // A changed source: the build has work to show.
    const now = new Date();
    utimesSync(resolve(sourceTree, 'src/platform/web/window.cpp'), now, now);
    const played = spawn(resolve(sourceTree, 'scripts/play-web'), [], {
        cwd: sourceTree,
        detached: true,
        env: {...process.env, PATH: `${fakes}:${process.env.PATH}`},
    });
    let output = '';
    let errors = '';
    played.stdout.on('data', (data) => output += data);
    played.stderr.on('data', (data) => errors += data);
    try {
        const address = /blockfall is served at http:\/\/127\.0\.0\.1:\d+\//;
        await waitFor(
            'the address', () => address.test(output) || played.exitCode !== null,
            {timeout: 240000, interval: 100});
        assert.match(output, address);
        assert.match(errors, /installing Debian's emscripten .*\(about 150 MB to download/);
        assert.match(errors, /^Get:1 .* emscripten .*\[109 MB\]$/m);
        const lines = output.trim().split('\n');
        const building = lines.indexOf('play-web: building the page in build-emscripten/');
        assert.ok(building >= 0, output);
        const progress = lines.slice(building + 1, -1);
        const shows = (pattern) => progress.some((line) => pattern.test(line));
        assert.ok(shows(/^\[ *\d+%\] Building CXX object .*window\.cpp/), output);
        assert.ok(shows(/^\[ *\d+%\] Linking CXX executable .*blockfall\.js/), output);
        assert.ok(progress.every((line) => /^\[ *\d+%\] /.test(line) && !/Built target/.test(line)),
                  output);
    } finally {
        if (played.exitCode === null) {
            process.kill(-played.pid, 'SIGINT');
        }
        rmSync(fakes, {recursive: true, force: true});
    }
});
