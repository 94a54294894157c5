// The module's `busline` imports: the player's saved settings in
// localStorage, links opened in a new tab, and the page's clock.
//
// localStorage holds text, so the blob is kept as its UTF-8 text (the module
// saves JSON). A browser that blocks storage (a private window, a policy)
// throws SecurityError even on reading localStorage; a full one throws
// QuotaExceededError on writing. Either is a refusal the module is told
// about, never an exception that reaches it.

const kKey = 'busline.settings';

function store() {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function stored() {
  try {
    return store()?.getItem(kKey) ?? null;
  } catch {
    return null;
  }
}

export function storageImports(mem) {
  const encoder = new TextEncoder();
  const strictDecoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
  let blockedTold = false;
  const storedBytes = () => {
    const text = stored();
    return text === null ? null : encoder.encode(text);
  };

  return {
    storage_size() {
      return storedBytes()?.length ?? -1;
    },
    storage_read(ptr, capacity) {
      const bytes = storedBytes();
      if (!bytes) return -1;
      if (bytes.length > capacity) return -2;
      mem.writeBytes(ptr, bytes);
      return bytes.length;
    },
    storage_write(ptr, length) {
      let text;
      try {
        text = strictDecoder.decode(mem.bytes(ptr, length));
      } catch {
        console.warn('busline: settings that are not UTF-8 text cannot be kept in this browser');
        return 0;
      }
      const s = store();
      if (!s) {
        if (!blockedTold) console.warn('busline: this browser keeps no storage for the page; settings last until it closes');
        blockedTold = true;
        return 0;
      }
      try {
        s.setItem(kKey, text);
        return 1;
      } catch (e) {
        console.warn(`busline: the browser refused to save the settings (${e.name})`);
        return 0;
      }
    },
    // The unreadable blob kept under the first free "busline.settings.corrupt-N".
    storage_move_aside() {
      try {
        const s = store();
        const text = s?.getItem(kKey);
        if (text === null || text === undefined) return s ? 1 : 0;
        let n = 1;
        while (s.getItem(`${kKey}.corrupt-${n}`) !== null) ++n;
        s.setItem(`${kKey}.corrupt-${n}`, text);
        s.removeItem(kKey);
        return 1;
      } catch (e) {
        console.warn(`busline: the browser refused to move the unreadable settings aside (${e.name})`);
        return 0;
      }
    },
    open_link(ptr, length) {
      const address = mem.string(ptr, length);
      let url;
      try {
        url = new URL(address);
      } catch {
        console.warn(`busline: not an address: ${address}`);
        return;
      }
      if (url.protocol !== 'http:' && url.protocol !== 'https:') {
        console.warn(`busline: only http and https addresses are opened, not ${address}`);
        return;
      }
      window.open(url.href, '_blank', 'noopener');
    },
    now_ms() {
      return performance.now();
    },
  };
}
