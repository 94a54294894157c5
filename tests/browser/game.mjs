// The game played as a player plays it on a phone: buttons tapped where the
// game says they are once it shows them live (busline_state's "buttons"),
// the first run's question answered and a full-screen ad closed when they
// stand in the way, the menu walked from Play to a level, the driving
// controls held where the game says they stand ("controls"). Every wait is on the game's own state (its frame count,
// scene, live buttons, speed and heading).
import { centreOf, Fingers } from './screen.mjs';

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
};
// What can stand in the way of the button a player wants, by the button
// that clears it, the first that shows taken first: the first run's
// question (Done once answered; the answer: on-screen controls, as on a
// phone) and the full-screen ad (closed).
const inTheWay = ['##setup/Done', '##setup/On-screen', '##close-ad'];

export function liveButton(state, path) {
    return (state.buttons || []).find((b) => b.path === path) || null;
}

export class Player {
    constructor(phone) {
        this.phone = phone;
        this.fingers = new Fingers(phone);
    }

    async tapAt(button) {
        await this.fingers.tap(await centreOf(this.phone.page, button));
    }

    // Waits until `holds(state)`, clearing what stands in the way
    // meanwhile, and returns the state that holds.
    async clearingWay(what, holds) {
        for (let cleared = 0; cleared < 8; cleared++) {
            const s = await this.phone.waitFor(what, (t) => holds(t) || inTheWay.some((w) => liveButton(t, w)));
            if (holds(s)) return s;
            const way = inTheWay.find((w) => liveButton(s, w));
            await this.tapAt(liveButton(s, way));
        }
        throw new Error(`eight things stood in the way of ${what}`);
    }

    // Waits until `path` is live (in `scene`, when given), clearing what
    // stands in the way, and returns the state that shows it.
    async reach(path, scene) {
        return this.clearingWay(`the button ${path}${scene ? ` in ${scene}` : ''}`,
                                (t) => Boolean(liveButton(t, path)) && (!scene || t.scene === scene));
    }

    // Taps the button once it is live.
    async tap(path, scene) {
        const s = await this.reach(path, scene);
        await this.tapAt(liveButton(s, path));
    }

    // Taps `path` and waits until `next` is live: the tap did its work.
    async tapThrough(path, next, nextScene) {
        await this.tap(path);
        return this.reach(next, nextScene);
    }

    async toMenu() {
        return this.reach(menu.play, 'MainMenu');
    }

    // Play, the garage's Select (bus 0, owned from the start), mode 1, the
    // level's button: the level's scene.
    async toLevelScene(level) {
        await this.toMenu();
        await this.tapThrough(menu.play, menu.select);
        await this.tapThrough(menu.select, menu.mode1);
        await this.tapThrough(menu.mode1, menu.level(level));
        await this.tap(menu.level(level));
        const s = await this.clearingWay(`the scene of level ${level}`,
            (t) => t.scene === 'GamePlay' && (t.buttons || []).some((b) => !inTheWay.includes(b.path)));
        if (s.level !== level) throw new Error(`the level button ${level} started level ${s.level}`);
        return s;
    }

    // The level's own buttons in the order they come (the instructions'
    // Continue, Start, the seat belt), each tapped as it shows, until the
    // seat belt is fastened: the level is under way.
    async startLevel(level) {
        const steps = [`Levels/Level${level}/Instructions/Continue_btn`, driving.start, driving.seatbelt];
        for (let taps = 0; taps < 8; taps++) {
            const s = await this.phone.waitFor(`a button that starts level ${level}`,
                (t) => steps.some((b) => liveButton(t, b)) || inTheWay.some((w) => liveButton(t, w)));
            const next = [...inTheWay, ...steps].find((b) => liveButton(s, b));
            await this.tapAt(liveButton(s, next));
            if (next === driving.seatbelt)
                return this.phone.waitFor('the seat belt fastened', (t) => !liveButton(t, driving.seatbelt) && !t.paused);
        }
        throw new Error(`eight taps never started level ${level}`);
    }

    // From the menu to the level under way.
    async toLevel(level) {
        await this.toLevelScene(level);
        return this.startLevel(level);
    }

    // Puts fingers on the driving controls named ("Left", "Gas"...), all in
    // one touch event, where the game says they stand.
    async hold(...names) {
        const s = await this.phone.state();
        const areas = names.map((name) => {
            const area = (s.controls || []).find((c) => c.path === name);
            if (!area) throw new Error(`no driving control ${name} on the screen: ${JSON.stringify(s.controls)}`);
            return area;
        });
        await this.fingers.press(...(await Promise.all(areas.map((a) => centreOf(this.phone.page, a)))));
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
            await this.tap(driving.controls);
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
