// Fingers on the phone's screen, through the browser's own touch input
// (CDP Input.dispatchTouchEvent), as a player's reach the page; and the
// canvas's box, to turn the game's device pixels into the page's CSS pixels.

// The canvas as the page lays it out: its CSS box and its drawable's size.
export async function canvasBox(page) {
    return page.evaluate(() => {
        const canvas = document.querySelector('canvas');
        const box = canvas.getBoundingClientRect();
        return { left: box.left, top: box.top, cssWidth: box.width, cssHeight: box.height,
                 width: canvas.width, height: canvas.height };
    });
}

// The centre of a place the game tells in device pixels ({x, y, width,
// height}), in the page's CSS pixels.
export async function centreOf(page, place) {
    const box = await canvasBox(page);
    if (!box.width || !box.height) throw new Error('the canvas has no drawable');
    return {
        x: box.left + (place.x + place.width / 2) * (box.cssWidth / box.width),
        y: box.top + (place.y + place.height / 2) * (box.cssHeight / box.height),
    };
}

// Each finger a CDP touch point; every event sends all the fingers down,
// as a touch screen reports them, and the browser tells the page which
// came, moved or went.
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

    // Puts a finger on each point, all in one touch event.
    async press(...points) {
        for (const point of points) this.down.set(this.nextId++, point);
        await this.send('touchStart');
    }

    async liftAll() {
        this.down.clear();
        await this.send('touchEnd');
    }

    // A tap the game sees: down for a few of its frames, then up, then a few
    // frames for the press to take effect.
    async tap(point) {
        await this.press(point);
        await this.phone.frames(3);
        await this.liftAll();
        await this.phone.frames(3);
    }
}
