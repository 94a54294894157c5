// Progress is kept by the page: level 0 completed by the game's autopilot
// (URL parameters), the page loaded again, and level 1 is open: its button
// in the level selection takes a tap, where a new player finds it locked.
import assert from 'node:assert/strict';
import test from 'node:test';

import { liveButton, menu, Player } from './game.mjs';
import { patience, withPhone } from './phone.mjs';

// The level selection of mode 1, as a player opens it from the menu.
async function levelSelection(player) {
    await player.toMenu();
    await player.tapThrough(menu.play, menu.select);
    await player.tapThrough(menu.select, menu.mode1);
    return player.tapThrough(menu.mode1, menu.level(0));
}

test('a completed level opens the next one, and a reload keeps it open', async () => {
    await withPhone(async (phone) => {
        await phone.load();
        const fresh = await levelSelection(new Player(phone));
        assert.equal(liveButton(fresh, menu.level(1)), null, 'a new player finds level 1 locked');

        const start = await phone.load('level=0&bus=0&autopilot=1');
        const done = await phone.waitFor('level 0 completed by the autopilot', (s) => {
            if (s.failed) throw new Error(`the autopilot failed level 0: ${JSON.stringify(s)}`);
            return s.complete;
        }, patience.levelMs);
        assert.equal(done.level, 0);
        assert.equal(done.openLevels, start.openLevels + 1, 'completing level 0 opens one more level');

        await phone.load();
        const again = await levelSelection(new Player(phone));
        assert.equal(again.openLevels, done.openLevels, 'the reload finds the progress kept');
        assert.ok(liveButton(again, menu.level(1)), `level 1 is open after a reload: ${JSON.stringify(again.buttons.map((b) => b.path))}`);
    }, { name: 'progress' });
});
