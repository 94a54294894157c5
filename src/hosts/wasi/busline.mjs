// Busline's WebAssembly build under Node: runs the module (busline.wasm)
// in Node's WASI and drives its loop through its exports (Reactor.cpp).
//
//   node busline.mjs play --level N --bus B --headless [--monkey SEED]
//        [--seconds S] [--record FILE] [--data-dir DIR] [--content DIR] [--quiet]
//   node busline.mjs play --all --headless [--bus B] [--jobs N] [--paced]
//   node busline.mjs replay FILE [--content DIR]
//
// The module sees only the folders it is given: the content (the one packed
// beside this file unless --content says another) under the name it was
// given, the settings folder as /data, a recording's folder as /record. --all plays each level
// in a module of its own, as the desktop build plays each in a process, and
// prints the same table.
//
// Node 20 (V8 11.3) itself dies now and then of a segmentation fault while it
// runs the module, more often on a loaded machine (about one run in ten with
// ten at once); the module's results are not at fault, and a run that
// completes is the desktop's to the bit.
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

// Node calls its WASI experimental on every run; the game's output stays the game's.
process.removeAllListeners('warning');
const { WASI } = await import('node:wasi');

const here = path.dirname(fileURLToPath(import.meta.url));
const modulePath = path.join(here, 'busline.wasm');
const frameSeconds = 0.02;
const levels = 40;
const buses = 4;

// The value after `name` in args, or undefined.
function valueOf(args, name) {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : undefined;
}

// The command line as the module sees it, with the folders it may open.
function moduleView(args) {
  const preopens = {};
  const out = [];
  const give = (folder, as) => {
    preopens[as] = path.resolve(folder);
  };
  let content = path.join(here, 'content');
  for (let i = 0; i < args.length; ++i) {
    const a = args[i];
    if (a === '--content') {
      content = args[++i];
    } else if (a === '--data-dir') {
      mkdirSync(args[i + 1], { recursive: true });
      give(args[++i], '/data');
      out.push(a, '/data');
    } else if (a === '--record') {
      const file = path.resolve(args[++i]);
      mkdirSync(path.dirname(file), { recursive: true });
      give(path.dirname(file), '/record');
      out.push(a, '/record/' + path.basename(file));
    } else if (args[0] === 'replay' && i === 1) {
      const file = path.resolve(a);
      give(path.dirname(file), '/replay');
      out.push('/replay/' + path.basename(file));
    } else {
      out.push(a);
    }
  }
  // The content keeps the name it was given, so the run tells it as the
  // desktop's does: a relative name is found from the module's "/".
  give(content, path.isAbsolute(content) ? content : '/' + path.normalize(content));
  out.push('--content', content);
  return { args: out, preopens };
}

async function runModule(args) {
  const view = moduleView(args);
  const wasi = new WASI({
    version: 'preview1',
    args: ['busline', ...view.args],
    env: {},
    preopens: view.preopens,
    returnOnExit: true,
  });
  const started = performance.now();
  const { instance } = await WebAssembly.instantiate(await readFile(modulePath),
    wasi.getImportObject());
  wasi.initialize(instance);
  const game = instance.exports;
  let frames = 0;
  if (game.busline_start()) {
    if (process.env.BUSLINE_FIRST_FRAME)
      process.stderr.write(`first frame after ${(performance.now() - started).toFixed(1)} ms\n`);
    while (game.busline_frame(frameSeconds)) ++frames;
  }
  return game.busline_close();
}

// One level in a process of its own: its exit status and outcome line.
function runChild(level, bus, content) {
  const args = [fileURLToPath(import.meta.url), 'play', '--headless', '--quiet',
    '--level', String(level), '--bus', String(bus)];
  if (content !== undefined) args.push('--content', content);
  return new Promise((resolve) => {
    const child = spawn(process.execPath, args, { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    child.stdout.on('data', (d) => { text += d; });
    child.on('close', (status) => {
      const line = text.split('\n').find((l) => l.startsWith('outcome: '));
      resolve({ level, bus, status, line: line ? line.slice('outcome: '.length)
        : `ended without an outcome (status ${status})` });
    });
  });
}

function between(line, from, to) {
  const a = line.indexOf(from);
  if (a < 0) return '?';
  const b = line.indexOf(to, a + from.length);
  return line.slice(a + from.length, b < 0 ? undefined : b);
}

function offPace(gameTime, left) {
  if (gameTime < 60) return '(done in under 60 s of game time)';
  if (gameTime > 200) return '(took over 200 s of game time)';
  if (left < 60) return '(under 60 s left on the countdown)';
  return '';
}

const pad = (s, n) => String(s).padEnd(n);
const padLeft = (s, n) => String(s).padStart(n);

async function playAll(args) {
  const oneBus = valueOf(args, '--bus');
  const jobs = [];
  for (let level = 0; level < levels; ++level)
    for (let bus = 0; bus < buses; ++bus)
      if (oneBus === undefined || String(bus) === oneBus) jobs.push([level, bus]);
  const workers = Number(valueOf(args, '--jobs') ?? 1);
  const results = [];
  let next = 0;
  await Promise.all(Array.from({ length: workers }, async () => {
    while (next < jobs.length) {
      const i = next++;
      results[i] = await runChild(...jobs[i], valueOf(args, '--content'));
    }
  }));
  console.log(`${pad('level', 5)} ${pad('bus', 3)}  ${pad('outcome', 9)} ${padLeft('game time', 9)} ` +
    `${padLeft('time left', 9)} ${padLeft('stops', 5)}  why / state hash`);
  let passed = 0, failed = 0;
  const without = [];
  for (const r of results) {
    if (r.status === 2) {
      if (!without.includes(r.level)) without.push(r.level);
      continue;
    }
    const figures = r.line.indexOf(', game time ');
    const head = figures < 0 ? r.line : r.line.slice(0, figures);
    const complete = head === 'complete';
    let outcome = figures < 0 ? '?' : complete ? 'complete' : 'failed';
    const gameTime = between(r.line, ', game time ', ',');
    const left = between(r.line, ', countdown left ', ',');
    let rest = complete ? between(r.line, ', hash ', '\n')
      : head.slice(Math.max(0, head.indexOf('(')));
    let ok = r.status === 0;
    if (ok && args.includes('--paced')) {
      const why = offPace(Number.parseFloat(gameTime), Number.parseFloat(left));
      if (why) {
        outcome = 'off pace';
        rest = why;
        ok = false;
      }
    }
    console.log(`${pad(r.level, 5)} ${pad(r.bus, 3)}  ${pad(outcome, 9)} ${padLeft(gameTime, 9)} ` +
      `${padLeft(left, 9)} ${padLeft(between(r.line, ', stops served ', ','), 5)}  ${rest}`);
    if (ok) ++passed; else ++failed;
  }
  if (without.length) console.log(`levels with no road yet: ${without.join(' ')}`);
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0 ? 0 : 1;
}

const args = process.argv.slice(2);
process.exitCode = args[0] === 'play' && args.includes('--all') ? await playAll(args)
  : await runModule(args);
