// A PNG encoder for the icons the build draws: 8-bit RGBA, no interlacing,
// one zlib stream in one IDAT chunk. Each row is filtered with "Sub" (the
// byte to the left subtracted), which turns the icons' flat colour runs into
// zeros that deflate packs tightly.
import { deflateSync } from 'node:zlib';

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const BYTES_PER_PIXEL = 4;
const FILTER_SUB = 1;

// CRC-32 as PNG defines it (polynomial 0xEDB88320, reflected), from a table
// built once; Node's own zlib.crc32 is missing from older Node releases.
const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const typeAndData = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typeAndData));
  return Buffer.concat([length, typeAndData, crc]);
}

function header(width, height) {
  const data = Buffer.alloc(13);
  data.writeUInt32BE(width, 0);
  data.writeUInt32BE(height, 4);
  data[8] = 8; // bits per channel
  data[9] = 6; // colour type: RGBA
  data[10] = 0; // deflate
  data[11] = 0; // adaptive filtering, one filter byte per row
  data[12] = 0; // no interlacing
  return data;
}

function filteredRows(width, height, rgba) {
  const stride = width * BYTES_PER_PIXEL;
  const out = Buffer.alloc(height * (stride + 1));
  for (let y = 0; y < height; y++) {
    const row = y * stride;
    const target = y * (stride + 1);
    out[target] = FILTER_SUB;
    for (let x = 0; x < stride; x++) {
      const left = x >= BYTES_PER_PIXEL ? rgba[row + x - BYTES_PER_PIXEL] : 0;
      out[target + 1 + x] = (rgba[row + x] - left) & 0xff;
    }
  }
  return out;
}

// Returns {png} with the file's bytes, or {error} when the picture's size and
// its pixels disagree.
export function encodePng(width, height, rgba) {
  if (!Number.isInteger(width) || !Number.isInteger(height) || width < 1 || height < 1) {
    return { error: `a PNG needs a positive whole size, not ${width} x ${height}` };
  }
  if (rgba.length !== width * height * BYTES_PER_PIXEL) {
    return { error: `${width} x ${height} RGBA needs ${width * height * BYTES_PER_PIXEL} bytes, not ${rgba.length}` };
  }
  const idat = deflateSync(filteredRows(width, height, rgba), { level: 9 });
  return {
    png: Buffer.concat([PNG_SIGNATURE, chunk('IHDR', header(width, height)), chunk('IDAT', idat),
                        chunk('IEND', Buffer.alloc(0))]),
  };
}
