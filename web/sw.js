// Busline's service worker: keeps the whole site in a cache of its own build
// so that the game starts and plays with the network off.
//
// Each build is a new worker: the build writes its id and its file list into
// the two lines below (web/tools/stamp-site.mjs), so the browser sees a
// changed script. A new build installs in the background while the game
// runs and takes over only when no page of the old one is open any more,
// that is at the next launch: a game is never swapped under a player's
// level. The old builds' caches go when the new one activates.

// The build writes these two lines.
const BUILD_ID = 'unbuilt';
const SITE_FILES = [];

const CACHE_PREFIX = 'busline-';
const CACHE_NAME = `${CACHE_PREFIX}${BUILD_ID}`;
const START_PAGE = './index.html';

self.addEventListener('install', (event) => {
  event.waitUntil(precache());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(dropOldBuilds().then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(cacheFirst(request));
});

// Every file of the site, fetched past the browser's HTTP cache so that a
// new build never caches an old build's file; one failure fails the install,
// and the build that works keeps running.
async function precache() {
  const cache = await caches.open(CACHE_NAME);
  await cache.addAll(SITE_FILES.map((file) => new Request(file, { cache: 'reload' })));
}

async function dropOldBuilds() {
  const names = await caches.keys();
  const old = names.filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE_NAME);
  await Promise.all(old.map((name) => caches.delete(name)));
}

// The page's URL parameters (level, bus, ...) do not change which file is
// served, so the search part is ignored. Anything the site does not hold
// comes from the network; a page that cannot be had offline opens the start
// page, and anything else fails as a network error would.
async function cacheFirst(request) {
  const cache = await caches.open(CACHE_NAME);
  const cached = await cache.match(request, { ignoreSearch: true });
  if (cached) return cached;
  const fromNetwork = await fetch(request).catch(() => null);
  if (fromNetwork) return fromNetwork;
  const start = request.mode === 'navigate' ? await cache.match(START_PAGE) : undefined;
  return start ?? Response.error();
}
