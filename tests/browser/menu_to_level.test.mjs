// Taps walk the menu as a player's thumb does: Play opens the garage, its
// Select the modes, mode 1 the levels, the first level's button level 0,
// whose instructions, Start and seat belt set it under way.
import assert from 'node:assert/strict';
import test from 'node:test';

import { liveButton, menu, Player } from './game.mjs';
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
        await player.tap(menu.level(0));
        const level = await player.reach('Levels/Level0/Instructions/Continue_btn', 'GamePlay');
        assert.equal(level.level, 0);
        assert.equal(level.bus, 0);
        const underWay = await player.startLevel(0);
        assert.ok(!underWay.paused && !underWay.complete && !underWay.failed, JSON.stringify(underWay));
    }, { name: 'menu_to_level' });
});
