// The browser version's figures for `make bench`, on the phone profile of
// the browser tests (headless Chromium, 915 x 412 CSS pixels, software
// WebGL2); scripts/web-bench.sh runs it pinned to two cores. One line each,
// the name first and the ratio to its goal or bare cost last:
//   browser_frame_p50_ms, browser_frame_p99_ms  the game's own work per
//       frame (busline_frame, timed by the page) while the autopilot drives
//       level 3, against the 4 ms goal
//   browser_first_frame_ms, browser_first_menu_frame_ms  from the
//       navigation's start to the first frame drawn (the title card) and to
//       the first frame of the main menu (after the card's own 2 s), on
//       localhost, against 2 s
//   browser_site_gzip_bytes  what a first launch transfers, the site's own
//       server compressing as it does: the service worker and every file it
//       keeps for offline play (its list, as the build stamped it), against
//       the module's share of it
// `node bench/browser_bench.mjs SITE`
import { get } from 'node:http';
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { patience, Phone } from '../tests/browser/phone.mjs';

const kFrameGoalMs = 4;
const kFirstMenuGoalMs = 2000;
// Level 3 lasts about 90 s of game time, and once it is over the page
// stops drawing; a call plays at most 0.1 s (six game frames) however slow
// the machine, so 600 calls fit in the level before its end.
const kMeasuredFrames = 600;
const kSettleFrames = 120;     // the level's first frames load and place it
const kLinesKept = 40;

function percentile(sorted, p) {
    return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

function line(name, detail, ratio) {
    console.log(`${name}  ${detail}  ${ratio.toFixed(3)}`);
}

// Marks, inside the page, the times of the first frame drawn (the title
// card) and of the first frame that shows the main menu: checked in every
// animation frame from the page's start, so each is late by a frame at most.
function markFirstFrames() {
    const look = () => {
        const hook = window.busline;
        const drawn = Boolean(hook && hook.frames > 0);
        if (drawn && window.firstFrameMs === undefined) window.firstFrameMs = performance.now();
        if (drawn && hook.state().scene === 'MainMenu') {
            window.firstMenuFrameMs = performance.now();
            return;
        }
        requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
}

async function firstFrames(phone) {
    await phone.context.addInitScript(markFirstFrames);
    await phone.load();
    await phone.page.waitForFunction(() => window.firstMenuFrameMs !== undefined, null, { timeout: patience.menuMs });
    return phone.page.evaluate(() => ({ card: window.firstFrameMs, menu: window.firstMenuFrameMs }));
}

async function frameTimes(phone) {
    await phone.load('level=3&bus=0&autopilot=1&fresh=1');
    await phone.waitFor('level 3 under way', (s) => s.scene === 'GamePlay' && s.level === 3);
    await phone.frames(kSettleFrames);
    const hasTimes = await phone.page.evaluate(() => Array.isArray(window.busline.frameTimes));
    if (!hasTimes) throw new Error('the page keeps no window.busline.frameTimes');
    const from = await phone.page.evaluate(() => {
        window.busline.frameTimes.length = 0;
        return window.busline.state();
    });
    // Waits for the frames, or for the level's end (which would leave no
    // more to come).
    await phone.page.waitForFunction((n) => {
        const s = window.busline.state();
        return window.busline.frameTimes.length >= n || s.complete || s.failed || s.scene !== 'GamePlay';
    }, kMeasuredFrames, { timeout: patience.levelMs, polling: 'raf' });
    const { times, to } = await phone.page.evaluate(() => ({
        times: window.busline.frameTimes.slice(),
        to: window.busline.state(),
    }));
    if (to.complete || to.failed || to.scene !== 'GamePlay')
        throw new Error(`level 3 ended after ${times.length} of its ${kMeasuredFrames} frames were timed: ${JSON.stringify(to)}`);
    return { times, gameFramesPerCall: (to.frame - from.frame) / times.length, quality: to.quality };
}

// The bytes of one file as the server sends it to a browser that takes gzip.
function transferBytes(url) {
    return new Promise((done, failed) => {
        get(url, { headers: { 'Accept-Encoding': 'gzip' } }, (response) => {
            let bytes = 0;
            response.on('data', (chunk) => { bytes += chunk.length; });
            response.on('end', () => (response.statusCode === 200 ? done(bytes) : failed(new Error(`${url}: ${response.statusCode}`))));
        }).on('error', failed);
    });
}

// The worker's list of the files it keeps, from the stamped worker.
function keptFiles(site) {
    const listed = /^const SITE_FILES = (\[[^;]*\]);$/m.exec(readFileSync(path.join(site, 'sw.js'), 'utf8'));
    if (!listed) throw new Error(`${site}/sw.js has no stamped list of files`);
    return JSON.parse(listed[1]);
}

async function transfer(phone, site) {
    const files = ['./sw.js', ...keptFiles(site)];
    let total = 0, module = 0;
    for (const file of files) {
        const bytes = await transferBytes(new URL(file, `${phone.server.origin}/`).href);
        total += bytes;
        if (file === './game.wasm') module = bytes;
    }
    if (!module) throw new Error('the service worker does not keep game.wasm');
    return { total, module, count: files.length };
}

// What the page and its browser said last, told when a run fails: a wait
// that ends with the page closed says nothing of why on its own.
function watch(phone) {
    const said = [];
    const keep = (text) => {
        said.push(text);
        if (said.length > kLinesKept) said.shift();
    };
    phone.page.on('console', (m) => keep(`console ${m.type()}: ${m.text()}`));
    phone.page.on('crash', () => keep('the page crashed'));
    phone.page.on('close', () => keep('the page closed'));
    phone.browser.on('disconnected', () => keep('the browser went away'));
    return said;
}

async function main() {
    const site = process.argv[2];
    const phone = await Phone.open({ site });
    const said = watch(phone);
    try {
        const first = await firstFrames(phone);
        const timed = await frameTimes(phone);
        const times = timed.times.sort((a, b) => a - b);
        const p50 = percentile(times, 0.5), p99 = percentile(times, 0.99);
        line('browser_frame_p50_ms', `${p50.toFixed(2)} ms of ${times.length} calls, ` +
             `${timed.gameFramesPerCall.toFixed(2)} game frames a call, quality ${timed.quality}`, p50 / kFrameGoalMs);
        line('browser_frame_p99_ms', `${p99.toFixed(2)} ms`, p99 / kFrameGoalMs);
        line('browser_first_frame_ms', `${first.card.toFixed(0)} ms`, first.card / kFirstMenuGoalMs);
        line('browser_first_menu_frame_ms', `${first.menu.toFixed(0)} ms`, first.menu / kFirstMenuGoalMs);
        const sent = await transfer(phone, site);
        line('browser_site_gzip_bytes', `${sent.total} in ${sent.count} files, the module ${sent.module}`,
             sent.total / sent.module);
    } catch (e) {
        e.message += `\nthe page's last words:\n  ${said.join('\n  ')}`;
        throw e;
    } finally {
        await phone.close();
    }
}

main().catch((e) => {
    console.error(`browser bench: ${e.message}`);
    process.exit(1);
});
