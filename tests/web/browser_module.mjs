// The browser's module (site/game.wasm) run in Node as the page runs it,
// with a stand-in for WebGL 2: every gl* import accepts its call and answers
// 0, except that shaders compile, programs link and framebuffers are
// complete, so the game runs its frames, screens and sound as on a phone
// while nothing is drawn. localStorage is a map in memory.
//
//   node browser_module.mjs BUILD_WEB BUSLINE CONTENT
//
// Each case runs in a Node of its own (`... CONTENT CASE` runs one), as Node
// 20 can crash in its collector with two such modules in one process; a
// Node that dies of a signal before the case is done is run again, at most
// twice, and said so. A case checks what busline_state says and what the
// module printed; a recorded level replays in the desktop's `busline
// replay` to its recorded state. Any trap fails the case.
import { existsSync, mkdtempSync, openSync, readFileSync, rmSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';

process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');

const [buildWeb, busline, content, only] = process.argv.slice(2);
const modulePath = path.join(buildWeb, 'site', 'game.wasm');
if (!existsSync(modulePath)) {
  console.error(`no module at ${modulePath}: build it with make web`);
  process.exit(1);
}

const GL_TRUE = 1;
const GL_COMPILE_STATUS = 0x8b81;
const GL_LINK_STATUS = 0x8b82;
const GL_FRAMEBUFFER_COMPLETE = 0x8cd5;

// The page's side of one module: its GL stand-in, its storage, its console.
class Page {
  constructor(args, storage = new Map(), refusals = 0) {
    this.folder = mkdtempSync(path.join(os.tmpdir(), 'busline-page-'));
    this.storage = storage;
    this.refusals = refusals;  // storage_write refuses this many times first
    this.writes = 0;
    this.links = [];
    this.errFile = path.join(this.folder, 'stderr');
    this.outFile = path.join(this.folder, 'stdout');
    this.wasi = new WASI({
      version: 'preview1',
      args: ['game', ...args],
      preopens: {
        '/content': path.resolve(content),
        '/fonts': path.resolve(buildWeb, 'site', 'fonts'),
        '/record': this.folder,
      },
      stdout: this.open(this.outFile),
      stderr: this.open(this.errFile),
    });
    const module = new WebAssembly.Module(readFileSync(modulePath));
    this.instance = new WebAssembly.Instance(module, {
      env: this.gl(),
      busline: this.page(),
      wasi_snapshot_preview1: this.wasi.wasiImport,
    });
    this.wasi.initialize(this.instance);
    this.x = this.instance.exports;
  }

  open(file) {
    return openSync(file, 'w');
  }

  memory() {
    return new DataView(this.x.memory.buffer);
  }

  gl() {
    const listed = readFileSync(path.join(buildWeb, 'site', 'gl-imports.txt'), 'utf8').trim().split('\n');
    const gl = {};
    for (const name of listed) gl[name] = () => 0;
    const status = (pname, at) => {
      if (pname === GL_COMPILE_STATUS || pname === GL_LINK_STATUS) this.memory().setInt32(at, GL_TRUE, true);
    };
    gl.glGetShaderiv = (shader, pname, at) => status(pname, at);
    gl.glGetProgramiv = (program, pname, at) => status(pname, at);
    gl.glCheckFramebufferStatus = () => GL_FRAMEBUFFER_COMPLETE;
    return gl;
  }

  page() {
    const bytes = (at, length) => new Uint8Array(this.x.memory.buffer, at, length);
    const key = 'busline.settings';
    return {
      storage_size: () => (this.storage.has(key) ? this.storage.get(key).length : -1),
      storage_read: (at, capacity) => {
        if (!this.storage.has(key)) return -1;
        const blob = this.storage.get(key);
        if (blob.length > capacity) return -2;
        bytes(at, blob.length).set(blob);
        return blob.length;
      },
      storage_write: (at, length) => {
        ++this.writes;
        if (this.refusals > 0) {
          --this.refusals;
          return 0;
        }
        this.storage.set(key, bytes(at, length).slice());
        return 1;
      },
      storage_move_aside: () => {
        this.storage.set(`${key}.corrupt-1`, this.storage.get(key));
        this.storage.delete(key);
        return 1;
      },
      open_link: (at, length) => this.links.push(new TextDecoder().decode(bytes(at, length))),
    };
  }

  state() {
    const at = this.x.busline_state();
    const memory = new Uint8Array(this.x.memory.buffer);
    let end = at;
    while (memory[end] !== 0) ++end;
    return JSON.parse(new TextDecoder().decode(memory.subarray(at, end)));
  }

  // `count` page frames of `seconds`; the flags of each.
  frames(count, seconds = 1 / 60) {
    const flags = [];
    for (let i = 0; i < count; ++i) flags.push(this.x.busline_frame(seconds));
    return flags;
  }

  printed() {
    return { out: readFileSync(this.outFile, 'utf8'), err: readFileSync(this.errFile, 'utf8') };
  }

  done() {
    rmSync(this.folder, { recursive: true, force: true });
  }
}

const failures = [];
function check(name, ok, detail) {
  if (!ok) failures.push(`${name}: ${detail}`);
}
const count = (flags, bit) => flags.filter((f) => f & bit).length;
const DREW = 1, MOVING = 2, DRIVING = 4;

// The title card gives way to the menu; a game frame is 1/60 s whether the
// page calls at 120 Hz, 60 Hz or 30 Hz, drawn once per call that ran one.
function titleCard(hertz, calls, drawn) {
  const name = `title card at ${hertz} Hz`;
  const page = new Page(['play', '--fresh']);
    check(name, page.x.busline_start() === 1, `busline_start failed: ${page.printed().err}`);
  page.x.busline_resize(1280, 720, 1, 0, 0, 0, 0);
  const flags = page.frames(calls, 1 / hertz);
  const state = page.state();
  check(name, state.scene === 'MainMenu', `after 3 s the scene is "${state.scene}", not the menu`);
  check(name, state.frame === 181, `${state.frame} game frames, not the first and 180 more`);
  check(name, count(flags, DREW) === drawn, `${count(flags, DREW)} calls drew, not ${drawn}`);
  check(name, count(flags, MOVING) > 0, 'the title card never asked for the full rate');
  check(name, state.quality === 'unset', `quality "${state.quality}" on a new player`);
  page.x.busline_set_quality(1);
  check(name, page.state().quality === 'unset', 'the page\'s guess counted as the player\'s choice');
  check(name, page.x.busline_audio_open(48000) === 1, 'the audio did not open at 48 kHz');
  const at = page.x.busline_audio(128);
  const samples = new Float32Array(page.x.memory.buffer, at, 256);
  check(name, samples.every(Number.isFinite), 'the sound pulled has samples that are no numbers');
  page.x.busline_close();
  check(name, page.printed().out.includes('ended in scene "MainMenu"'), `closing line: ${page.printed().out}`);
  page.done();
}

// The autopilot drives level 3, the page hides and the level pauses, and
// the run's recording replays in the desktop's build to the same state.
function autopilotLevel() {
  const name = 'autopilot on level 3';
  const page = new Page(['play', '--fresh', '--level', '3', '--bus', '0', '--record', '/record/busline.rec']);
  check(name, page.x.busline_start() === 1, `busline_start failed: ${page.printed().err}`);
  page.x.busline_resize(1280, 720, 2, 0, 0, 0, 0);
  page.x.busline_orientation(10, -5, 90);
  let fastest = 0;
  const flags = [];
  for (let i = 0; i < 1800; ++i) {
    flags.push(page.x.busline_frame(1 / 60));
    if (i % 30 === 0) fastest = Math.max(fastest, page.state().speedKmh);
  }
  const driving = page.state();
  check(name, driving.scene === 'GamePlay' && driving.level === 3, `state ${JSON.stringify(driving)}`);
  check(name, fastest > 10, `the bus never passed 10 km/h (at most ${fastest})`);
  check(name, count(flags.slice(600), DRIVING) === 1200, 'a level in play did not keep the screen awake');
  check(name, !driving.paused && !driving.complete && !driving.failed, `state ${JSON.stringify(driving)}`);
  page.x.busline_page_hidden(1);
  check(name, page.state().paused, 'hiding the page did not pause the level');
  page.x.busline_page_hidden(0);
  page.frames(60);
  check(name, page.state().paused, 'showing the page again resumed the level by itself');
  page.x.busline_close();
  const closing = page.printed().out.match(/hash ([0-9a-f]{16})/);
  const replay = spawnSync(busline, ['replay', path.join(page.folder, 'busline.rec'), '--content', content],
                           { encoding: 'utf8' });
  check(name, replay.status === 0, `busline replay: ${replay.stdout}${replay.stderr}`);
  check(name, closing && replay.stdout.includes(`hash ${closing[1]}`),
        `the module ended with ${closing && closing[1]}, the replay with ${replay.stdout}`);
  page.done();
}

// A recorded level driven to its end: the recording closes itself when the
// result shows (the page offers it then, before any close) and replays.
function recordedToTheEnd() {
  const name = 'recorded to the end';
  const page = new Page(['play', '--fresh', '--level', '3', '--bus', '0', '--record', '/record/busline.rec']);
  check(name, page.x.busline_start() === 1, `busline_start failed: ${page.printed().err}`);
  page.x.busline_resize(1280, 720, 1, 0, 0, 0, 0);
  let state = page.state();
  for (let i = 0; i < 12000 && !state.complete && !state.failed; i += 60) {
    page.frames(60);
    state = page.state();
  }
  check(name, state.complete, `level 3 did not complete: ${JSON.stringify(state)}`);
  page.frames(120);
  const file = path.join(page.folder, 'busline.rec');
  const lines = readFileSync(file, 'utf8').trim().split('\n');
  check(name, lines[lines.length - 1].startsWith('end '), `the recording ends with "${lines[lines.length - 1]}"`);
  const replay = spawnSync(busline, ['replay', file, '--content', content], { encoding: 'utf8' });
  check(name, replay.status === 0, `busline replay: ${replay.stdout}${replay.stderr}`);
  page.x.busline_close();
  check(name, readFileSync(file, 'utf8').trim().split('\n').length === lines.length,
        'the closing wrote more after the recording was done');
  page.done();
}

// A stored player whose browser refuses the first save: told once, kept in
// memory, saved by the next save.
function refusedSave() {
  const name = 'refused save';
  const storage = new Map();
  const page = new Page(['play', '--level', '0', '--bus', '0', '--yourself'], storage, 1);
  check(name, page.x.busline_start() === 1, `busline_start failed: ${page.printed().err}`);
  page.frames(30);
  for (const hidden of [1, 0, 1, 0]) page.x.busline_page_hidden(hidden);
  const told = page.printed().err.split('\n').filter((l) => l.includes('Could not save settings to the browser\'s storage'));
  check(name, told.length === 1, `told ${told.length} times: ${page.printed().err}`);
  check(name, page.writes >= 2, `${page.writes} writes: the save was not tried again`);
  const blob = storage.get('busline.settings');
  check(name, blob && new TextDecoder().decode(blob).includes('BusNo'), 'the settings never reached the storage');
  page.x.busline_close();
  page.done();
}

// Arguments the page may not pass are refused at the start, naming the option.
function refusedArguments(args, says) {
  const name = `refused: ${args.join(' ')}`;
  const page = new Page(args);
  check(name, page.x.busline_start() === 0, 'busline_start accepted it');
  check(name, page.printed().err.includes(says), `stderr: ${page.printed().err}`);
  check(name, page.x.busline_frame(1 / 60) === 0, 'a frame ran without a game');
  page.done();
}

const cases = {
  'title card at 120 Hz': () => titleCard(120, 360, 180),
  'title card at 60 Hz': () => titleCard(60, 180, 180),
  'title card at 30 Hz': () => titleCard(30, 90, 90),
  'autopilot on level 3': autopilotLevel,
  'recorded to the end': recordedToTheEnd,
  'refused save': refusedSave,
  'refused: play --level 40': () => refusedArguments(['play', '--level', '40'], '--level'),
  'refused: --record without --level': () =>
    refusedArguments(['play', '--record', '/record/x.rec'], '--record needs --level'),
  'refused: replay': () => refusedArguments(['replay', 'x.rec'], 'usage'),
};

if (only !== undefined) {
  cases[only]();
  for (const f of failures) console.error(f);
  process.exit(failures.length === 0 ? 0 : 1);
}
let failed = 0;
for (const name of Object.keys(cases)) {
  let run;
  for (let attempt = 1; attempt <= 3; ++attempt) {
    run = spawnSync(process.execPath, [process.argv[1], buildWeb, busline, content, name],
                    { encoding: 'utf8' });
    if (run.signal === null) break;
    console.log(`${name}: Node died of ${run.signal}; again`);
  }
  const passed = run.status === 0;
  console.log(`${passed ? 'ok' : 'FAILED'}  ${name}${passed ? '' : '\n' + run.stderr + run.stdout}`);
  if (!passed) ++failed;
}
console.log(failed === 0 ? 'the browser module ran every case' : `${failed} cases failed`);
process.exit(failed === 0 ? 0 : 1);
