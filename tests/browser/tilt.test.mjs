// Tilt steering as a player chooses it (the Controls button): the phone in
// either landscape orientation, its right edge or its left edge lowered by
// 20 degrees, steers the bus to that side. The sensor and the screen's
// orientation are Chromium's own emulations (CDP), so the page reads them
// as it reads a phone's.
//
// Held flat, a phone reports beta, the tilt about its short (portrait x)
// axis, positive with its top raised. Turned to landscape 90 (its top to the
// left) the screen's right edge is the phone's bottom: lowering it raises
// the top, beta +20. At 270 (its top to the right) the right edge is the
// top: beta -20.
import assert from 'node:assert/strict';
import test from 'node:test';

import { Player, turned } from './game.mjs';
import { patience, phoneShape, withPhone } from './phone.mjs';

const kTurn = 8;
const cases = [
    { orientation: { type: 'landscapePrimary', angle: 90 }, beta: 20, side: 'right' },
    { orientation: { type: 'landscapePrimary', angle: 90 }, beta: -20, side: 'left' },
    { orientation: { type: 'landscapeSecondary', angle: 270 }, beta: -20, side: 'right' },
    { orientation: { type: 'landscapeSecondary', angle: 270 }, beta: 20, side: 'left' },
];

async function holdPhone(phone, orientation, beta) {
    await phone.cdp.send('Emulation.setDeviceMetricsOverride', {
        width: phoneShape.width, height: phoneShape.height, deviceScaleFactor: phoneShape.deviceScaleFactor,
        mobile: true, screenOrientation: orientation,
    });
    await phone.cdp.send('DeviceOrientation.setDeviceOrientationOverride', { alpha: 0, beta, gamma: 0 });
}

test('tilting the phone steers the bus the way it leans, in both landscape orientations', async () => {
    await withPhone(async (phone) => {
        await phone.load();
        const player = new Player(phone);
        await holdPhone(phone, cases[0].orientation, 0);
        await player.toLevel(0);
        const chosen = await player.chooseSteering('tilt');
        assert.equal(chosen.steeringMode, 'tilt');
        const angle = await phone.page.evaluate(() => screen.orientation.angle);
        assert.equal(angle, 90, 'the phone starts in landscape 90');

        await player.hold('Gas');
        for (const { orientation, beta, side } of cases) {
            await holdPhone(phone, orientation, 0);
            await phone.frames(2);
            const from = await phone.state();
            await holdPhone(phone, orientation, beta);
            const sign = side === 'right' ? 1 : -1;
            const what = `the bus turning ${side} at screen angle ${orientation.angle}, beta ${beta}`;
            await phone.waitFor(what, (s) => {
                const d = turned(from.headingDeg, s.headingDeg);
                if (d * sign < -kTurn) throw new Error(`${what}: it turned ${d} degrees the other way`);
                return d * sign >= kTurn;
            }, patience.menuMs);
            assert.equal(await phone.page.evaluate(() => screen.orientation.angle), orientation.angle);
        }
        await player.letGo();
    }, { name: 'tilt' });
});
