// What a screenshot shows, measured: the page's PNG decoded here (8-bit
// RGB or RGBA, not interlaced, as Chromium writes them) and counted, so a
// test asks properties of the picture rather than comparing it with a
// stored one.
import { inflateSync } from 'node:zlib';

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the filter of each scanline in place.
function unfilter(raw, width, height, channels) {
    const stride = width * channels;
    const out = new Uint8Array(stride * height);
    for (let y = 0; y < height; y++) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const row = out.subarray(y * stride, (y + 1) * stride);
        const up = y ? out.subarray((y - 1) * stride, y * stride) : null;
        if (filter > 4) throw new Error(`a PNG scanline with filter ${filter}`);
        for (let i = 0; i < stride; i++) {
            const a = i >= channels ? row[i - channels] : 0;
            const b = up ? up[i] : 0;
            const c = up && i >= channels ? up[i - channels] : 0;
            let predictor = 0;
            if (filter === 1) predictor = a;
            else if (filter === 2) predictor = b;
            else if (filter === 3) predictor = (a + b) >> 1;
            else if (filter === 4) predictor = paeth(a, b, c);
            row[i] = (line[i] + predictor) & 255;
        }
    }
    return out;
}

// {width, height, rgb(x, y) -> [r, g, b]} of a PNG.
export function decodePng(png) {
    if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
    let offset = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (offset < png.length) {
        const length = png.readUInt32BE(offset);
        const type = png.toString('latin1', offset + 4, offset + 8);
        const body = png.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colour, , , interlace] = body.subarray(8, 13);
            channels = { 2: 3, 6: 4 }[colour];
            if (depth !== 8 || !channels || interlace) throw new Error(`a PNG of depth ${depth}, colour type ${colour}, interlace ${interlace}`);
        } else if (type === 'IDAT') {
            data.push(body);
        }
        offset += 12 + length;
    }
    const pixels = unfilter(inflateSync(Buffer.concat(data)), width, height, channels);
    return {
        width, height,
        rgb(x, y) {
            const i = (y * width + x) * channels;
            return [pixels[i], pixels[i + 1], pixels[i + 2]];
        },
    };
}

// Counts over a rectangle of the picture (all of it by default), every
// `step`th pixel each way: the share of the commonest colour, the number of
// colours (to 4 bits a channel), and the share of pixels each test of
// `kinds` accepts.
export function survey(picture, { x = 0, y = 0, width = picture.width, height = picture.height, step = 2 } = {}, kinds = {}) {
    const counts = new Map();
    const matched = Object.fromEntries(Object.keys(kinds).map((k) => [k, 0]));
    let total = 0;
    for (let py = Math.max(0, Math.floor(y)); py < Math.min(picture.height, y + height); py += step) {
        for (let px = Math.max(0, Math.floor(x)); px < Math.min(picture.width, x + width); px += step) {
            const c = picture.rgb(px, py);
            const key = ((c[0] >> 4) << 8) | ((c[1] >> 4) << 4) | (c[2] >> 4);
            counts.set(key, (counts.get(key) || 0) + 1);
            for (const [kind, accepts] of Object.entries(kinds)) if (accepts(c)) matched[kind]++;
            total++;
        }
    }
    const commonest = Math.max(0, ...counts.values());
    return {
        total,
        colours: counts.size,
        commonestShare: total ? commonest / total : 0,
        share: Object.fromEntries(Object.entries(matched).map(([k, n]) => [k, total ? n / total : 0])),
    };
}
