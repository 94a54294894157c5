// The site's stamp (web/tools/stamp-site.mjs) lists every file of the site
// for the service worker, so that nothing is missing offline, and names the
// build after what it holds. With BUSLINE_SITE set, the built site itself is
// checked too (BUSLINE_SITE_REQUIRED=1 makes its absence a failure).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, readdirSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { stampSite } from '../../web/tools/stamp-site.mjs';
import { ICONS } from '../../web/tools/icons.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const workerSource = join(repo, 'web/sw.js');

// The worker's two stamped lines, read as the worker reads them.
function stampedLines(site) {
  const text = readFileSync(join(site, 'sw.js'), 'utf8');
  const id = text.match(/^const BUILD_ID = (.*);$/m);
  const files = text.match(/^const SITE_FILES = (\[[^;]*\]);$/m);
  assert.ok(id && files, 'the stamped worker has its build id and file list');
  return { buildId: JSON.parse(id[1]), files: JSON.parse(files[1]) };
}

// Every file of a site, found here by a walk of its own, as the address the
// worker would ask for.
function everyFileOf(site) {
  return readdirSync(site, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => join(entry.parentPath ?? entry.path, entry.name).slice(site.length + 1).split('\\').join('/'))
    .filter((file) => file !== 'sw.js');
}

function checkCovers(site) {
  const { buildId, files } = stampedLines(site);
  const listed = new Set(files.map((file) => decodeURIComponent(file)));
  assert.ok(listed.has('./'), 'the start address');
  for (const file of everyFileOf(site)) assert.ok(listed.has(`./${file}`), `${file} is kept offline`);
  for (const file of listed) assert.ok(file === './' || existsSync(join(site, file)), `${file} exists`);
  assert.ok(!listed.has('./sw.js'), 'the worker does not cache itself');
  assert.equal(readFileSync(join(site, 'build-id.txt'), 'utf8').trim(), buildId);
  assert.match(buildId, /^[0-9a-f]{16}$/);
  return buildId;
}

function fixtureSite() {
  const site = join(mkdtempSync(join(tmpdir(), 'busline-site-')), 'site');
  const files = {
    'index.html': '<!doctype html>', 'js/main.mjs': 'export {};', 'js/deep/er.mjs': '1', 'game.wasm': '\0asm',
    'content.pack': '{}', 'fonts/DejaVuSans.ttf': 'font', 'icons/icon-192.png': 'png', 'a file with spaces.txt': 'x',
  };
  for (const [file, body] of Object.entries(files)) {
    mkdirSync(join(site, file, '..'), { recursive: true });
    writeFileSync(join(site, file), body);
  }
  return site;
}

test('the worker lists every file of the site and the build id it is named by', () => {
  const site = fixtureSite();
  const stamped = stampSite(site, workerSource);
  assert.equal(stamped.error, undefined);
  assert.equal(checkCovers(site), stamped.buildId);
  rmSync(join(site, '..'), { recursive: true });
});

test('the build id follows the content: the same site keeps it, any change makes a new one', () => {
  const site = fixtureSite();
  const first = stampSite(site, workerSource).buildId;
  const worker = readFileSync(join(site, 'sw.js'), 'utf8');
  assert.equal(stampSite(site, workerSource).buildId, first, 'stamped again, unchanged');
  assert.equal(readFileSync(join(site, 'sw.js'), 'utf8'), worker);
  const changes = [
    () => writeFileSync(join(site, 'js/main.mjs'), 'export {}; '),
    () => writeFileSync(join(site, 'icons/new.png'), 'png'),
    () => rmSync(join(site, 'content.pack')),
  ];
  const ids = new Set([first]);
  for (const change of changes) {
    change();
    const { buildId } = stampSite(site, workerSource);
    assert.ok(!ids.has(buildId), 'a changed site is a new build');
    ids.add(buildId);
    checkCovers(site);
  }
  rmSync(join(site, '..'), { recursive: true });
});

test('a worker source without the lines to fill in, or no site, is told', () => {
  const site = fixtureSite();
  const plain = join(site, '..', 'plain.js');
  writeFileSync(plain, 'const CACHE = 1;\n');
  assert.match(stampSite(site, plain).error, /no "const BUILD_ID = \.\.\.;"/);
  assert.match(stampSite(join(site, 'nothing'), workerSource).error, /no site folder/);
  rmSync(join(site, '..'), { recursive: true });
});

test('the manifest installs a full-screen, landscape game whose icons the build draws', () => {
  const manifest = JSON.parse(readFileSync(join(repo, 'web/manifest.webmanifest'), 'utf8'));
  assert.equal(manifest.name, 'Busline');
  assert.ok(manifest.short_name);
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'landscape');
  for (const key of ['start_url', 'scope']) assert.ok(!/^[a-z]+:|^\//.test(manifest[key]), `${key} is relative`);
  for (const key of ['theme_color', 'background_color']) assert.match(manifest[key], /^#[0-9a-f]{6}$/);
  const drawn = new Map(ICONS.map((icon) => [`icons/${icon.file}`, icon]));
  for (const icon of manifest.icons) {
    const made = drawn.get(icon.src);
    assert.ok(made, `${icon.src} is drawn by the build`);
    assert.equal(icon.sizes, `${made.size}x${made.size}`);
    assert.equal(icon.purpose === 'maskable', made.fullBleed && icon.src.includes('maskable'));
  }
  const purposes = manifest.icons.map((icon) => `${icon.purpose}:${icon.sizes}`);
  for (const needed of ['any:192x192', 'any:512x512', 'maskable:512x512']) assert.ok(purposes.includes(needed), needed);
});

const built = process.env.BUSLINE_SITE;
const required = process.env.BUSLINE_SITE_REQUIRED === '1';
test('the built site: every file kept offline, every icon drawn, no Node module', { skip: !required && !(built && existsSync(built)) && 'no site built' }, () => {
  assert.ok(built && existsSync(join(built, 'index.html')), `a built site at ${built}`);
  checkCovers(built);
  // The headless Node module lives beside its launcher: in the site, every
  // phone would keep its megabytes offline without ever running it.
  assert.ok(!existsSync(join(built, 'busline.wasm')), 'busline.wasm is not in the site');
  assert.ok(existsSync(join(built, '..', 'busline.wasm')), 'busline.wasm is beside the site');
  for (const icon of ICONS) assert.ok(existsSync(join(built, 'icons', icon.file)), icon.file);
});
