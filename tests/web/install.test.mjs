// The page's installer (web/js/install.mjs) against a browser made here: it
// registers the worker at the site's top, tells why when it cannot, asks for
// persistent storage only once, and tells the page of a newer build waiting
// for the next launch, but not of the first install.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { install } from '../../web/js/install.mjs';

const siteTop = new URL('../../web/', import.meta.url).href;

// A minimal EventTarget-like object.
function emitter(fields = {}) {
  const listeners = {};
  return {
    ...fields,
    addEventListener: (type, listener) => { (listeners[type] ??= []).push(listener); },
    emit: (type) => (listeners[type] ?? []).forEach((listener) => listener()),
  };
}

function browser({ secure = true, workers = true, registerFails = false, persisted = false, grants = true,
                   storageBlocked = false, controller = null, waiting = null } = {}) {
  const calls = { register: [], persist: 0 };
  const registration = emitter({ waiting, installing: null });
  const stored = new Map();
  globalThis.window = { isSecureContext: secure };
  globalThis.localStorage = {
    getItem: (key) => {
      if (storageBlocked) throw new Error('SecurityError');
      return stored.has(key) ? stored.get(key) : null;
    },
    setItem: (key, value) => {
      if (storageBlocked) throw new Error('SecurityError');
      stored.set(key, value);
    },
  };
  const navigatorFake = {
    storage: { persisted: async () => persisted, persist: async () => { calls.persist++; return grants; } },
  };
  if (workers) {
    navigatorFake.serviceWorker = {
      controller,
      register: async (url, options) => {
        calls.register.push({ url: url.href, scope: options.scope });
        if (registerFails) throw new Error('An SSL certificate error occurred when fetching the script.');
        return registration;
      },
    };
  }
  Object.defineProperty(globalThis, 'navigator', { value: navigatorFake, configurable: true, writable: true });
  return { calls, registration, stored };
}

beforeEach(() => {
  console.warn = () => {};
});

test('the worker is registered from the top of the site, for all of it', async () => {
  const { calls } = browser();
  const report = await install();
  assert.equal(report.worker, 'registered');
  assert.deepEqual(calls.register, [{ url: `${siteTop}sw.js`, scope: siteTop }]);
});

test('when there is no worker to be had, the report says why', async () => {
  const cases = [
    [{ workers: false, secure: false }, 'unavailable', /secure address/],
    [{ workers: false, secure: true }, 'unavailable', /no service workers/],
    [{ registerFails: true }, 'failed', /did not register: An SSL certificate error/],
  ];
  for (const [setup, worker, reason] of cases) {
    browser(setup);
    const report = await install();
    assert.equal(report.worker, worker);
    assert.match(report.reason, reason);
  }
});

test('persistent storage is asked for once, and not at all when the browser has granted it', async () => {
  const first = browser({ grants: false });
  assert.equal((await install()).storage, 'refused');
  assert.equal((await install()).storage, 'asked before');
  assert.equal(first.calls.persist, 1);
  const granted = browser({ grants: true });
  assert.equal((await install()).storage, 'granted');
  const already = browser({ persisted: true });
  assert.equal((await install()).storage, 'persisted');
  assert.equal(already.calls.persist + granted.calls.persist, 1);
  const blocked = browser({ storageBlocked: true });
  await install();
  await install();
  assert.equal(blocked.calls.persist, 2, 'with no way to remember, it asks again rather than never');
});

test('a newer build installed in the background is told to the page; the first install is not', async () => {
  const cases = [
    ['a build already waiting', { controller: {}, waiting: {} }, null, 1],
    ['a build that finishes installing now', { controller: {} }, 'installed', 1],
    ['a build still installing', { controller: {} }, 'installing', 0],
    ['the first install of all', { controller: null }, 'installed', 0],
  ];
  for (const [label, setup, state, told] of cases) {
    const { registration } = browser(setup);
    let updates = 0;
    await install({ onUpdateReady: () => updates++ });
    if (state) {
      const worker = emitter({ state });
      registration.installing = worker;
      registration.emit('updatefound');
      worker.emit('statechange');
    }
    assert.equal(updates, told, label);
  }
});
