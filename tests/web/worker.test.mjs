// The service worker's own logic, run in a context of its own with a cache
// store and a network made here: it keeps every listed file, serves from its
// cache first (so the game starts with the network off), drops the caches
// of older builds, and never pushes itself in front of an open page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { runInNewContext } from 'node:vm';
import { fileURLToPath } from 'node:url';
import { stampSite } from '../../web/tools/stamp-site.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const ORIGIN = 'https://phone.test';
const SCOPE = `${ORIGIN}/game/`;
const SITE = { 'index.html': '<!doctype html>', 'js/main.mjs': 'export {};', 'game.wasm': '\0asm', 'content.pack': '{}' };
// What the server holds: the site and the build's id file.
const served = { ...SITE };

function stampedWorker() {
  const site = join(mkdtempSync(join(tmpdir(), 'busline-worker-')), 'site');
  for (const [file, body] of Object.entries(SITE)) {
    mkdirSync(join(site, file, '..'), { recursive: true });
    writeFileSync(join(site, file), body);
  }
  const { buildId } = stampSite(site, join(repo, 'web/sw.js'));
  const source = readFileSync(join(site, 'sw.js'), 'utf8');
  served['build-id.txt'] = readFileSync(join(site, 'build-id.txt'), 'utf8');
  rmSync(join(site, '..'), { recursive: true });
  return { source, buildId };
}

// A cache keyed by URL without its search part when asked to ignore it.
class FakeCache {
  constructor(network) {
    this.entries = new Map();
    this.network = network;
  }
  async addAll(requests) {
    const responses = await Promise.all(requests.map((r) => this.network.fetch(r)));
    if (responses.some((r) => !r.ok)) throw new TypeError('a file failed to load');
    requests.forEach((r, i) => this.entries.set(r.url, responses[i]));
  }
  async match(request, { ignoreSearch = false } = {}) {
    const wanted = new URL(typeof request === 'string' ? request : request.url, SCOPE);
    if (ignoreSearch) wanted.search = '';
    for (const [url, response] of this.entries) {
      const key = new URL(url);
      if (ignoreSearch) key.search = '';
      if (key.href === wanted.href) return response.clone();
    }
    return undefined;
  }
}

// The worker's world: `self`, the cache store, the network, and a count of
// every call that would hand the page over.
function workerWorld(source) {
  const network = {
    online: true,
    asked: [],
    async fetch(request) {
      const url = new URL(request.url ?? request, SCOPE);
      network.asked.push({ url: url.href, cache: request.cache });
      if (!network.online) throw new TypeError('Failed to fetch');
      const file = url.pathname.startsWith('/game/') ? url.pathname.slice(6) || 'index.html' : null;
      const body = file !== null ? (served[file] ?? null) : null;
      return new Response(body ?? `network copy of ${url.pathname}`, { status: body !== null || file === null ? 200 : 404 });
    },
  };
  const stores = new Map();
  const caches = {
    async open(name) {
      if (!stores.has(name)) stores.set(name, new FakeCache(network));
      return stores.get(name);
    },
    async keys() { return [...stores.keys()]; },
    async delete(name) { return stores.delete(name); },
  };
  const listeners = {};
  const handOvers = { skipWaiting: 0, claim: 0 };
  const self = {
    location: new URL(`${SCOPE}sw.js`),
    addEventListener: (type, listener) => { listeners[type] = listener; },
    skipWaiting: async () => { handOvers.skipWaiting++; },
    clients: { claim: async () => { handOvers.claim++; } },
  };
  class WorkerRequest extends Request {
    constructor(input, init) {
      super(typeof input === 'string' ? new URL(input, self.location) : input, init);
    }
  }
  runInNewContext(source, { self, caches, fetch: (r) => network.fetch(r), Request: WorkerRequest, Response, URL, Promise });
  const lifecycle = async (type) => {
    let work;
    listeners[type]({ waitUntil: (promise) => { work = promise; } });
    return work;
  };
  const fetchEvent = async (url, { mode = 'cors', method = 'GET' } = {}) => {
    let answer = null;
    const request = { url: new URL(url, SCOPE).href, mode, method };
    listeners.fetch({ request, respondWith: (promise) => { answer = promise; } });
    return answer && (await answer);
  };
  return { network, stores, handOvers, lifecycle, fetchEvent };
}

test('installing keeps every listed file, fetched past the HTTP cache, in the cache of its build', async () => {
  const { source, buildId } = stampedWorker();
  const world = workerWorld(source);
  await world.lifecycle('install');
  assert.deepEqual([...world.stores.keys()], [`busline-${buildId}`]);
  const kept = [...world.stores.get(`busline-${buildId}`).entries.keys()].sort();
  const expected = ['', 'build-id.txt', ...Object.keys(SITE)].map((file) => `${SCOPE}${file}`).sort();
  assert.deepEqual(kept, expected);
  assert.ok(world.network.asked.every((request) => request.cache === 'reload'));
});

test('a file that fails to load fails the install, so the working build stays', async () => {
  const { source } = stampedWorker();
  const broken = source.replace('"./content.pack"', '"./missing.pack"');
  const world = workerWorld(broken);
  await assert.rejects(world.lifecycle('install'));
});

test('with the network off the game is served from the cache, whatever the URL parameters', async () => {
  const { source } = stampedWorker();
  const world = workerWorld(source);
  await world.lifecycle('install');
  await world.lifecycle('activate');
  world.network.online = false;
  world.network.asked.length = 0;
  const cases = [
    ['./game.wasm', 'cors', '\0asm'], ['./js/main.mjs?v=2', 'cors', 'export {};'],
    ['./', 'navigate', '<!doctype html>'], ['./?level=3&bus=1&autopilot=1', 'navigate', '<!doctype html>'],
    ['./index.html', 'navigate', '<!doctype html>'], ['./levels/elsewhere', 'navigate', '<!doctype html>'],
  ];
  for (const [url, mode, body] of cases) {
    const response = await world.fetchEvent(url, { mode });
    assert.equal(await response.text(), body, url);
  }
  assert.equal((await world.fetchEvent('./missing.png')).type, 'error', 'a file the site lacks fails as offline');
  assert.deepEqual(world.network.asked.map((r) => r.url), [`${SCOPE}levels/elsewhere`, `${SCOPE}missing.png`],
                   'only what the cache lacks is asked of the network');
});

test('online, what the site does not hold comes from the network; other origins and methods are left alone', async () => {
  const { source } = stampedWorker();
  const world = workerWorld(source);
  await world.lifecycle('install');
  assert.equal(await (await world.fetchEvent('./busline-ca.crt', { mode: 'navigate' })).text(),
               'network copy of /game/busline-ca.crt');
  assert.equal(await world.fetchEvent('https://elsewhere.test/x.js'), null);
  assert.equal(await world.fetchEvent('./index.html', { method: 'POST' }), null);
});

test('a new build waits for the next launch, then drops the older builds\' caches and only those', async () => {
  const { source, buildId } = stampedWorker();
  const world = workerWorld(source);
  world.stores.set('busline-0123456789abcdef', new FakeCache(world.network));
  world.stores.set('someone-elses-cache', new FakeCache(world.network));
  await world.lifecycle('install');
  assert.equal(world.handOvers.skipWaiting, 0, 'installing never pushes the new build in front of an open page');
  assert.deepEqual([...world.stores.keys()].sort(), ['busline-0123456789abcdef', `busline-${buildId}`, 'someone-elses-cache']);
  await world.lifecycle('activate');
  assert.deepEqual([...world.stores.keys()].sort(), [`busline-${buildId}`, 'someone-elses-cache']);
  assert.equal(world.handOvers.skipWaiting, 0);
  assert.equal(world.handOvers.claim, 1, 'once active, it serves the pages of the launch that activated it');
});
