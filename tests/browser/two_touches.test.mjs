// Two thumbs at once, as on a phone: one holds a steering button and the
// other Gas, and the bus speeds up and turns that way (the game's own speed
// and heading). Then the other steering button with Gas turns it back.
import assert from 'node:assert/strict';
import test from 'node:test';

import { Player, turned } from './game.mjs';
import { patience, withPhone } from './phone.mjs';

// How far the bus must turn to count as turned, in degrees: more than a
// straight road's drift, less than a few seconds of a held button.
const kTurn = 10;

test('steering and Gas held together speed the bus up and turn it', async () => {
    await withPhone(async (phone) => {
        await phone.load();
        const player = new Player(phone);
        const still = await player.toLevel(0);
        assert.ok(Math.abs(still.speedKmh) < 1, `the bus waits at the start: ${still.speedKmh} km/h`);

        for (const [button, sign, name] of [['Left', -1, 'left'], ['Right', 1, 'right']]) {
            const from = await phone.state();
            await player.hold(button, 'Gas');
            const after = await phone.waitFor(`the bus turning ${name} under Gas`, (s) => {
                const d = turned(from.headingDeg, s.headingDeg);
                if (d * sign < -kTurn) throw new Error(`the bus turned the wrong way holding ${name}: ${d} degrees`);
                return d * sign >= kTurn;
            }, patience.menuMs);
            assert.ok(after.speedKmh > 3, `the bus is moving while it turns ${name}: ${after.speedKmh} km/h`);
            await player.letGo();
        }
    }, { name: 'two_touches' });
});
