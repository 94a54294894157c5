// Busline's page: loads the module, gives it WebGL2, WASI, storage, input
// and sound, and runs its frames. The module's exports and imports are
// described beside the browser host's C++ (src/hosts/browser/); each part
// of the page is a file of its own here.
//
// window.busline is the page's hook for tests and for a curious player's
// console: { ready, state(), recording(), frames, frameTimes, errors }.

import { load } from './loader.mjs';
import { Memory } from './memory.mjs';
import { bindGl } from './gl.mjs';
import { storageImports } from './storage.mjs';
import { makeWasi } from './wasi.mjs';
import { argumentsFor, recordingAsked } from './address.mjs';
import { forwardInput, forwardTilt } from './input.mjs';
import { makeSound } from './audio.mjs';
import { phoneHabits } from './phone.mjs';
import { runLoop, kFlags } from './loop.mjs';

const kExports = [
  'memory', 'busline_start', 'busline_resize', 'busline_frame', 'busline_pointer', 'busline_key',
  'busline_orientation', 'busline_page_hidden', 'busline_back', 'busline_audio_open', 'busline_audio',
  'busline_state', 'busline_set_quality', 'busline_close',
];
const kStderrKept = 20;

const errors = [];
window.addEventListener('error', (e) => errors.push(String(e.error?.stack ?? e.message)));
window.addEventListener('unhandledrejection', (e) => errors.push(String(e.reason?.stack ?? e.reason)));

let game = null; // { exports, mem, recording(), closed } once the module runs
let framesRun = () => 0;
let frameTimes = [];
let settle;
const ready = new Promise((resolve, reject) => {
  settle = { resolve, reject };
});
ready.catch(() => {}); // a failed start is reported on the page and in errors

window.busline = {
  ready,
  state: () => (game ? JSON.parse(game.mem.cString(game.exports.busline_state())) : null),
  recording: () => game?.recording() ?? null,
  get frames() {
    return framesRun();
  },
  // Milliseconds of each recent busline_frame that drew, oldest first.
  get frameTimes() {
    return frameTimes;
  },
  errors,
};

const $ = (selector) => document.querySelector(selector);

function showProgress(loaded, total) {
  const bar = $('#loading .bar');
  bar.classList.toggle('unknown', !total);
  if (total) bar.firstElementChild.style.width = `${Math.min(100, (100 * loaded) / total).toFixed(1)}%`;
  const mb = (bytes) => (bytes / 1048576).toFixed(1);
  $('#loading .status').textContent = total ? `Loading… ${mb(loaded)} of ${mb(total)} MB` : `Loading… ${mb(loaded)} MB`;
}

// A fault the game cannot play on: told on the page, in the console and in
// the hook's errors.
function fail(error) {
  const message = error instanceof Error ? error.message : String(error);
  console.error(`busline: ${message}`, error instanceof Error ? error : '');
  errors.push(message);
  const loading = $('#loading');
  loading.hidden = false;
  loading.classList.add('failed');
  $('#loading .status').textContent = `Busline stopped: ${message}`;
  settle.reject(error instanceof Error ? error : new Error(message));
}

function context(canvas) {
  const gl = canvas.getContext('webgl2', {
    antialias: false,
    alpha: false,
    depth: true,
    stencil: false,
    powerPreference: 'high-performance',
  });
  if (!gl) throw new Error('this browser cannot draw the game: it has no WebGL 2');
  return gl;
}

// Every import of the module, or an error naming each one the page lacks.
function importsFor(module, given) {
  const missing = [];
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    if (kind !== 'function' || typeof given[from]?.[name] !== 'function') missing.push(`${from}.${name}`);
  }
  if (missing.length) throw new Error(`game.wasm needs what this page cannot give it: ${missing.join(', ')}`);
  return given;
}

function requireExports(exports) {
  const missing = kExports.filter((name) => !(name in exports));
  if (missing.length) throw new Error(`game.wasm lacks the exports ${missing.join(', ')}`);
}

// The module's stdout and stderr on the console; the last stderr lines are
// kept to tell why a start failed.
function consoleLines() {
  const recent = [];
  return {
    recent,
    out: (line) => console.log(line),
    err: (line) => {
      console.warn(line);
      recent.push(line);
      if (recent.length > kStderrKept) recent.shift();
    },
  };
}

// Ends the run once, when the page goes for good: unsaved progress is
// saved and the module says its closing line.
function closeRun(loop) {
  if (!game || game.closed) return;
  game.closed = true;
  game.exports.busline_close();
  loop?.stop();
}

// The "Save the recording" button, shown once the recorded level is over
// (the module ends the recording when the level's result shows).
function offerRecording(recording) {
  const box = $('#recording');
  box.firstElementChild.addEventListener('click', () => {
    const text = recording();
    if (text === null) return;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = 'busline.rec';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  return (state) => {
    if (state.complete || state.failed) box.hidden = false;
  };
}

async function start() {
  const canvas = $('#game');
  const gl = context(canvas);
  const { module, pack, font } = await load({
    moduleUrl: 'game.wasm',
    packUrl: 'content.pack',
    fontUrl: 'fonts/DejaVuSans.ttf',
    sizesUrl: 'sizes.json',
    progress: showProgress,
  });
  $('#loading .status').textContent = 'Starting…';

  const mem = new Memory();
  const glNames = WebAssembly.Module.imports(module)
    .filter((i) => i.module === 'env')
    .map((i) => i.name);
  const lines = consoleLines();
  const args = argumentsFor(location.search);
  const { wasi, recording } = makeWasi({ args, pack, font, lines });
  const instance = await WebAssembly.instantiate(
    module,
    importsFor(module, {
      env: bindGl(gl, mem).imports(glNames),
      busline: storageImports(mem),
      wasi_snapshot_preview1: wasi.wasiImport,
    }),
  );
  const { exports } = instance;
  requireExports(exports);
  mem.attach(exports.memory);
  wasi.initialize(instance);
  console.info(`busline: ${args.join(' ')}`);
  if (!exports.busline_start()) {
    throw new Error(`the game did not start${lines.recent.length ? ': ' + lines.recent.join('\n') : ''}`);
  }
  game = { exports, mem, recording };

  const sound = makeSound({ exports, mem });
  let loop = null;
  const woken = () => loop?.wake();
  const habits = phoneHabits({ exports, sound, woken, turnPrompt: $('#turn'), closeRun: () => closeRun(loop) });
  const askTilt = forwardTilt({ exports, woken });
  const gesture = () => {
    sound.gesture();
    habits.gesture();
    askTilt();
  };
  forwardInput({ canvas, exports, gesture, woken });
  $('#turn').addEventListener('pointerup', gesture);

  const recordingShown = recordingAsked(location.search) ? offerRecording(recording) : null;
  let firstDrawn = false;
  loop = runLoop({
    canvas,
    probe: $('#safe-area'),
    exports,
    state: window.busline.state,
    onFrame(flags) {
      habits.driving((flags & kFlags.DRIVING) !== 0);
      if (recordingShown) recordingShown(window.busline.state());
      if (firstDrawn || !(flags & kFlags.DREW)) return;
      firstDrawn = true;
      console.info(`busline: menu after ${Math.round(performance.now())} ms`);
      $('#loading').hidden = true;
      canvas.focus();
      settle.resolve();
    },
    fault: fail,
  });
  framesRun = loop.frames;
  frameTimes = loop.frameTimes;
}

// The installer (service worker, persistent storage) is a part of its own;
// the game plays without it. A newer build it fetched waits for the next
// launch, and the player is told so for a few seconds.
function install() {
  const note = $('#note');
  const updateReady = () => {
    note.textContent = 'A new version of Busline is ready: it starts next time.';
    note.hidden = false;
    setTimeout(() => {
      note.hidden = true;
    }, 8000);
  };
  import('./install.mjs')
    .then((m) => m.install({ onUpdateReady: updateReady }))
    .then((report) => console.info(`busline: installer ${JSON.stringify(report)}`))
    .catch((e) => console.info(`busline: playing without the installer (${e.message})`));
}

start().catch(fail);
install();
