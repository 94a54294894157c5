// The installed game plays without a network: after the first load (its
// service worker keeps the site), the browser goes offline and the server
// goes away, and the page loads again from the service worker's copy, walks
// to level 0 and drives.
import assert from 'node:assert/strict';
import test from 'node:test';

import { Player } from './game.mjs';
import { withPhone } from './phone.mjs';

test('after the first load the game loads and plays offline', async () => {
    await withPhone(async (phone) => {
        await phone.load();
        await phone.page.evaluate(async () => {
            if (!navigator.serviceWorker) throw new Error('no service worker support on this origin');
            await navigator.serviceWorker.ready;
        });
        await new Player(phone).toMenu();

        await phone.context.setOffline(true);
        await phone.server.close();
        await phone.reload();
        const controlled = await phone.page.evaluate(() => Boolean(navigator.serviceWorker.controller));
        assert.ok(controlled, 'the offline page is served by the service worker');

        const player = new Player(phone);
        await player.toLevel(0);
        await player.hold('Gas');
        const moving = await phone.waitFor('the bus moving offline', (s) => s.speedKmh > 5);
        assert.ok(moving.speedKmh > 5);
        await player.letGo();
    }, { name: 'offline' });
});
