// The first screen and the main menu are drawn: pictures of the phone's
// screen, judged by what they show rather than against stored pictures.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import test from 'node:test';

import { liveButton, menu, Player } from './game.mjs';
import { withPhone } from './phone.mjs';
import { decodePng, survey } from './pixels.mjs';
import { canvasBox } from './screen.mjs';

// The menu's buttons are blue (the painter's button fill, plain or under a
// pointer), their captions white. The page draws at most 1280x720 and the
// phone scales it up, so a caption's strokes come with soft edges: white is
// what no blue of the fill comes near.
const kinds = {
    buttonBlue: ([r, g, b]) => r < 90 && g >= 80 && g <= 170 && b >= 190,
    white: ([r, g, b]) => r > 210 && g > 210 && b > 210,
};

async function picture(phone, name) {
    const png = await phone.page.screenshot();
    if (process.env.BUSLINE_PICTURES) writeFileSync(`${process.env.BUSLINE_PICTURES}/${name}.png`, png);
    return decodePng(png);
}

test('the first screen and the menu are drawn', async () => {
    await withPhone(async (phone) => {
        const first = await phone.load();
        const firstPicture = await picture(phone, 'first-screen');
        assert.equal(firstPicture.width, Math.round(915 * 2.6), 'the screenshot is the phone screen');
        const firstSurvey = survey(firstPicture);
        assert.ok(firstSurvey.commonestShare < 0.97 && firstSurvey.colours >= 4,
                  `the first screen (scene ${first.scene}) is more than one colour: ${JSON.stringify(firstSurvey)}`);

        const player = new Player(phone);
        const atMenu = await player.toMenu();
        const menuPicture = await picture(phone, 'menu');
        const whole = survey(menuPicture, {}, kinds);
        assert.ok(whole.commonestShare < 0.6, `no colour covers most of the menu: ${JSON.stringify(whole)}`);
        assert.ok(whole.colours >= 40, `the menu shows a scene behind its buttons: ${JSON.stringify(whole)}`);

        // The Play button's middle (its inner half each way), where the game
        // says it is, is blue with a white caption.
        const button = liveButton(atMenu, menu.play);
        const box = await canvasBox(phone.page);
        const scale = (menuPicture.width / 915) * (box.cssWidth / box.width);
        const play = survey(menuPicture, { x: (button.x + button.width / 4) * scale, y: (button.y + button.height / 4) * scale,
                                           width: (button.width / 2) * scale, height: (button.height / 2) * scale, step: 1 }, kinds);
        assert.ok(play.share.buttonBlue > 0.5, `the Play button is blue: ${JSON.stringify(play)}`);
        assert.ok(play.share.white > 0.02, `the Play button has its caption: ${JSON.stringify(play)}`);
    }, { name: 'menu' });
});
