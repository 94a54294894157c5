// Taps walk the menu as a player's thumb does: Play opens the garage, its
// Select the modes, mode 1 the levels, the first level's button level 0.
import assert from 'node:assert/strict';
import test from 'node:test';

import { driving, liveButton, menu, Player } from './game.mjs';
import { withPhone } from './phone.mjs';

test('a tap on Play opens the garage, and taps reach level 0', async () => {
    await withPhone(async (phone) => {
        await phone.load();
        const player = new Player(phone);
        const atMenu = await player.toMenu();
        assert.equal(liveButton(atMenu, menu.select), null, 'the garage is closed on the main menu');

        const inGarage = await player.tapThrough(menu.play, menu.select);
        assert.equal(inGarage.scene, 'MainMenu');
        assert.equal(liveButton(inGarage, menu.play), null,
                     `the garage replaces the main menu: ${JSON.stringify(inGarage.buttons.map((b) => b.path))}`);

        await player.tapThrough(menu.select, menu.mode1);
        await player.tapThrough(menu.mode1, menu.level(0));
        const level = await player.tapThrough(menu.level(0), driving.start, 'GamePlay');
        assert.equal(level.level, 0);
        assert.equal(level.bus, 0);
    }, { name: 'menu_to_level' });
});
