// Where a widget of a shipped scene is on the phone's screen, and fingers
// that press the screen. A widget's place comes from the scene, as the game
// lays it out: its UiRect is pinned to an anchor of the 1280 x 720
// reference screen, and the screen scales that by the smaller of the
// drawable's two ratios, each widget kept at its anchor. Fingers go through
// the browser's own touch input (CDP Input.dispatchTouchEvent), as a
// player's do.
import { readFileSync } from 'node:fs';
import path from 'node:path';

import { repo } from './phone.mjs';

const referenceWidth = 1280;
const referenceHeight = 720;
const anchors = {
    TopLeft: [0, 0], Top: [0.5, 0], TopRight: [1, 0],
    Left: [0, 0.5], Center: [0.5, 0.5], Right: [1, 0.5],
    BottomLeft: [0, 1], Bottom: [0.5, 1], BottomRight: [1, 1],
};

const scenes = new Map();
function scene(name) {
    if (!scenes.has(name))
        scenes.set(name, JSON.parse(readFileSync(path.join(repo, 'content/scenes', `${name}.json`), 'utf8')));
    return scenes.get(name);
}

// The UiRect fields of the object at `objectPath` ("Canvas/MainMenu_Panel/Play_btn").
function uiRectOf(sceneName, objectPath) {
    let objects = scene(sceneName).objects;
    let found = null;
    for (const name of objectPath.split('/')) {
        found = (objects || []).find((o) => o.name === name);
        if (!found) throw new Error(`${sceneName} has no object ${objectPath}`);
        objects = found.children;
    }
    const rect = (found.components || []).find((c) => c.type === 'UiRect');
    if (!rect) throw new Error(`${sceneName}: ${objectPath} has no UiRect`);
    return rect.fields;
}

// The widget's place on the reference screen and the anchor it is pinned to.
function referencePlace({ anchor = 'Center', x = 0, y = 0, width = 160, height = 60 }) {
    const [ax, ay] = anchors[anchor];
    return {
        x: ax * referenceWidth + x - ax * width,
        y: ay * referenceHeight + y - ay * height,
        width, height, ax, ay,
    };
}

// The canvas as the page lays it out: its CSS box and its drawable's size.
export async function canvasBox(page) {
    return page.evaluate(() => {
        const canvas = document.querySelector('canvas');
        const box = canvas.getBoundingClientRect();
        return { left: box.left, top: box.top, cssWidth: box.width, cssHeight: box.height,
                 width: canvas.width, height: canvas.height };
    });
}

// A widget of a shipped scene as the page shows it, in CSS pixels.
export async function widgetRect(page, sceneName, objectPath) {
    const place = referencePlace(uiRectOf(sceneName, objectPath));
    const box = await canvasBox(page);
    if (!box.width || !box.height) throw new Error('the canvas has no drawable');
    const scale = Math.min(box.width / referenceWidth, box.height / referenceHeight);
    const cssX = box.cssWidth / box.width, cssY = box.cssHeight / box.height;
    return {
        x: box.left + (place.ax * box.width + (place.x - place.ax * referenceWidth) * scale) * cssX,
        y: box.top + (place.ay * box.height + (place.y - place.ay * referenceHeight) * scale) * cssY,
        width: place.width * scale * cssX,
        height: place.height * scale * cssY,
    };
}

export async function widgetCentre(page, sceneName, objectPath) {
    const r = await widgetRect(page, sceneName, objectPath);
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}

// Fingers on the screen: each finger a CDP touch point, all those down sent
// together in each event, as a touch screen reports them.
export class Fingers {
    constructor(phone) {
        this.phone = phone;
        this.down = new Map();  // finger id -> point
        this.nextId = 1;
    }

    async send(type) {
        const touchPoints = [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
        await this.phone.cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    }

    async press(point) {
        const id = this.nextId++;
        this.down.set(id, point);
        await this.send('touchStart');
        return id;
    }

    async lift(id) {
        this.down.delete(id);
        await this.send('touchEnd');
    }

    async liftAll() {
        this.down.clear();
        await this.send('touchEnd');
    }

    // A tap the game sees: down for a few of its frames, then up, then a few
    // frames for the press to take effect.
    async tap(point) {
        const id = await this.press(point);
        await this.phone.frames(3);
        await this.lift(id);
        await this.phone.frames(3);
    }

}
