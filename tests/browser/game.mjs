// The game played as a player plays it on a phone: buttons tapped once the
// game shows them live, the menu walked from Play to a level, the driving
// controls held. Every wait is on the game's own state (its frame count,
// scene, live buttons, speed and heading).
import { Fingers, widgetCentre } from './screen.mjs';

export const menu = {
    play: 'Canvas/MainMenu_Panel/Play_btn',
    select: 'Canvas/BusSelection_Panel/Select_btn',
    mode1: 'Canvas/ModeSelection_Panel/M1_btn',
    level: (n) => `Canvas/LevelSelection_Panel1/Level_btn${n}`,
};
export const driving = {
    start: 'Canvas/Start_btn',
    seatbelt: 'Canvas/Seatbelt_btn',
    controls: 'Canvas/Control_btn',
    left: 'Canvas/Drive_Canvs/Left_btn',
    right: 'Canvas/Drive_Canvs/Right_btn',
    gas: 'Canvas/Drive_Canvs/Throttle_btn',
};

function live(state, path) {
    return Array.isArray(state.buttons) && state.buttons.includes(path);
}

export class Player {
    constructor(phone) {
        this.phone = phone;
        this.fingers = new Fingers(phone);
    }

    // Waits for the button to be live in `scene`, then taps it.
    async tap(scene, path) {
        await this.phone.waitFor(`the button ${path} in ${scene}`, (s) => s.scene === scene && live(s, path));
        await this.fingers.tapWidget(scene, path);
    }

    // Taps `path` and waits until `next` is live: the tap did its work.
    async tapThrough(scene, path, next, nextScene = scene) {
        await this.tap(scene, path);
        return this.phone.waitFor(`${next} after a tap on ${path}`, (s) => s.scene === nextScene && live(s, next));
    }

    async toMenu() {
        return this.phone.waitFor('the main menu', (s) => s.scene === 'MainMenu' && live(s, menu.play));
    }

    // Play, the garage's Select (bus 0, owned from the start), mode 1, the
    // level's button; then the level's Start and seat belt: driving.
    async toLevel(level) {
        await this.toMenu();
        await this.tapThrough('MainMenu', menu.play, menu.select);
        await this.tapThrough('MainMenu', menu.select, menu.mode1);
        await this.tapThrough('MainMenu', menu.mode1, menu.level(level));
        await this.tapThrough('MainMenu', menu.level(level), driving.start, 'GamePlay');
        const s = await this.phone.state();
        if (s.level !== level) throw new Error(`the level button ${level} started level ${s.level}`);
        await this.tapThrough('GamePlay', driving.start, driving.seatbelt);
        await this.tap('GamePlay', driving.seatbelt);
        return this.phone.waitFor('the level under way', (s) => s.scene === 'GamePlay' && !live(s, driving.seatbelt));
    }

    // Puts fingers down on the driving controls named, all in one touch event.
    async hold(...paths) {
        const points = await Promise.all(paths.map((p) => widgetCentre(this.phone.page, 'GamePlay', p)));
        const ids = [];
        for (const point of points) {
            ids.push(this.fingers.nextId);
            this.fingers.down.set(this.fingers.nextId++, point);
        }
        await this.fingers.send('touchStart');
        return ids;
    }

    async letGo() {
        await this.fingers.liftAll();
    }

    // Taps the Controls button until the steering mode is `mode`.
    async chooseSteering(mode) {
        for (let presses = 0; presses < 4; presses++) {
            const s = await this.phone.state();
            if (s.steeringMode === mode) return s;
            const before = s.steeringMode;
            await this.tap('GamePlay', driving.controls);
            await this.phone.waitFor(`another steering mode than ${before}`, (t) => t.steeringMode !== before);
        }
        throw new Error(`four presses of Controls never chose the steering mode ${mode}`);
    }
}

// The signed change of heading from `a` to `b`, in degrees, -180..180.
export function turned(a, b) {
    let d = (b - a) % 360;
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}
