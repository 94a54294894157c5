// The module's memory as the page reads and writes it.
//
// Views are made again whenever the memory has grown (growing replaces
// memory.buffer, and views of the old one read as empty), so every access
// goes through view(), which checks.
//
// Strings the page hands the module to keep (glGetString's answers) live in
// pages the page grows itself: the module's allocator takes new memory only
// by growing it (sbrk), so pages grown by the page are never given out by it
// and stay the page's for good.

const kPage = 65536;
const kViewTypes = {
  u8: Uint8Array, i8: Int8Array, u16: Uint16Array, i16: Int16Array,
  u32: Uint32Array, i32: Int32Array, f32: Float32Array,
};

export class Memory {
  constructor() {
    this.memory = null;
    this.buffer = null;
    this.views = {};
    this.encoder = new TextEncoder();
    this.decoder = new TextDecoder();
    this.kept = new Map(); // key -> pointer of a string the page keeps
    this.arenaNext = 0;
    this.arenaEnd = 0;
  }

  attach(memory) {
    this.memory = memory;
  }

  view(kind) {
    if (this.memory.buffer !== this.buffer) {
      this.buffer = this.memory.buffer;
      this.views = {};
    }
    return (this.views[kind] ??= new kViewTypes[kind](this.buffer));
  }

  u32(ptr) { return this.view('u32')[ptr >>> 2]; }
  i32(ptr) { return this.view('i32')[ptr >>> 2]; }
  setU32(ptr, v) { this.view('u32')[ptr >>> 2] = v; }
  setI32(ptr, v) { this.view('i32')[ptr >>> 2] = v; }
  setF32(ptr, v) { this.view('f32')[ptr >>> 2] = v; }
  setU8(ptr, v) { this.view('u8')[ptr] = v; }

  bytes(ptr, length) {
    return this.view('u8').slice(ptr, ptr + length);
  }

  writeBytes(ptr, bytes) {
    this.view('u8').set(bytes, ptr);
  }

  string(ptr, length) {
    return this.decoder.decode(this.view('u8').subarray(ptr, ptr + length));
  }

  cString(ptr) {
    const u8 = this.view('u8');
    let end = ptr;
    while (u8[end] !== 0) ++end;
    return this.decoder.decode(u8.subarray(ptr, end));
  }

  utf8Length(text) {
    return this.encoder.encode(text).length;
  }

  // Writes `text` and its NUL into `capacity` bytes at `ptr`, cut to fit;
  // the bytes written before the NUL.
  writeCString(text, ptr, capacity) {
    if (capacity <= 0) return 0;
    const bytes = this.encoder.encode(text).subarray(0, capacity - 1);
    const u8 = this.view('u8');
    u8.set(bytes, ptr);
    u8[ptr + bytes.length] = 0;
    return bytes.length;
  }

  // A NUL-terminated copy of `text` the module may keep: the same pointer
  // for the same key every time.
  keptString(key, text) {
    if (this.kept.has(key)) return this.kept.get(key);
    const bytes = this.encoder.encode(text);
    const size = bytes.length + 1;
    if (this.arenaNext + size > this.arenaEnd) {
      const pages = Math.ceil(size / kPage);
      this.arenaNext = this.memory.grow(pages) * kPage;
      this.arenaEnd = this.arenaNext + pages * kPage;
    }
    const ptr = this.arenaNext;
    this.view('u8').set(bytes, ptr);
    this.view('u8')[ptr + bytes.length] = 0;
    this.arenaNext += size;
    this.kept.set(key, ptr);
    return ptr;
  }
}
