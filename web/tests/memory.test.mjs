// Reading and writing the module's memory, before and after it grows.
import test from 'node:test';
import assert from 'node:assert/strict';
import { pageScript } from './site.mjs';

const { Memory } = await pageScript('memory.mjs');

function attached(pages = 1) {
  const memory = new WebAssembly.Memory({ initial: pages });
  const mem = new Memory();
  mem.attach(memory);
  return { memory, mem };
}

test('strings in and out, cut to the room given', () => {
  const { mem } = attached();
  mem.writeBytes(100, new TextEncoder().encode('Büsline\0after'));
  assert.equal(mem.cString(100), 'Büsline');
  assert.equal(mem.string(100, 3), 'Bü');
  assert.equal(mem.utf8Length('Bü'), 3);
  const cases = [
    ['info log', 64, 8, 'info log'],
    ['info log', 5, 4, 'info'],
    ['info log', 1, 0, ''],
  ];
  for (const [text, capacity, written, read] of cases) {
    mem.writeBytes(200, new Uint8Array(16).fill(0x55));
    assert.equal(mem.writeCString(text, 200, capacity), written, `${text} in ${capacity}`);
    assert.equal(mem.cString(200), read);
  }
  assert.equal(mem.writeCString('nothing', 200, 0), 0);
});

test('views follow the memory when it grows', () => {
  const { memory, mem } = attached();
  mem.setI32(8, -7);
  memory.grow(1);
  assert.equal(mem.i32(8), -7);
  mem.setF32(65536 + 16, 1.5);
  assert.equal(mem.view('f32')[(65536 + 16) / 4], 1.5);
});

test('kept strings stay put, in pages of their own above the module\'s', () => {
  const { memory, mem } = attached(2);
  const version = mem.keptString('version', 'OpenGL ES 3.0');
  assert.ok(version >= 2 * 65536, 'above the memory the module had');
  assert.equal(mem.keptString('version', 'OpenGL ES 3.0'), version);
  const renderer = mem.keptString('renderer', 'x'.repeat(70000));
  assert.equal(mem.cString(version), 'OpenGL ES 3.0');
  assert.equal(mem.cString(renderer).length, 70000);
  assert.equal(memory.buffer.byteLength >= renderer + 70001, true);
});
