// A phone in a real browser: Debian's Chromium driven by playwright-core,
// drawing WebGL2 in software (SwiftShader), in a landscape phone's shape
// (915 x 412 CSS pixels at 2.6 device pixels each, touch, a mobile
// viewport), on the built site served from 127.0.0.1 — a secure origin, which
// the tilt sensor and the service worker need.
//
// Every console error, uncaught error and unhandled rejection of the page is
// a problem; a wait fails at the first one, and closing the phone fails if
// any came.
import { createRequire } from 'node:module';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { startServer } from '../../web/serve.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const { chromium } = require('playwright-core');

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const chromiumPath = '/usr/bin/chromium';
export const phoneShape = { width: 915, height: 412, deviceScaleFactor: 2.6 };

// A wait's failure timeout: long enough for a loaded machine to play a
// level in software rendering, so that only a game that never gets there
// reaches it.
export const patience = { menuMs: 120_000, levelMs: 900_000 };

// The built site, or a loud failure that says how to build it.
export function siteFolder() {
    const site = process.env.BUSLINE_SITE || path.join(repo, 'build-web/site');
    for (const file of ['index.html', 'game.wasm']) {
        if (!existsSync(path.join(site, file)))
            throw new Error(`${path.join(site, file)} is missing: build the site first with \`make web\``);
    }
    return site;
}

export function launchChromium(extraArgs = []) {
    if (!existsSync(chromiumPath))
        throw new Error(`${chromiumPath} is missing: \`bash scripts/setup.sh web\` installs Debian's chromium`);
    return chromium.launch({
        executablePath: chromiumPath,
        args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', ...extraArgs],
    });
}

// Reports an unhandled rejection as a console error, which the phone counts.
function reportRejections() {
    addEventListener('unhandledrejection', (event) => {
        const reason = event.reason;
        console.error(`unhandled rejection: ${reason && reason.stack ? reason.stack : reason}`);
    });
}

// The site on plain http at 127.0.0.1 on a free port, by the site's own
// server; `close()` may be called twice.
export async function serveSite(site) {
    const server = await startServer({ root: site, httpPort: 0, httpsPort: null });
    if (server.error) throw new Error(`the site's server did not start: ${server.error}`);
    let closing = null;
    return {
        origin: server.http.replace(/\/$/, ''),
        close: () => (closing = closing || server.close()),
    };
}

export class Phone {
    static async open({ site = siteFolder(), chromiumArgs = [] } = {}) {
        const server = await serveSite(site);
        const browser = await launchChromium(chromiumArgs);
        const context = await browser.newContext({
            viewport: { width: phoneShape.width, height: phoneShape.height },
            screen: { width: phoneShape.width, height: phoneShape.height },
            deviceScaleFactor: phoneShape.deviceScaleFactor,
            isMobile: true,
            hasTouch: true,
        });
        await context.addInitScript(reportRejections);
        const page = await context.newPage();
        const phone = new Phone(server, browser, context, page);
        phone.cdp = await context.newCDPSession(page);
        return phone;
    }

    constructor(server, browser, context, page) {
        this.server = server;
        this.browser = browser;
        this.context = context;
        this.page = page;
        this.problems = [];
        page.on('console', (m) => {
            if (m.type() !== 'error') return;
            const where = m.location() && m.location().url ? ` (${m.location().url})` : '';
            this.problems.push(`console error: ${m.text()}${where}`);
        });
        page.on('pageerror', (e) => this.problems.push(`page error: ${e.stack || e.message}`));
        page.on('crash', () => this.problems.push('the page crashed'));
    }

    url(query = '') {
        return `${this.server.origin}/${query ? `?${query}` : ''}`;
    }

    // Opens the site (with URL parameters `query`) and waits for the game's
    // hook to be ready and the first frame drawn.
    async load(query = '') {
        await this.page.goto(this.url(query));
        return this.ready();
    }

    async reload() {
        await this.page.reload();
        return this.ready();
    }

    async ready() {
        await this.page.waitForFunction(() => window.busline && window.busline.ready, null, {
            timeout: patience.menuMs,
        });
        await this.page.evaluate(() => window.busline.ready);
        return this.waitFor('the first frame', (s) => s.frame >= 1, patience.menuMs);
    }

    async state() {
        return this.page.evaluate(() => window.busline.state());
    }

    // One animation frame of the page.
    async nextFrame() {
        await this.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
    }

    // Polls the game's state once a page frame until `holds(state)`; fails at
    // the page's first problem or after `timeoutMs` with the last state seen.
    async waitFor(what, holds, timeoutMs = patience.menuMs) {
        const giveUp = Date.now() + timeoutMs;
        let last = null;
        for (;;) {
            this.failOnProblems(`while waiting for ${what}`);
            last = await this.state();
            if (last && holds(last)) return last;
            if (Date.now() > giveUp)
                throw new Error(`never saw ${what} in ${timeoutMs / 1000} s; the game's state: ${JSON.stringify(last)}`);
            await this.nextFrame();
        }
    }

    // Waits until the game has stepped `count` more frames.
    async frames(count) {
        const from = (await this.state()).frame;
        return this.waitFor(`${count} frames after frame ${from}`, (s) => s.frame >= from + count);
    }

    failOnProblems(when) {
        if (this.problems.length)
            throw new Error(`the page reported problems ${when}:\n  ${this.problems.join('\n  ')}`);
    }

    async close() {
        try {
            this.failOnProblems('during the test');
        } finally {
            await this.browser.close();
            await this.server.close();
        }
    }
}

// Where a failed test leaves a picture of the phone's screen, named after the test.
function failurePicture(name) {
    const folder = process.env.BUSLINE_OUTPUT;
    if (!folder || !name) return null;
    mkdirSync(folder, { recursive: true });
    return path.join(folder, `${name}-failure.png`);
}

// Runs `body(phone)` on a fresh phone and closes it, failing on the page's
// problems; a failure leaves a picture of the screen beside the test's output.
export async function withPhone(body, { name, ...options } = {}) {
    const phone = await Phone.open(options);
    let failure = null;
    try {
        await body(phone);
    } catch (e) {
        failure = e;
        const picture = failurePicture(name);
        if (picture) {
            await phone.page.screenshot({ path: picture }).catch(() => {});
            failure.message += `\n(the screen at the failure: ${picture})`;
        }
    }
    try {
        await phone.close();
    } catch (e) {
        if (failure) failure.message += `\n${e.message}`;
        else failure = e;
    }
    if (failure) throw failure;
}
