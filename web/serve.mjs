// Serves the built site (build-web/site) to a phone on the same network over
// HTTPS, and to this machine over plain http on 127.0.0.1 (a desktop
// browser, or a phone through `adb reverse tcp:8080 tcp:8080`); both count
// as secure origins, which the service worker and the tilt sensor need.
//
//   node web/serve.mjs [SITE] [--certificates FOLDER]
//
// FOLDER holds server.key, server.crt and ca.crt as scripts/setup.sh makes
// them (`make serve` does both). Ports come from BUSLINE_HTTPS_PORT and
// BUSLINE_HTTP_PORT. As a module: startServer({root, httpPort, httpsPort,
// certificates}) resolves to {http, https: [...], close()} or {error}.
import { createServer as createHttpServer } from 'node:http';
import { createServer as createHttpsServer } from 'node:https';
import { existsSync, readFileSync, realpathSync } from 'node:fs';
import { readFile, realpath, stat } from 'node:fs/promises';
import { networkInterfaces } from 'node:os';
import { dirname, extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzip } from 'node:zlib';
import { promisify } from 'node:util';

const gzipAsync = promisify(gzip);

export const DEFAULT_HTTP_PORT = 8080;
export const DEFAULT_HTTPS_PORT = 8443;
// Where a phone fetches the certificate authority to trust it once; it is
// not part of the site.
export const CA_ADDRESS = '/busline-ca.crt';

// Types by extension; the browser compiles a module while it downloads only
// when it comes as application/wasm.
export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.pack': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.ttf': 'font/ttf',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.crt': 'application/x-x509-ca-cert',
};
const UNKNOWN_TYPE = 'application/octet-stream';
// Already compressed, so gzip would only cost time.
const INCOMPRESSIBLE = new Set(['image/png', 'font/woff2', 'application/x-x509-ca-cert']);

// The site-relative path segments a request target names, or null for a
// target that is malformed or climbs out: any ".." or "." segment, encoded
// or not, a backslash or a NUL byte is refused rather than normalised away.
export function siteSegments(target) {
  const path = target.split('?')[0];
  if (!path.startsWith('/')) return null;
  let decoded;
  try {
    decoded = decodeURIComponent(path);
  } catch {
    return null;
  }
  if (decoded.includes('\0') || decoded.includes('\\')) return null;
  const segments = decoded.split('/').filter((segment) => segment !== '');
  return segments.some((segment) => segment === '..' || segment === '.') ? null : segments;
}

export function acceptsGzip(header) {
  return (header ?? '').split(',').some((part) => {
    const [coding, ...parameters] = part.trim().toLowerCase().split(';').map((s) => s.trim());
    const q = parameters.find((p) => p.startsWith('q='));
    return (coding === 'gzip' || coding === '*') && (q === undefined || Number(q.slice(2)) > 0);
  });
}

// The machine's IPv4 addresses on private networks, which a phone on the
// same network reaches and the certificate names.
export function lanAddresses() {
  const privateRanges = [/^10\./, /^192\.168\./, /^172\.(1[6-9]|2\d|3[01])\./, /^100\.(6[4-9]|[7-9]\d|1[01]\d|12[0-7])\./];
  return Object.values(networkInterfaces())
    .flat()
    .filter((a) => a && a.family === 'IPv4' && !a.internal && privateRanges.some((r) => r.test(a.address)))
    .map((a) => a.address);
}

function send(response, status, headers, body, headOnly) {
  response.writeHead(status, { 'X-Content-Type-Options': 'nosniff', ...headers });
  response.end(headOnly ? undefined : body);
}

function refuse(response, status, text, headOnly) {
  send(response, status, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' },
       `${status} ${text}\n`, headOnly);
}

// The file a request names: {file, type} to send, {redirect} for a folder
// named without its slash, or {status, text} to refuse.
async function locate(realRoot, target, extraFiles) {
  const segments = siteSegments(target);
  if (segments === null) return { status: 403, text: 'Forbidden' };
  const asked = `/${segments.join('/')}`;
  if (extraFiles[asked]) return { file: extraFiles[asked], type: MIME_TYPES[extname(asked)] ?? UNKNOWN_TYPE };
  if (segments.some((segment) => segment.startsWith('.'))) return { status: 404, text: 'Not Found' };
  let path = resolve(realRoot, ...segments);
  let info = await stat(path).catch(() => null);
  const folder = info?.isDirectory();
  if (folder) {
    path = join(path, 'index.html');
    info = await stat(path).catch(() => null);
  }
  if (!info?.isFile()) return { status: 404, text: 'Not Found' };
  if (folder && !target.split('?')[0].endsWith('/')) return { redirect: `${asked === '/' ? '' : asked}/` };
  // A link inside the site may point outside it: judged by where it leads.
  const real = await realpath(path);
  if (real !== realRoot && !real.startsWith(realRoot + sep)) return { status: 403, text: 'Forbidden' };
  return { file: real, type: MIME_TYPES[extname(real)] ?? UNKNOWN_TYPE, info };
}

// A file that goes while it is read (a build replacing the site) is the
// server's failure, told to the browser and on the console, not a crash.
function siteHandler(root, extraFiles) {
  const serve = fileHandler(realpathSync(root), extraFiles);
  return (request, response) =>
    serve(request, response).catch((failure) => {
      console.error(`serve: ${request.url}: ${failure.message}`);
      if (!response.headersSent) refuse(response, 500, 'Internal Server Error', request.method === 'HEAD');
      else response.destroy();
    });
}

function fileHandler(realRoot, extraFiles) {
  const compressed = new Map(); // file -> {version, body}, so a module is compressed once per build
  return async (request, response) => {
    const headOnly = request.method === 'HEAD';
    if (request.method !== 'GET' && !headOnly) {
      response.setHeader('Allow', 'GET, HEAD');
      return refuse(response, 405, 'Method Not Allowed', false);
    }
    const found = await locate(realRoot, request.url, extraFiles);
    if (found.redirect) return send(response, 301, { Location: found.redirect }, undefined, true);
    if (found.status) return refuse(response, found.status, found.text, headOnly);
    const info = found.info ?? (await stat(found.file));
    const compressible = !INCOMPRESSIBLE.has(found.type);
    const gzipped = compressible && acceptsGzip(request.headers['accept-encoding']);
    // The file's version, and its encoding: each form of it has a tag of its own.
    const version = `${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}`;
    const tag = `"${version}${gzipped ? '-gzip' : ''}"`;
    const headers = {
      'Content-Type': found.type,
      // Every answer is checked again with the server, so a new build is
      // seen at once; the worker's script above all.
      'Cache-Control': 'no-cache',
      ETag: tag,
      ...(compressible ? { Vary: 'Accept-Encoding' } : {}),
    };
    if (request.headers['if-none-match'] === tag) return send(response, 304, headers, undefined, true);
    let body = await readFile(found.file);
    if (gzipped) {
      let cached = compressed.get(found.file);
      if (cached?.version !== version) {
        cached = { version, body: await gzipAsync(body) };
        compressed.set(found.file, cached);
      }
      body = cached.body;
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    send(response, 200, headers, body, headOnly);
  };
}

function listen(server, port, host) {
  return new Promise((done) => {
    server.once('error', (failure) => done({ error: failure.code === 'EADDRINUSE' ? `port ${port} on ${host} is in use` : failure.message }));
    server.listen(port, host, () => done({ port: server.address().port }));
  });
}

function readCertificates(folder) {
  const names = { key: 'server.key', cert: 'server.crt', ca: 'ca.crt' };
  const paths = Object.fromEntries(Object.entries(names).map(([k, name]) => [k, join(folder, name)]));
  const missing = Object.values(paths).filter((path) => !existsSync(path));
  if (missing.length) return { error: `no certificate at ${missing.join(', ')}: run make serve, whose setup makes it` };
  return { key: readFileSync(paths.key), cert: readFileSync(paths.cert), caFile: paths.ca };
}

// Starts plain http on httpHost (127.0.0.1) and, when a certificate folder is
// given, HTTPS on every interface. Port 0 picks a free port; httpsPort null
// leaves HTTPS off.
export async function startServer({ root, httpPort = DEFAULT_HTTP_PORT, httpsPort = DEFAULT_HTTPS_PORT,
                                    httpHost = '127.0.0.1', certificates = null }) {
  if (!existsSync(join(root, 'index.html'))) return { error: `no site at ${root}: run make web first` };
  const tls = certificates && httpsPort !== null ? readCertificates(certificates) : null;
  if (tls?.error) return { error: tls.error };
  const extraFiles = tls ? { [CA_ADDRESS]: tls.caFile } : {};
  const handler = siteHandler(root, extraFiles);
  const servers = [];
  const close = () => Promise.all(servers.map((s) => new Promise((done) => s.close(done))));
  const plain = createHttpServer(handler);
  const plainListening = await listen(plain, httpPort, httpHost);
  if (plainListening.error) return { error: `${plainListening.error}: set BUSLINE_HTTP_PORT to another port` };
  servers.push(plain);
  const result = { http: `http://${httpHost}:${plainListening.port}/`, https: [], close };
  if (tls) {
    const secure = createHttpsServer({ key: tls.key, cert: tls.cert }, handler);
    const secureListening = await listen(secure, httpsPort, '0.0.0.0');
    if (secureListening.error) {
      await close();
      return { error: `${secureListening.error}: set BUSLINE_HTTPS_PORT to another port` };
    }
    servers.push(secure);
    result.httpsPort = secureListening.port;
    result.https = ['localhost', ...lanAddresses()].map((host) => `https://${host}:${secureListening.port}/`);
  }
  return result;
}

function portFrom(name, fallback) {
  const text = process.env[name];
  if (text === undefined || text === '') return { port: fallback };
  const port = Number(text);
  return Number.isInteger(port) && port > 0 && port < 65536 ? { port } : { error: `${name}=${text} is not a port number` };
}

async function main(args) {
  const here = dirname(fileURLToPath(import.meta.url));
  const folderAt = args.indexOf('--certificates');
  const certificates = folderAt >= 0 ? args[folderAt + 1] : null;
  const rest = folderAt >= 0 ? [...args.slice(0, folderAt), ...args.slice(folderAt + 2)] : args;
  const root = rest[0] ?? join(here, '..', 'build-web', 'site');
  const http = portFrom('BUSLINE_HTTP_PORT', DEFAULT_HTTP_PORT);
  const https = portFrom('BUSLINE_HTTPS_PORT', DEFAULT_HTTPS_PORT);
  const portError = http.error ?? https.error;
  const server = portError ? { error: portError }
                           : await startServer({ root, httpPort: http.port, httpsPort: https.port, certificates });
  if (server.error) {
    console.error(`serve: ${server.error}`);
    return 1;
  }
  console.log(`Serving ${root}`);
  const phone = server.https.filter((address) => !address.includes('localhost'));
  if (phone.length) {
    console.log('On a phone on the same network, open:');
    for (const address of phone) console.log(`  ${address}`);
    console.log(`Trust it once on the phone to play offline: ${phone[0].replace(/\/$/, '')}${CA_ADDRESS} (README: Playing on a phone)`);
  } else if (certificates) {
    console.log(`No private network address found; HTTPS on ${server.https[0]}`);
  }
  console.log(`On this machine, or on a phone after adb reverse tcp:${new URL(server.http).port} tcp:${new URL(server.http).port}:`);
  console.log(`  ${server.http}`);
  console.log('Ctrl+C stops.');
  return 0;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  main(process.argv.slice(2)).then((code) => {
    if (code !== 0) process.exitCode = code;
  });
}
