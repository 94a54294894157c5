// Progress is kept by the page: level 0 completed by the game's autopilot
// (URL parameters), the page loaded again, and level 1 is open.
import assert from 'node:assert/strict';
import test from 'node:test';

import { Player } from './game.mjs';
import { patience, withPhone } from './phone.mjs';

test('a completed level opens the next one, and a reload keeps it open', async () => {
    await withPhone(async (phone) => {
        const start = await phone.load('level=0&bus=0&autopilot=1');
        assert.equal(start.openLevels, 1, 'a new player has level 0 alone open');
        const done = await phone.waitFor('level 0 completed by the autopilot', (s) => {
            if (s.failed) throw new Error(`the autopilot failed level 0: ${JSON.stringify(s)}`);
            return s.complete;
        }, patience.levelMs);
        assert.equal(done.level, 0);
        assert.ok(done.openLevels >= 2, `completing level 0 opens level 1: ${JSON.stringify(done)}`);

        await phone.load();
        const again = await new Player(phone).toMenu();
        assert.ok(again.openLevels >= 2, `level 1 is still open after a reload: ${JSON.stringify(again)}`);
    }, { name: 'progress' });
});
