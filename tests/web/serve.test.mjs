// The site's server (web/serve.mjs): the right type for every file of the
// site, nothing outside the site however the path is spelt, gzip only when
// asked for, no folder listings, and its certificate trusted through the
// machine's own authority.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { request as httpRequest } from 'node:http';
import { request as httpsRequest } from 'node:https';
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { startServer, siteSegments, acceptsGzip, CA_ADDRESS } from '../../web/serve.mjs';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const work = mkdtempSync(join(tmpdir(), 'busline-serve-'));
const root = join(work, 'site');
const SECRET = 'a file beside the site that must never be served';

// A site of each kind of file the game's has, and a secret one folder up.
const FILES = {
  'index.html': ['<!doctype html><title>Busline</title>' + ' '.repeat(2000), 'text/html; charset=utf-8'],
  'js/main.mjs': ['export const x = 1;\n'.repeat(100), 'text/javascript; charset=utf-8'],
  'js/old.js': ['var y = 2;\n', 'text/javascript; charset=utf-8'],
  'game.wasm': [Buffer.concat([Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), Buffer.alloc(4000)]), 'application/wasm'],
  'content.pack': [JSON.stringify({ 'levels/a.json': '{}'.repeat(500) }), 'application/json'],
  'gl-imports.txt': ['glClear\nglDrawArrays\n', 'text/plain; charset=utf-8'],
  'manifest.webmanifest': ['{"name": "Busline"}', 'application/manifest+json'],
  'icons/icon-192.png': [Buffer.from([0x89, 0x50, 0x4e, 0x47, ...Array(600).fill(0)]), 'image/png'],
  'fonts/DejaVuSans.ttf': [Buffer.alloc(3000, 7), 'font/ttf'],
  'sw.js': ['self.addEventListener("fetch", () => {});', 'text/javascript; charset=utf-8'],
  'data.bin': [Buffer.alloc(10, 1), 'application/octet-stream'],
  '.hidden': ['not for the phone', 'text/plain'],
};

let server;
let https;

function freePort() {
  return new Promise((done) => {
    const probe = createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// One request with its target sent as written (no client-side tidying of
// "..") and the body collected raw.
function fetchRaw(base, target, { method = 'GET', headers = {}, ca } = {}) {
  const url = new URL(base);
  const send = url.protocol === 'https:' ? httpsRequest : httpRequest;
  return new Promise((done, fail) => {
    const req = send({ host: url.hostname, port: url.port, path: target, method, headers, ca, servername: 'localhost' },
                     (res) => {
                       const parts = [];
                       res.on('data', (part) => parts.push(part));
                       res.on('end', () => done({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
                     });
    req.on('error', fail);
    req.end();
  });
}
const get = (target, options) => fetchRaw(server.http, target, options);

before(async () => {
  for (const [file, [body]] of Object.entries(FILES)) {
    mkdirSync(join(root, file, '..'), { recursive: true });
    writeFileSync(join(root, file), body);
  }
  mkdirSync(join(root, 'empty'));
  writeFileSync(join(work, 'secret.txt'), SECRET);
  symlinkSync(join(work, 'secret.txt'), join(root, 'link.txt'));
  const certificates = join(work, 'certificates');
  execFileSync('bash', [join(repo, 'scripts/serve-certificate.sh'), certificates, '192.168.77.5'], { stdio: 'ignore' });
  server = await startServer({ root, httpPort: 0, httpsPort: 0, certificates });
  assert.equal(server.error, undefined);
  https = { base: `https://127.0.0.1:${server.httpsPort}/`, ca: readFileSync(join(certificates, 'ca.crt')) };
});

after(async () => {
  await server?.close();
  rmSync(work, { recursive: true, force: true });
});

test('every kind of file comes with its type and its bytes', async () => {
  for (const [file, [body, type]] of Object.entries(FILES)) {
    if (file.startsWith('.')) continue;
    const res = await get(`/${file}`);
    assert.equal(res.status, 200, file);
    assert.equal(res.headers['content-type'], type, file);
    assert.deepEqual(res.body, Buffer.from(body), file);
  }
});

test('the start address is the start page; a HEAD has no body; other methods are refused', async () => {
  const start = await get('/');
  assert.equal(start.status, 200);
  assert.deepEqual(start.body, Buffer.from(FILES['index.html'][0]));
  const withQuery = await get('/?level=3&bus=1');
  assert.equal(withQuery.status, 200);
  const head = await get('/game.wasm', { method: 'HEAD' });
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-type'], 'application/wasm');
  assert.equal(head.body.length, 0);
  const post = await get('/index.html', { method: 'POST' });
  assert.equal(post.status, 405);
  assert.equal(post.headers.allow, 'GET, HEAD');
});

test('the worker is checked with the server on every load, and an unchanged file is not sent again', async () => {
  const worker = await get('/sw.js');
  assert.equal(worker.headers['cache-control'], 'no-cache');
  const again = await get('/sw.js', { headers: { 'if-none-match': worker.headers.etag } });
  assert.equal(again.status, 304);
  assert.equal(again.body.length, 0);
  const stale = await get('/sw.js', { headers: { 'if-none-match': '"0-0"' } });
  assert.equal(stale.status, 200);
  const gzipped = await get('/sw.js', { headers: { 'accept-encoding': 'gzip' } });
  assert.notEqual(gzipped.headers.etag, worker.headers.etag, 'the gzipped form has a tag of its own');
  const otherForm = await get('/sw.js', { headers: { 'accept-encoding': 'gzip', 'if-none-match': worker.headers.etag } });
  assert.equal(otherForm.status, 200);
});

test('no path out of the site, encoded or not, and no link that leads out', async () => {
  const escapes = [
    '/../secret.txt', '/js/../../secret.txt', '/%2e%2e/secret.txt', '/%2E%2E/secret.txt', '/.%2e/secret.txt',
    '/js/%2e%2e%2f%2e%2e%2fsecret.txt', '/js%2f..%2f..%2fsecret.txt', '/..%5csecret.txt', '/%5c..%5csecret.txt',
    '/./index.html', '/index.html%00.png', '/%zz', '//../secret.txt', '/link.txt',
  ];
  for (const target of escapes) {
    const res = await get(target);
    assert.ok(res.status === 403, `${target}: ${res.status}`);
    assert.ok(!res.body.includes(SECRET), target);
  }
});

test('the path parser keeps what is inside and refuses what climbs', () => {
  const cases = [
    ['/', []], ['/js/main.mjs', ['js', 'main.mjs']], ['/a%20b.txt?x=1', ['a b.txt']], ['//js//main.mjs', ['js', 'main.mjs']],
    ['/%252e%252e/x', ['%2e%2e', 'x']], ['/..', null], ['/a/../b', null], ['/%2e%2E/x', null], ['/a%5cb', null],
    ['/%00', null], ['/%e0%a4%a', null], ['relative', null], ['http://elsewhere/x', null],
  ];
  for (const [target, segments] of cases) assert.deepEqual(siteSegments(target), segments, target);
});

test('missing files, hidden files and folders are 404s, and no folder is ever listed', async () => {
  for (const target of ['/missing.html', '/js/missing.mjs', '/.hidden', '/js/', '/js', '/empty/', '/icons/']) {
    const res = await get(target);
    assert.equal(res.status, 404, target);
    assert.ok(!res.body.includes('main.mjs') && !res.body.includes('icon-192'), target);
  }
});

test('gzip when the browser takes it, for all but the already compressed', async () => {
  const cases = [
    ['/game.wasm', 'gzip, deflate, br', true], ['/content.pack', 'gzip', true], ['/js/main.mjs', 'br;q=1, gzip;q=0.5', true],
    ['/index.html', '*', true], ['/fonts/DejaVuSans.ttf', 'gzip', true], ['/js/main.mjs', 'gzip;q=0', false],
    ['/game.wasm', 'br', false], ['/game.wasm', undefined, false], ['/icons/icon-192.png', 'gzip', false],
  ];
  for (const [target, accept, compressed] of cases) {
    const res = await get(target, { headers: accept ? { 'accept-encoding': accept } : {} });
    const original = Buffer.from(FILES[target.slice(1)][0]);
    const label = `${target} with ${accept}`;
    assert.equal(res.headers['content-encoding'], compressed ? 'gzip' : undefined, label);
    assert.deepEqual(compressed ? gunzipSync(res.body) : res.body, original, label);
    if (compressed) assert.ok(res.body.length < original.length, label);
    assert.equal(Number(res.headers['content-length']), res.body.length, label);
  }
  assert.equal(acceptsGzip('GZIP;Q=0.001'), true);
  assert.equal(acceptsGzip('identity'), false);
});

test('HTTPS answers with a certificate the machine\'s authority vouches for, and hands out that authority', async () => {
  const page = await fetchRaw(https.base, '/index.html', { ca: https.ca });
  assert.equal(page.status, 200);
  const ca = await fetchRaw(https.base, CA_ADDRESS, { ca: https.ca });
  assert.equal(ca.status, 200);
  assert.equal(ca.headers['content-type'], 'application/x-x509-ca-cert');
  assert.deepEqual(ca.body, https.ca);
  await assert.rejects(fetchRaw(https.base, '/index.html'), /self[- ]signed|unable to (get|verify)/);
  assert.ok(server.https.includes(`https://localhost:${server.httpsPort}/`));
});

test('the authority cannot vouch for a name on the internet', () => {
  const certificates = join(work, 'certificates');
  const out = join(work, 'foreign');
  mkdirSync(out);
  const run = (args) => execFileSync('openssl', args, { cwd: out, stdio: 'pipe' });
  run(['req', '-new', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-keyout', 'k.pem',
       '-out', 'r.csr', '-subj', '/CN=example.com']);
  writeFileSync(join(out, 'ext'), 'subjectAltName=DNS:example.com\n');
  run(['x509', '-req', '-in', 'r.csr', '-CA', join(certificates, 'ca.crt'), '-CAkey', join(certificates, 'ca.key'),
       '-set_serial', '7', '-days', '1', '-out', 'c.pem', '-extfile', 'ext']);
  assert.throws(() => run(['verify', '-CAfile', join(certificates, 'ca.crt'), 'c.pem']), /name constraint|permitted/i);
  run(['verify', '-CAfile', join(certificates, 'ca.crt'), join(certificates, 'server.crt')]);
});

test('a site not built, a port taken and a missing certificate are told, not thrown', async () => {
  const unbuilt = await startServer({ root: join(work, 'nothing'), httpPort: 0, httpsPort: null });
  assert.match(unbuilt.error, /run make web first/);
  const taken = new URL(server.http).port;
  const clash = await startServer({ root, httpPort: Number(taken), httpsPort: null });
  assert.match(clash.error, /in use.*BUSLINE_HTTP_PORT/);
  const uncertified = await startServer({ root, httpPort: await freePort(), certificates: join(work, 'none') });
  assert.match(uncertified.error, /no certificate.*make serve/);
});

test('the server\'s certificate is made again when the addresses change, and only then; the authority stays', () => {
  const folder = join(work, 'renewed');
  const make = (...addresses) => execFileSync('bash', [join(repo, 'scripts/serve-certificate.sh'), folder, ...addresses],
                                               { encoding: 'utf8' });
  const read = (name) => readFileSync(join(folder, name), 'utf8');
  const names = () => execFileSync('openssl', ['x509', '-in', join(folder, 'server.crt'), '-noout', '-ext', 'subjectAltName'],
                                   { encoding: 'utf8' });
  make('192.168.1.20');
  const [ca, server] = [read('ca.crt'), read('server.crt')];
  assert.match(names(), /DNS:localhost, IP Address:127\.0\.0\.1, IP Address:192\.168\.1\.20/);
  assert.equal(make('192.168.1.20'), '', 'the same addresses: nothing made, nothing said');
  assert.equal(read('server.crt'), server);
  assert.match(make('10.1.2.3', '192.168.1.20'), /Making the server's certificate/);
  assert.notEqual(read('server.crt'), server);
  assert.match(names(), /IP Address:10\.1\.2\.3, IP Address:192\.168\.1\.20/);
  assert.equal(read('ca.crt'), ca);
  execFileSync('openssl', ['verify', '-CAfile', join(folder, 'ca.crt'), join(folder, 'server.crt')], { stdio: 'pipe' });
});
