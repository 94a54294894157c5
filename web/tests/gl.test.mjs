// The GL bindings against a WebGL2 stand-in that records every call: names
// become objects and back, strings and arrays are read from and written to
// the module's memory where GL puts them.
import test from 'node:test';
import assert from 'node:assert/strict';
import { pageScript } from './site.mjs';

const { Memory } = await pageScript('memory.mjs');
const { bindGl } = await pageScript('gl.mjs');

const kinds = ['Buffer', 'Texture', 'Program', 'Shader', 'VertexArrayObject', 'Framebuffer', 'Renderbuffer',
  'Sampler', 'Query', 'UniformLocation'];
for (const kind of kinds) globalThis[`WebGL${kind}`] ??= class {};

const GL = {
  VENDOR: 0x1f00, RENDERER: 0x1f01, VERSION: 0x1f02, EXTENSIONS: 0x1f03, SHADING_LANGUAGE_VERSION: 0x8b8c,
  ARRAY_BUFFER: 0x8892, ARRAY_BUFFER_BINDING: 0x8894, VERTEX_ARRAY_BINDING: 0x85b5, VIEWPORT: 0x0ba2,
  COLOR_WRITEMASK: 0x0c23, CURRENT_PROGRAM: 0x8b8d, MAJOR_VERSION: 0x821b, NUM_EXTENSIONS: 0x821d,
  COMPILE_STATUS: 0x8b81, INFO_LOG_LENGTH: 0x8b84, ACTIVE_UNIFORM_MAX_LENGTH: 0x8b87, ACTIVE_UNIFORMS: 0x8b86,
  TEXTURE_2D: 0x0de1, RGBA: 0x1908, UNSIGNED_BYTE: 0x1401, FLOAT: 0x1406, STATIC_DRAW: 0x88e4,
  INVALID_ENUM: 0x0500, DEPTH_TEST: 0x0b71,
};

// A WebGL2 context that makes objects, answers from `answers` and records calls.
function fakeGl(answers = {}) {
  const calls = [];
  const made = (kind) => () => new globalThis[`WebGL${kind}`]();
  const own = {
    ...GL,
    createBuffer: made('Buffer'), createTexture: made('Texture'), createProgram: made('Program'),
    createShader: made('Shader'), createVertexArray: made('VertexArrayObject'), createFramebuffer: made('Framebuffer'),
    createRenderbuffer: made('Renderbuffer'), createSampler: made('Sampler'), createQuery: made('Query'),
    getUniformLocation: (program, name) => (name.startsWith('no') ? null : new globalThis.WebGLUniformLocation()),
    getSupportedExtensions: () => ['EXT_color_buffer_float', 'OES_texture_float_linear'],
    getError: () => 0,
    ...answers,
  };
  const gl = new Proxy(own, {
    get(target, name) {
      if (typeof name !== 'string' || !/^[a-z]/.test(name)) return target[name];
      return (...args) => {
        calls.push([name, ...args]);
        return typeof target[name] === 'function' ? target[name](...args) : undefined;
      };
    },
  });
  return { gl, calls, last: (name) => calls.filter((c) => c[0] === name).at(-1) };
}

function bound(answers) {
  const memory = new WebAssembly.Memory({ initial: 1 });
  const mem = new Memory();
  mem.attach(memory);
  const fake = fakeGl(answers);
  const names = ['glGenBuffers', 'glBindBuffer', 'glDeleteBuffers', 'glGenVertexArrays', 'glBindVertexArray',
    'glGetIntegerv', 'glGetBooleanv', 'glCreateProgram', 'glCreateShader', 'glShaderSource', 'glGetShaderiv',
    'glGetShaderInfoLog', 'glGetProgramiv', 'glGetUniformLocation', 'glUniform4fv', 'glUniformMatrix4fv',
    'glUniform1i', 'glGetString', 'glGetStringi', 'glGetError', 'glBufferData', 'glTexImage2D', 'glReadPixels',
    'glClearColor', 'glDepthMask', 'glIsEnabled', 'glCheckFramebufferStatus', 'glGetAttribLocation',
    'glDeleteProgram', 'glGenTextures', 'glBindTexture', 'glTexImage3D', 'glTexSubImage3D', 'glGetFramebufferAttachmentParameteriv', 'glMapBufferRange'];
  return { ...fake, mem, gl: bindGl(fake.gl, mem).imports(names) };
}

test('only what the page can bind is bound', () => {
  const { gl } = bound();
  assert.equal(gl.glMapBufferRange, undefined);
  assert.equal(typeof gl.glBindBuffer, 'function');
});

test('generated names stand for their objects, in calls and in queries', () => {
  const { gl, mem, calls, last } = bound({ getParameter: () => null });
  gl.glGenBuffers(2, 16);
  const [a, b] = [mem.u32(16), mem.u32(20)];
  assert.deepEqual([a, b], [1, 2]);
  gl.glBindBuffer(GL.ARRAY_BUFFER, b);
  const object = last('bindBuffer')[2];
  assert.ok(object instanceof globalThis.WebGLBuffer);
  gl.glBindBuffer(GL.ARRAY_BUFFER, 0);
  assert.equal(last('bindBuffer')[2], null);

  const answering = bound({ getParameter: (p) => (p === GL.ARRAY_BUFFER_BINDING ? answering.bufferNow : null) });
  answering.gl.glGenBuffers(1, 32);
  answering.gl.glBindBuffer(GL.ARRAY_BUFFER, answering.mem.u32(32));
  answering.bufferNow = answering.last('bindBuffer')[2];
  answering.gl.glGetIntegerv(GL.ARRAY_BUFFER_BINDING, 40);
  assert.equal(answering.mem.i32(40), answering.mem.u32(32));

  mem.setU32(48, a);
  gl.glDeleteBuffers(1, 48);
  assert.equal(calls.filter((c) => c[0] === 'deleteBuffer').length, 1);
  gl.glBindBuffer(GL.ARRAY_BUFFER, a);
  assert.equal(last('bindBuffer')[2], null, 'a deleted name is no object');
});

test('parameters are written as GL writes them', () => {
  const answers = {
    [GL.VIEWPORT]: new Int32Array([0, 0, 1280, 720]),
    [GL.COLOR_WRITEMASK]: [true, false, true, true],
    [GL.DEPTH_TEST]: true,
  };
  const { gl, mem } = bound({ getParameter: (p) => answers[p] ?? null });
  gl.glGetIntegerv(GL.VIEWPORT, 64);
  assert.deepEqual([0, 4, 8, 12].map((o) => mem.i32(64 + o)), [0, 0, 1280, 720]);
  gl.glGetBooleanv(GL.COLOR_WRITEMASK, 96);
  assert.deepEqual(Array.from(mem.bytes(96, 4)), [1, 0, 1, 1]);
  gl.glGetIntegerv(GL.DEPTH_TEST, 100);
  assert.equal(mem.i32(100), 1);
  // Asked of an ES 3.0 context; WebGL 2 does not answer them.
  gl.glGetIntegerv(GL.MAJOR_VERSION, 104);
  gl.glGetIntegerv(GL.NUM_EXTENSIONS, 108);
  assert.deepEqual([mem.i32(104), mem.i32(108)], [3, 2]);
});

test('shader sources, their status and logs', () => {
  const { gl, mem, last } = bound({
    getShaderParameter: (s, p) => (p === GL.COMPILE_STATUS ? false : 0),
    getShaderInfoLog: () => 'ERROR: 0:1: oops',
  });
  const shader = gl.glCreateShader(0x8b30);
  const parts = ['#version 300 es\n', 'void main(){}', 'ignored'];
  let at = 1024;
  parts.forEach((text, i) => {
    mem.writeBytes(at, new TextEncoder().encode(text + '\0'));
    mem.setU32(256 + 4 * i, at);
    at += text.length + 1;
  });
  mem.setI32(512, -1); // NUL-terminated
  mem.setI32(516, 6); // "void m"
  gl.glShaderSource(shader, 2, 256, 512);
  assert.equal(last('shaderSource')[2], '#version 300 es\nvoid m');
  gl.glShaderSource(shader, 2, 256, 0);
  assert.equal(last('shaderSource')[2], '#version 300 es\nvoid main(){}');

  gl.glGetShaderiv(shader, GL.COMPILE_STATUS, 600);
  gl.glGetShaderiv(shader, GL.INFO_LOG_LENGTH, 604);
  assert.deepEqual([mem.i32(600), mem.i32(604)], [0, 17]);
  gl.glGetShaderInfoLog(shader, 6, 608, 700);
  assert.deepEqual([mem.i32(608), mem.cString(700)], [5, 'ERROR']);
});

test('uniform locations: one number per program and name, -1 for none', () => {
  const { gl, mem, last } = bound({
    getProgramParameter: (p, n) => (n === GL.ACTIVE_UNIFORMS ? 2 : 0),
    getActiveUniform: (p, i) => ({ name: ['tint', 'modelViewProjection'][i] }),
  });
  const program = gl.glCreateProgram();
  const name = (ptr, text) => {
    mem.writeBytes(ptr, new TextEncoder().encode(text + '\0'));
    return ptr;
  };
  const tint = gl.glGetUniformLocation(program, name(100, 'tint'));
  assert.equal(gl.glGetUniformLocation(program, name(100, 'tint')), tint);
  const matrix = gl.glGetUniformLocation(program, name(100, 'matrix'));
  assert.notEqual(matrix, tint);
  assert.equal(gl.glGetUniformLocation(program, name(100, 'nothing')), -1);
  assert.equal(gl.glGetUniformLocation(99, name(100, 'tint')), -1);

  mem.setF32(800, 0.25);
  gl.glUniform4fv(tint, 2, 800);
  const [, location, view, offset, length] = last('uniform4fv');
  assert.ok(location instanceof globalThis.WebGLUniformLocation);
  assert.deepEqual([view instanceof Float32Array, offset, length, view[offset]], [true, 200, 8, 0.25]);
  gl.glUniformMatrix4fv(matrix, 1, 0, 800);
  assert.deepEqual(last('uniformMatrix4fv').slice(2).map((v) => (ArrayBuffer.isView(v) ? 'view' : v)),
    [false, 'view', 200, 16]);
  gl.glUniform1i(-1, 3);
  assert.equal(last('uniform1i')[1], null);

  gl.glGetProgramiv(program, GL.ACTIVE_UNIFORM_MAX_LENGTH, 900);
  assert.equal(mem.i32(900), 'modelViewProjection'.length + 1);
});

test('strings the module keeps, shaped as an ES driver\'s', () => {
  const { gl, mem } = bound({
    getParameter: (p) => ({ [GL.VERSION]: 'WebGL 2.0', [GL.SHADING_LANGUAGE_VERSION]: 'WebGL GLSL ES 3.00' })[p] ?? null,
  });
  const version = gl.glGetString(GL.VERSION);
  assert.equal(mem.cString(version), 'OpenGL ES 3.0 (WebGL 2.0)');
  assert.equal(gl.glGetString(GL.VERSION), version);
  assert.equal(mem.cString(gl.glGetString(GL.SHADING_LANGUAGE_VERSION)), 'OpenGL ES GLSL ES 3.00 (WebGL GLSL ES 3.00)');
  assert.equal(mem.cString(gl.glGetStringi(GL.EXTENSIONS, 1)), 'GL_OES_texture_float_linear');
  assert.equal(gl.glGetError(), 0);
  assert.equal(gl.glGetStringi(GL.EXTENSIONS, 2), 0);
  assert.equal(gl.glGetString(0x1234), 0);
  assert.equal(gl.glGetError(), GL.INVALID_ENUM);
  assert.equal(gl.glGetError(), 0, 'an error is told once');
});

test('data from memory in the view WebGL wants, at its place', () => {
  const { gl, last } = bound();
  gl.glBufferData(GL.ARRAY_BUFFER, 64, 0, GL.STATIC_DRAW);
  assert.deepEqual(last('bufferData').slice(1), [GL.ARRAY_BUFFER, 64, GL.STATIC_DRAW]);
  gl.glBufferData(GL.ARRAY_BUFFER, 64, 128, GL.STATIC_DRAW);
  const data = last('bufferData');
  assert.deepEqual([data[2] instanceof Uint8Array, data[3], data[4], data[5]], [true, GL.STATIC_DRAW, 128, 64]);

  gl.glTexImage2D(GL.TEXTURE_2D, 0, GL.RGBA, 4, 4, 0, GL.RGBA, GL.FLOAT, 256);
  const texture = last('texImage2D');
  assert.deepEqual([texture[9] instanceof Float32Array, texture[10]], [true, 64]);
  gl.glTexImage2D(GL.TEXTURE_2D, 0, GL.RGBA, 4, 4, 0, GL.RGBA, GL.UNSIGNED_BYTE, 0);
  assert.equal(last('texImage2D')[9], null);
  gl.glReadPixels(0, 0, 1, 1, GL.RGBA, GL.UNSIGNED_BYTE, 300);
  const read = last('readPixels');
  assert.deepEqual([read[7] instanceof Uint8Array, read[8]], [true, 300]);

  const TEXTURE_2D_ARRAY = 0x8c1a;
  gl.glTexImage3D(TEXTURE_2D_ARRAY, 0, GL.RGBA, 64, 64, 9, 0, GL.RGBA, GL.UNSIGNED_BYTE, 0);
  assert.deepEqual(last('texImage3D').slice(6), [9, 0, GL.RGBA, GL.UNSIGNED_BYTE, null]);
  gl.glTexSubImage3D(TEXTURE_2D_ARRAY, 0, 0, 0, 4, 64, 64, 1, GL.RGBA, GL.UNSIGNED_BYTE, 512);
  const layer = last('texSubImage3D');
  assert.deepEqual([layer[5], layer[11] instanceof Uint8Array, layer[12]], [4, true, 512]);
});

test('a framebuffer attachment\'s parameters, numbers and objects alike', () => {
  const BACK = 0x0405;
  const ALPHA_SIZE = 0x2215;
  const OBJECT_NAME = 0x8cd1;
  let texture = null;
  const { gl, mem, last } = bound({
    getFramebufferAttachmentParameter: (target, attachment, pname) => (pname === ALPHA_SIZE ? 0 : texture),
  });
  mem.setI32(40, 8);
  gl.glGetFramebufferAttachmentParameteriv(0x8d40, BACK, ALPHA_SIZE, 40);
  assert.equal(mem.i32(40), 0, 'a window without alpha says so');
  gl.glTexImage3D(0x8c1a, 0, GL.RGBA, 1, 1, 1, 0, GL.RGBA, GL.UNSIGNED_BYTE, 0);
  assert.equal(last('texImage3D')[1], 0x8c1a);
  texture = new globalThis.WebGLTexture();
  gl.glGetFramebufferAttachmentParameteriv(0x8d40, 0x8ce0, OBJECT_NAME, 44);
  assert.equal(mem.i32(44), 0, 'an object the module never named has no name');
  gl.glGenTextures(1, 48);
  gl.glBindTexture(GL.TEXTURE_2D, mem.u32(48));
  texture = last('bindTexture')[2];
  gl.glGetFramebufferAttachmentParameteriv(0x8d40, 0x8ce0, OBJECT_NAME, 52);
  assert.equal(mem.i32(52), mem.u32(48), 'the attached texture by the name the module gave it');
});

test('numbers and booleans pass as WebGL takes them', () => {
  const { gl, last } = bound({ isEnabled: () => true, checkFramebufferStatus: () => 0x8cd5 });
  gl.glClearColor(0.5, 0.25, 0, 1);
  assert.deepEqual(last('clearColor').slice(1), [0.5, 0.25, 0, 1]);
  gl.glDepthMask(0);
  assert.equal(last('depthMask')[1], false);
  assert.equal(gl.glIsEnabled(GL.DEPTH_TEST), 1);
  assert.equal(gl.glCheckFramebufferStatus(0x8d40), 0x8cd5);
});
