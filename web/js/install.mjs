// Makes the game installable and playable offline: registers the service
// worker (../sw.js, which keeps the whole site in its build's cache) and asks
// the browser once to keep that storage when space runs short.
//
//   const report = await install({ onUpdateReady });
//
// never rejects; the report says what happened:
//   { worker: 'registered' | 'unavailable' | 'failed', reason?: string,
//     storage: 'persisted' | 'granted' | 'refused' | 'unavailable' | 'asked before' }
// onUpdateReady() is called when a newer build has installed in the
// background; it takes over at the next launch, never under a running game.

const PERSIST_ASKED_KEY = 'busline.storage-persist-asked';

export async function install({ onUpdateReady } = {}) {
  const [worker, storage] = await Promise.all([registerWorker(onUpdateReady), keepStorage()]);
  if (worker.worker !== 'registered') console.warn(`Busline offline play: ${worker.reason}`);
  return { ...worker, storage };
}

async function registerWorker(onUpdateReady) {
  if (!('serviceWorker' in navigator)) {
    return {
      worker: 'unavailable',
      reason: window.isSecureContext
        ? 'this browser has no service workers'
        : 'service workers need a secure address (https, or http on 127.0.0.1)',
    };
  }
  try {
    const registration = await navigator.serviceWorker.register(new URL('../sw.js', import.meta.url),
                                                                { scope: new URL('../', import.meta.url).href });
    watchForUpdate(registration, onUpdateReady);
    return { worker: 'registered' };
  } catch (failure) {
    // A certificate the browser does not trust ends here, among others.
    return { worker: 'failed', reason: `the service worker did not register: ${failure.message}` };
  }
}

// A worker that finishes installing while another one controls the page is
// a newer build waiting for the next launch.
function watchForUpdate(registration, onUpdateReady) {
  if (!onUpdateReady) return;
  const report = (worker) => {
    if (worker.state === 'installed' && navigator.serviceWorker.controller) onUpdateReady();
  };
  if (registration.waiting && navigator.serviceWorker.controller) onUpdateReady();
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    worker?.addEventListener('statechange', () => report(worker));
  });
}

// The browser may drop a site's storage (the cached game, the saved
// progress) when the phone runs short of space, unless it is persisted. Some
// browsers put the question to the player, so it is asked only once; a
// browser that grants it on its own says so through persisted().
async function keepStorage() {
  if (!navigator.storage?.persist) return 'unavailable';
  if (await navigator.storage.persisted()) return 'persisted';
  if (readFlag(PERSIST_ASKED_KEY)) return 'asked before';
  writeFlag(PERSIST_ASKED_KEY);
  return (await navigator.storage.persist()) ? 'granted' : 'refused';
}

// localStorage can be blocked (private modes, policies): then the question
// may come again, which is better than not asking at all.
function readFlag(key) {
  try {
    return localStorage.getItem(key) !== null;
  } catch {
    return false;
  }
}

function writeFlag(key) {
  try {
    localStorage.setItem(key, '1');
  } catch {
    // Blocked storage: see readFlag.
  }
}
