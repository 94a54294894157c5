// The content pack: every file of the folder under its '/' path, sorted,
// and the pack's folders as the module's /content sees them.
import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { pageScript } from './site.mjs';

const packer = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'tools', 'pack-content.mjs');

function folder(files) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'busline-pack-'));
  for (const [name, bytes] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(dir, 'content', name)), { recursive: true });
    writeFileSync(path.join(dir, 'content', name), bytes);
  }
  return dir;
}

test('the pack holds every file by its path, in order', () => {
  const dir = folder({ 'scenes/b.json': '{"b": 1}', 'README.md': '# Zoë', 'levels/deep/a.json': '[]' });
  const out = path.join(dir, 'content.pack');
  const run = spawnSync(process.execPath, [packer, path.join(dir, 'content'), out], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  const text = readFileSync(out, 'utf8');
  assert.deepEqual(Object.keys(JSON.parse(text)), ['README.md', 'levels/deep/a.json', 'scenes/b.json']);
  assert.equal(JSON.parse(text)['README.md'], '# Zoë');
  rmSync(dir, { recursive: true });
});

test('a file that is no UTF-8 text stops the pack, named', () => {
  const dir = folder({ 'sounds/beep.raw': Buffer.from([0xff, 0xfe, 0x00]) });
  const run = spawnSync(process.execPath, [packer, path.join(dir, 'content'), path.join(dir, 'out')], { encoding: 'utf8' });
  assert.equal(run.status, 1);
  assert.match(run.stderr, /beep\.raw/);
  rmSync(dir, { recursive: true });
});

test('the module\'s /content has the pack\'s folders and files', async () => {
  const { folderOf } = await pageScript('wasi.mjs');
  const root = folderOf({ 'README.md': 'hello', 'scenes/MainMenu.json': '{}', 'scenes/templates/Bus.json': '[]' });
  assert.deepEqual([...root.keys()], ['README.md', 'scenes']);
  const scenes = root.get('scenes').contents;
  assert.deepEqual([...scenes.keys()], ['MainMenu.json', 'templates']);
  assert.equal(new TextDecoder().decode(scenes.get('templates').contents.get('Bus.json').data), '[]');
  assert.equal(root.get('README.md').readonly, true);
});
