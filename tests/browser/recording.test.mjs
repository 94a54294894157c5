// A level played in the page with a recording asked for (URL parameters)
// offers the recording, and the desktop build replays it to the recorded
// state: the same game, hash for hash, in the browser and on the desktop.
// Level 3 is played by the demo player (fresh=1), who has levels 0 to 3
// open: the page plays only a level the player has opened.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { patience, repo, withPhone } from './phone.mjs';

const busline = process.env.BUSLINE || path.join(repo, 'build/busline');
const output = process.env.BUSLINE_OUTPUT || path.join(repo, 'build/browser');

test('a recording made in the page replays in the desktop build', async () => {
    await withPhone(async (phone) => {
        await phone.load('level=3&bus=0&autopilot=1&record=1&fresh=1');
        await phone.waitFor('level 3 completed by the autopilot', (s) => {
            if (s.failed) throw new Error(`the autopilot failed level 3: ${JSON.stringify(s)}`);
            return s.complete;
        }, patience.levelMs);
        const recording = await phone.page.evaluate(() => window.busline.recording());
        assert.equal(typeof recording, 'string', 'the page offers the recording');
        assert.match(recording, /^busline-recording 1\n/);
        assert.match(recording, /\nend \d+ [0-9a-f]{16} [0-9a-f]{8}\n$/, 'the recording is closed');

        mkdirSync(output, { recursive: true });
        const file = path.join(output, 'level3-in-the-page.rec');
        writeFileSync(file, recording);
        const replay = spawnSync(busline, ['replay', file, '--content', path.join(repo, 'content')], { encoding: 'utf8' });
        assert.equal(replay.status, 0, `\`busline replay ${file}\` accepts it:\n${replay.stdout}${replay.stderr}`);
    }, { name: 'recording' });
});
