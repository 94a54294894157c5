// The icon PNGs decode, by a reader written here rather than the encoder's
// own code, to the pixels the drawing made; and each icon is of the kind its
// platform expects.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';
import { encodePng, crc32 } from '../../web/tools/png.mjs';
import { ICONS, drawIcon } from '../../web/tools/icons.mjs';

// CRC-32 bit by bit, without a table: another way to the same sums.
function crcBitwise(bytes) {
  let c = ~0;
  for (const byte of bytes) {
    c ^= byte;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG reader for 8-bit RGBA: every chunk's CRC checked, every filter type
// undone.
function decodePng(png) {
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const chunks = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 4, at + 8 + length);
    assert.equal(png.readUInt32BE(at + 8 + length), crcBitwise(body), `${type} chunk's CRC`);
    chunks.push({ type, data: png.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  assert.deepEqual(chunks.map((c) => c.type), ['IHDR', 'IDAT', 'IEND']);
  const ihdr = chunks[0].data;
  const width = ihdr.readUInt32BE(0), height = ihdr.readUInt32BE(4);
  assert.deepEqual([...ihdr.subarray(8)], [8, 6, 0, 0, 0], 'RGBA, 8 bits, deflate, no interlace');
  const raw = inflateSync(chunks[1].data);
  const stride = width * 4;
  assert.equal(raw.length, height * (stride + 1));
  const pixels = new Uint8Array(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const a = x >= 4 ? pixels[y * stride + x - 4] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= 4 && y > 0 ? pixels[(y - 1) * stride + x - 4] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      assert.notEqual(predictor, undefined, `row ${y}: filter type ${filter}`);
      pixels[y * stride + x] = (raw[y * (stride + 1) + 1 + x] + predictor) & 0xff;
    }
  }
  return { width, height, pixels };
}

test('CRC-32 gives the standard check value and agrees with the bitwise sum', () => {
  assert.equal(crc32(Buffer.from('123456789')), 0xcbf43926);
  const bytes = Buffer.from(Array.from({ length: 1000 }, (_, i) => (i * 7919) & 0xff));
  assert.equal(crc32(bytes), crcBitwise(bytes));
});

test('a picture decodes back to its own pixels, noisy and flat alike', () => {
  const noisy = Uint8Array.from({ length: 7 * 5 * 4 }, (_, i) => (i * 193 + (i >> 3) * 71) & 0xff);
  const flat = new Uint8Array(3 * 2 * 4).fill(200);
  for (const [width, height, pixels] of [[7, 5, noisy], [3, 2, flat], [1, 1, Uint8Array.of(1, 2, 3, 4)]]) {
    const { png, error } = encodePng(width, height, pixels);
    assert.equal(error, undefined);
    const decoded = decodePng(png);
    assert.deepEqual([decoded.width, decoded.height], [width, height]);
    assert.deepEqual(decoded.pixels, pixels);
  }
});

test('a size its pixels do not fill is refused with a reason', () => {
  for (const [width, height, length] of [[2, 2, 15], [0, 1, 0], [1.5, 2, 12], [-1, 4, 16]]) {
    const { png, error } = encodePng(width, height, new Uint8Array(length));
    assert.equal(png, undefined);
    assert.match(error, /PNG needs|RGBA needs/);
  }
});

// Bus red within a little of the body's colour, top to bottom of its shading.
const isBusRed = (p, i) => p[i] > 150 && p[i + 1] < 70 && p[i + 2] < 60;

for (const icon of ICONS) {
  test(`${icon.file}: decodes to the drawing, the bus's red at its heart, edges as its platform wants`, () => {
    const drawn = drawIcon(icon);
    const { png } = encodePng(icon.size, icon.size, drawn);
    const { width, height, pixels } = decodePng(png);
    assert.deepEqual([width, height], [icon.size, icon.size]);
    assert.deepEqual(pixels, drawn);
    let red = 0, transparent = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (isBusRed(pixels, i)) red++;
      if (pixels[i + 3] < 255) transparent++;
    }
    assert.ok(red / (width * height) > 0.04, `${red} red pixels of ${width * height}`);
    const corner = pixels[3];
    const centre = pixels[((height >> 1) * width + (width >> 1)) * 4 + 3];
    assert.equal(centre, 255);
    if (icon.fullBleed) assert.equal(transparent, 0, 'a maskable or Apple icon fills its square');
    else assert.equal(corner, 0, 'an "any" icon has rounded, transparent corners');
  });
}

// A maskable icon may be cut to a circle of 40% of its side: the bus (all
// its red) must lie within it.
for (const icon of ICONS.filter((i) => i.file.includes('maskable'))) {
  test(`${icon.file}: the bus stays inside the safe circle`, () => {
    const pixels = drawIcon(icon);
    const centre = icon.size / 2;
    for (let y = 0; y < icon.size; y++) {
      for (let x = 0; x < icon.size; x++) {
        const outside = Math.hypot(x + 0.5 - centre, y + 0.5 - centre) > 0.4 * icon.size;
        if (outside) assert.ok(!isBusRed(pixels, (y * icon.size + x) * 4), `red at ${x}, ${y}`);
      }
    }
  });
}
