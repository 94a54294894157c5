// The player's hands and the phone's tilt, forwarded to the module.
//
// Pointers: the mouse is pointer 0 (its right button held, pointer -1, a
// second pointer at the mouse's place, as the front end reads a mouse);
// each finger gets the smallest free id from 1 for as long as it touches.
// Positions are in the canvas's device pixels from its top left. Every
// pointer and touch event on the canvas is taken (preventDefault), so the
// page never scrolls, zooms or opens a menu under the player's fingers.
//
// Keys: KeyboardEvent.code onto the front end's Key order; other keys stay
// the browser's.

const PHASE = { down: 0, move: 1, up: 2, cancel: 3 };
const MOUSE = 0;
const MOUSE_RIGHT = -1;
const LEFT_BUTTON = 1;
const RIGHT_BUTTON = 2;

// The front end's Key order: Left Right Up Down A D W S Space Shift H C R
// Escape Tab Enter F3 F12.
const kKeys = {
  ArrowLeft: 0, ArrowRight: 1, ArrowUp: 2, ArrowDown: 3,
  KeyA: 4, KeyD: 5, KeyW: 6, KeyS: 7, Space: 8, ShiftLeft: 9, ShiftRight: 9,
  KeyH: 10, KeyC: 11, KeyR: 12, Escape: 13, Tab: 14, Enter: 15, NumpadEnter: 15,
  F3: 16, F12: 17,
};
// Keys the game hears but the browser keeps too: F12 opens the developer tools.
const kSharedKeys = new Set(['F12']);

// `gesture()` runs on every press and lift (pointer or key), inside the
// event, where browsers allow what needs a user's gesture; `woken()` after
// every input.
export function forwardInput({ canvas, exports, gesture, woken }) {
  const fingers = new Map(); // pointerId -> finger id
  let mouseButtons = 0;

  const place = (e) => {
    const r = canvas.getBoundingClientRect();
    return [(e.clientX - r.left) * (canvas.width / r.width), (e.clientY - r.top) * (canvas.height / r.height)];
  };
  const send = (phase, id, e) => {
    const [x, y] = place(e);
    exports.busline_pointer(phase, id, x, y);
  };
  const freeFinger = () => {
    const used = new Set(fingers.values());
    let id = 1;
    while (used.has(id)) ++id;
    return id;
  };

  // A mouse event as the front end's two mouse pointers: a button that went
  // down or up is that pointer's press or release, anything else a move.
  const mouse = (e) => {
    const before = mouseButtons;
    mouseButtons = e.type === 'pointercancel' ? 0 : e.buttons;
    const changed = (bit) => (before & bit) !== (mouseButtons & bit);
    const phaseOf = (bit) => (mouseButtons & bit ? PHASE.down : PHASE.up);
    send(changed(LEFT_BUTTON) ? phaseOf(LEFT_BUTTON) : PHASE.move, MOUSE, e);
    if (changed(RIGHT_BUTTON)) send(phaseOf(RIGHT_BUTTON), MOUSE_RIGHT, e);
    else if (mouseButtons & RIGHT_BUTTON) send(PHASE.move, MOUSE_RIGHT, e);
  };

  const finger = (e) => {
    if (e.type === 'pointerdown') {
      fingers.set(e.pointerId, freeFinger());
      canvas.setPointerCapture(e.pointerId);
    }
    const id = fingers.get(e.pointerId);
    if (id === undefined) return;
    const phase = { pointerdown: PHASE.down, pointermove: PHASE.move, pointerup: PHASE.up, pointercancel: PHASE.cancel }[e.type];
    send(phase, id, e);
    if (phase === PHASE.up || phase === PHASE.cancel) fingers.delete(e.pointerId);
  };

  const pointer = (e) => {
    e.preventDefault();
    // Some browsers count only the lift as the player's gesture (for sound
    // and the tilt question), some the press: both are offered.
    if (e.type === 'pointerdown' || e.type === 'pointerup') gesture();
    if (e.pointerType === 'mouse') mouse(e);
    else finger(e);
    woken();
  };
  for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
    canvas.addEventListener(type, pointer, { passive: false });
  }
  // Touch events still scroll and zoom on some browsers whatever the
  // pointer events did; the canvas takes them too.
  for (const type of ['touchstart', 'touchmove', 'touchend', 'gesturestart', 'contextmenu', 'dblclick']) {
    canvas.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }

  const held = new Set();
  const key = (e) => {
    const index = kKeys[e.code];
    if (index === undefined) return;
    if (!kSharedKeys.has(e.code)) e.preventDefault();
    const down = e.type === 'keydown';
    if (down) {
      gesture();
      held.add(index);
    } else {
      held.delete(index);
    }
    exports.busline_key(index, down ? 1 : 0, e.repeat ? 1 : 0);
    woken();
  };
  window.addEventListener('keydown', key);
  window.addEventListener('keyup', key);
  // A window that loses the focus never hears the keys let go meanwhile.
  window.addEventListener('blur', () => {
    for (const index of held) exports.busline_key(index, 0, 0);
    held.clear();
    woken();
  });
}

// The screen's rotation from its natural position: 0, 90, 180 or 270.
function screenAngle() {
  const angle = screen.orientation?.angle ?? window.orientation ?? 0;
  return ((angle % 360) + 360) % 360;
}

// deviceorientation to the module. Where the browser asks the player first
// (DeviceOrientationEvent.requestPermission), the asking waits for the
// first press; returns the routine that press runs.
export function forwardTilt({ exports, woken }) {
  const listen = () =>
    window.addEventListener('deviceorientation', (e) => {
      if (e.beta === null || e.gamma === null) return;
      exports.busline_orientation(e.beta, e.gamma, screenAngle());
      woken();
    });
  const ask = globalThis.DeviceOrientationEvent?.requestPermission;
  if (typeof ask !== 'function') {
    listen();
    return () => {};
  }
  let asked = false;
  return () => {
    if (asked) return;
    asked = true;
    ask.call(DeviceOrientationEvent)
      .then((answer) => {
        if (answer === 'granted') listen();
        else console.info('busline: tilt steering was not allowed; the other steering modes work');
      })
      .catch((e) => console.warn(`busline: could not ask for tilt (${e.message})`));
  };
}
