// Draws the game's icon, the front of our red and white city bus, and writes
// the PNGs the manifest and the home screens use:
//   node web/tools/icons.mjs OUTPUT_FOLDER
// Every shape is a signed distance field in the icon's unit square, so one
// shape list draws every size with edges antialiased to a pixel's width.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { encodePng } from './png.mjs';

// The bus's own colours (content/templates/bus_looks.json's first bus).
const RED = [0.86, 0.16, 0.12];
const WHITE = [0.94, 0.94, 0.93];
const GLASS_TOP = [0.42, 0.6, 0.7];
const GLASS_BOTTOM = [0.2, 0.33, 0.42];
const AMBER = [1.0, 0.75, 0.1];
const DARK = [0.1, 0.1, 0.11];
const TYRE = [0.06, 0.06, 0.07];
const BUMPER = [0.2, 0.2, 0.22];
const LAMP = [1.0, 0.97, 0.84];
const LAMP_RIM = [0.75, 0.75, 0.78];
const SKY_TOP = [0.2, 0.56, 0.86];
const SKY_BOTTOM = [0.55, 0.8, 0.95];
const ROAD = [0.22, 0.23, 0.25];
const ROAD_EDGE = 0.8;

// The icons a phone or a browser asks for. "any" icons are a rounded square
// on transparent corners; maskable and Apple icons fill the square, as their
// platforms cut their own outline, with the bus inside the maskable safe
// circle (radius 40% of the side).
export const ICONS = [
  { file: 'icon-192.png', size: 192, fullBleed: false, busScale: 1.0 },
  { file: 'icon-512.png', size: 512, fullBleed: false, busScale: 1.0 },
  { file: 'icon-maskable-192.png', size: 192, fullBleed: true, busScale: 0.72 },
  { file: 'icon-maskable-512.png', size: 512, fullBleed: true, busScale: 0.72 },
  { file: 'apple-touch-icon.png', size: 180, fullBleed: true, busScale: 0.92 },
];

const clamp01 = (v) => Math.min(1, Math.max(0, v));
const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * clamp01(t));

function roundedBox(cx, cy, halfWidth, halfHeight, radius) {
  return (x, y) => {
    const qx = Math.abs(x - cx) - halfWidth + radius;
    const qy = Math.abs(y - cy) - halfHeight + radius;
    const outside = Math.hypot(Math.max(qx, 0), Math.max(qy, 0));
    return outside + Math.min(Math.max(qx, qy), 0) - radius;
  };
}

const box = (left, top, right, bottom, radius = 0) =>
  roundedBox((left + right) / 2, (top + bottom) / 2, (right - left) / 2, (bottom - top) / 2, radius);

const circle = (cx, cy, r) => (x, y) => Math.hypot(x - cx, y - cy) - r;

const ellipse = (cx, cy, rx, ry) => (x, y) => (Math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * Math.min(rx, ry);

function capsule(ax, ay, bx, by, r) {
  return (x, y) => {
    const px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const t = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return Math.hypot(px - dx * t, py - dy * t) - r;
  };
}

const intersect = (a, b) => (x, y) => Math.max(a(x, y), b(x, y));
// Half planes in the icon's coordinates, where y grows downwards.
const upTo = (edge) => (x, y) => y - edge;
const downFrom = (edge) => (x, y) => edge - y;

// A seven-segment digit on the destination display, segments a to g as the
// usual clockwise letters with g across the middle.
const DIGIT_SEGMENTS = { 1: 'bc', 2: 'abged', 4: 'fgbc', 7: 'abc' };
function digit(value, left, top, width, height, stroke) {
  const right = left + width, middle = top + height / 2, bottom = top + height;
  const lines = {
    a: [left, top, right, top], b: [right, top, right, middle], c: [right, middle, right, bottom],
    d: [left, bottom, right, bottom], e: [left, middle, left, bottom], f: [left, top, left, middle],
    g: [left, middle, right, middle],
  };
  return [...DIGIT_SEGMENTS[value]].map((s) => capsule(...lines[s[0]], stroke));
}

// The bus front in the unit square, as [shape, colour(x, y)] layers from the
// back to the front.
function busLayers() {
  const flat = (c) => () => c;
  const body = box(0.2, 0.15, 0.8, 0.8, 0.075);
  const glass = box(0.255, 0.3, 0.745, 0.565, 0.035);
  const layers = [
    [ellipse(0.5, 0.845, 0.36, 0.04), flat([0.15, 0.15, 0.16])],
    [box(0.235, 0.72, 0.335, 0.87, 0.025), flat(TYRE)],
    [box(0.665, 0.72, 0.765, 0.87, 0.025), flat(TYRE)],
    [capsule(0.205, 0.33, 0.15, 0.36, 0.008), flat(DARK)],
    [capsule(0.795, 0.33, 0.85, 0.36, 0.008), flat(DARK)],
    [box(0.125, 0.35, 0.17, 0.46, 0.015), flat(DARK)],
    [box(0.83, 0.35, 0.875, 0.46, 0.015), flat(DARK)],
    [body, (x, y) => mix(RED, [0.66, 0.1, 0.08], (y - 0.55) / 0.3)],
    [intersect(body, upTo(0.275)), flat(WHITE)],
    [intersect(body, box(0, 0.585, 1, 0.61)), flat(WHITE)],
    [box(0.3, 0.18, 0.7, 0.255, 0.012), flat(DARK)],
    [glass, (x, y) => mix(GLASS_TOP, GLASS_BOTTOM, (y - 0.3) / 0.265)],
    [intersect(glass, capsule(0.3, 0.62, 0.62, 0.18, 0.035)), flat([0.55, 0.72, 0.8])],
    [capsule(0.33, 0.555, 0.45, 0.5, 0.006), flat(DARK)],
    [capsule(0.55, 0.555, 0.67, 0.5, 0.006), flat(DARK)],
    [box(0.41, 0.655, 0.59, 0.735, 0.012), flat(DARK)],
    ...[0.675, 0.695, 0.715].map((y) => [box(0.425, y - 0.004, 0.575, y + 0.004), flat([0.3, 0.3, 0.32])]),
    [circle(0.31, 0.695, 0.047), flat(LAMP_RIM)],
    [circle(0.69, 0.695, 0.047), flat(LAMP_RIM)],
    [circle(0.31, 0.695, 0.034), flat(LAMP)],
    [circle(0.69, 0.695, 0.034), flat(LAMP)],
    [box(0.225, 0.665, 0.25, 0.725, 0.008), flat(AMBER)],
    [box(0.75, 0.665, 0.775, 0.725, 0.008), flat(AMBER)],
    [box(0.19, 0.765, 0.81, 0.82, 0.02), flat(BUMPER)],
    [box(0.44, 0.775, 0.56, 0.805, 0.005), flat(WHITE)],
  ];
  // Route 42 on the display, amber on black.
  for (const [value, left] of [[4, 0.44], [2, 0.52]]) {
    for (const segment of digit(value, left, 0.195, 0.04, 0.045, 0.0065)) layers.push([segment, flat(AMBER)]);
  }
  return layers;
}

// The sky and the road the bus stands on; the road's edge follows the bus's
// scale so that the bus keeps its wheels on it.
function backgroundLayers(fullBleed, busScale) {
  const square = fullBleed ? box(-1, -1, 2, 2) : box(0.02, 0.02, 0.98, 0.98, 0.2);
  const roadEdge = 0.5 + (ROAD_EDGE - 0.5) * busScale;
  return [
    [square, (x, y) => mix(SKY_TOP, SKY_BOTTOM, y / roadEdge)],
    [intersect(square, downFrom(roadEdge)), () => ROAD],
  ];
}

// Paints layers into straight (not premultiplied) RGBA floats; `toDesign`
// maps a pixel centre into the layer's unit square and `unitToPixels` is how
// many pixels one unit of that square spans.
function paint(canvas, size, layers, toDesign, unitToPixels) {
  for (const [shape, colour] of layers) {
    for (let py = 0; py < size; py++) {
      for (let px = 0; px < size; px++) {
        const [x, y] = toDesign((px + 0.5) / size, (py + 0.5) / size);
        const coverage = clamp01(0.5 - shape(x, y) * unitToPixels);
        if (coverage === 0) continue;
        const at = (py * size + px) * 4;
        const under = canvas[at + 3];
        const alpha = coverage + under * (1 - coverage);
        const c = colour(x, y);
        for (let i = 0; i < 3; i++) {
          canvas[at + i] = (c[i] * coverage + canvas[at + i] * under * (1 - coverage)) / alpha;
        }
        canvas[at + 3] = alpha;
      }
    }
  }
}

// The icon as 8-bit RGBA pixels, size x size, rows top to bottom.
export function drawIcon({ size, fullBleed, busScale }) {
  const canvas = new Float64Array(size * size * 4);
  paint(canvas, size, backgroundLayers(fullBleed, busScale), (u, v) => [u, v], size);
  const toBus = (u, v) => [0.5 + (u - 0.5) / busScale, 0.5 + (v - 0.5) / busScale];
  paint(canvas, size, busLayers(), toBus, size * busScale);
  const rgba = new Uint8Array(canvas.length);
  for (let i = 0; i < canvas.length; i++) rgba[i] = Math.round(clamp01(canvas[i]) * 255);
  return rgba;
}

function main(outputFolder) {
  if (!outputFolder) {
    console.error('usage: node icons.mjs OUTPUT_FOLDER');
    return 2;
  }
  mkdirSync(outputFolder, { recursive: true });
  for (const icon of ICONS) {
    const { png, error } = encodePng(icon.size, icon.size, drawIcon(icon));
    if (error) {
      console.error(`${icon.file}: ${error}`);
      return 1;
    }
    writeFileSync(join(outputFolder, icon.file), png);
  }
  return 0;
}

if (import.meta.url === `file://${process.argv[1]}`) process.exitCode = main(process.argv[2]);
