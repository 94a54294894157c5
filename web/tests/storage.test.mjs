// The settings blob in localStorage as the module's storage imports see it,
// on a store that works, one that is full and one the browser blocks.
import test from 'node:test';
import assert from 'node:assert/strict';
import { pageScript } from './site.mjs';

const { Memory } = await pageScript('memory.mjs');
const { storageImports } = await pageScript('storage.mjs');

class MapStorage {
  constructor(full = false) {
    this.items = new Map();
    this.full = full;
  }
  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  }
  setItem(key, value) {
    if (this.full) throw new DOMException('full', 'QuotaExceededError');
    this.items.set(key, String(value));
  }
  removeItem(key) {
    this.items.delete(key);
  }
}

// The imports on a page whose localStorage is `storage` (or throws `blocked`).
function page({ storage = new MapStorage(), blocked = null } = {}) {
  globalThis.window = {};
  Object.defineProperty(globalThis.window, 'localStorage', {
    get() {
      if (blocked) throw new DOMException('blocked', blocked);
      return storage;
    },
  });
  const mem = new Memory();
  mem.attach(new WebAssembly.Memory({ initial: 1 }));
  const io = storageImports(mem);
  const write = (text) => {
    const bytes = new TextEncoder().encode(text);
    mem.writeBytes(1000, bytes);
    return io.storage_write(1000, bytes.length);
  };
  const read = (capacity) => {
    const n = io.storage_read(2000, capacity);
    return [n, n > 0 ? mem.string(2000, n) : null];
  };
  return { io, mem, storage, write, read };
}

test('a blob saved is read back to the byte, and told when the room is short', () => {
  const { io, write, read, storage } = page();
  assert.equal(io.storage_size(), -1);
  assert.deepEqual(read(100), [-1, null]);
  assert.equal(write('{"Points": 120, "name": "Zoë"}'), 1);
  assert.equal(storage.getItem('busline.settings'), '{"Points": 120, "name": "Zoë"}');
  const size = io.storage_size();
  assert.equal(size, 31);
  assert.deepEqual(read(size - 1), [-2, null]);
  assert.deepEqual(read(size), [31, '{"Points": 120, "name": "Zoë"}']);
});

test('an unreadable blob moves aside under the first free name', () => {
  const { io, write, storage } = page();
  storage.setItem('busline.settings.corrupt-1', 'older');
  write('garbage');
  assert.equal(io.storage_move_aside(), 1);
  assert.equal(storage.getItem('busline.settings'), null);
  assert.equal(storage.getItem('busline.settings.corrupt-2'), 'garbage');
  assert.equal(storage.getItem('busline.settings.corrupt-1'), 'older');
  assert.equal(io.storage_move_aside(), 1, 'nothing to move is no failure');
});

test('a full or blocked store refuses, and the page goes on', () => {
  const full = page({ storage: new MapStorage(true) });
  assert.equal(full.write('{}'), 0);
  assert.equal(full.io.storage_size(), -1);
  const blocked = page({ blocked: 'SecurityError' });
  assert.equal(blocked.write('{}'), 0);
  assert.equal(blocked.io.storage_size(), -1);
  assert.deepEqual(blocked.read(10), [-1, null]);
  assert.equal(blocked.io.storage_move_aside(), 0);
});

test('bytes that are no text are refused, not mangled', () => {
  const { io, mem, storage } = page();
  mem.writeBytes(1000, new Uint8Array([0x7b, 0xff, 0x7d]));
  assert.equal(io.storage_write(1000, 3), 0);
  assert.equal(storage.getItem('busline.settings'), null);
});

test('links open only for http and https', () => {
  const opened = [];
  const { io, mem } = page();
  globalThis.window.open = (url) => opened.push(url);
  for (const address of ['https://example.org/bus', 'javascript:alert(1)', 'file:///etc/passwd', 'not an address', 'http://a.b/']) {
    const bytes = new TextEncoder().encode(address);
    mem.writeBytes(3000, bytes);
    io.open_link(3000, bytes.length);
  }
  assert.deepEqual(opened, ['https://example.org/bus', 'http://a.b/']);
});
