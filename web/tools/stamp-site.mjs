// The last step of the site's build: names the build after what it holds and
// gives the service worker the list of files to keep offline.
//   node web/tools/stamp-site.mjs SITE_FOLDER SERVICE_WORKER_SOURCE
// writes SITE_FOLDER/build-id.txt and SITE_FOLDER/sw.js, the worker's source
// with its build id and file list filled in. The id is a hash of every file's
// path and bytes, so a build that changes anything is a new worker and one
// that changes nothing keeps the worker the phone already has.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { join, relative, sep } from 'node:path';

export const WORKER_FILE = 'sw.js';
export const BUILD_ID_FILE = 'build-id.txt';
const BUILD_ID_LINE = /^const BUILD_ID = .*;$/m;
const SITE_FILES_LINE = /^const SITE_FILES = .*;$/m;

// Every file under the site, as site-relative paths with forward slashes,
// sorted; the worker is not among them: the browser fetches it itself.
export function siteFiles(site) {
  const files = [];
  const walk = (folder) => {
    for (const entry of readdirSync(folder, { withFileTypes: true })) {
      const path = join(folder, entry.name);
      if (entry.isDirectory()) walk(path);
      else if (entry.isFile()) files.push(relative(site, path).split(sep).join('/'));
    }
  };
  walk(site);
  return files.filter((file) => file !== WORKER_FILE).sort();
}

function buildIdOf(site, files) {
  const hash = createHash('sha256');
  for (const file of files.filter((f) => f !== BUILD_ID_FILE)) {
    hash.update(file).update('\0').update(readFileSync(join(site, file))).update('\0');
  }
  return hash.digest('hex').slice(0, 16);
}

// The worker's cache keys: './' (the start address a launch opens) and
// every file as a path relative to the worker, which sits at the site's top.
export function precacheList(files) {
  return ['./', ...files.map((file) => `./${file.split('/').map(encodeURIComponent).join('/')}`)];
}

// Writes the build id and the stamped worker; returns {buildId, files} or
// {error}.
export function stampSite(site, workerSource) {
  if (!existsSync(site)) return { error: `no site folder at ${site}` };
  const template = readFileSync(workerSource, 'utf8');
  if (!BUILD_ID_LINE.test(template) || !SITE_FILES_LINE.test(template)) {
    return { error: `${workerSource} has no "const BUILD_ID = ...;" or "const SITE_FILES = ...;" line to fill in` };
  }
  const withoutId = siteFiles(site);
  const buildId = buildIdOf(site, withoutId);
  writeFileSync(join(site, BUILD_ID_FILE), `${buildId}\n`);
  const files = siteFiles(site);
  const worker = template
    .replace(BUILD_ID_LINE, `const BUILD_ID = ${JSON.stringify(buildId)};`)
    .replace(SITE_FILES_LINE, `const SITE_FILES = ${JSON.stringify(precacheList(files), null, 2)};`);
  const target = join(site, WORKER_FILE);
  if (!existsSync(target) || readFileSync(target, 'utf8') !== worker) writeFileSync(target, worker);
  return { buildId, files };
}

function main([site, workerSource]) {
  if (!site || !workerSource) {
    console.error('usage: node stamp-site.mjs SITE_FOLDER SERVICE_WORKER_SOURCE');
    return 2;
  }
  const { buildId, files, error } = stampSite(site, workerSource);
  if (error) {
    console.error(`stamp-site: ${error}`);
    return 1;
  }
  console.log(`Site build ${buildId}: ${files.length} files kept for offline play`);
  return 0;
}

if (import.meta.url === `file://${process.argv[1]}`) process.exitCode = main(process.argv.slice(2));
