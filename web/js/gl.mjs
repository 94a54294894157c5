// OpenGL ES 3.0 as the module calls it, on a WebGL2 context.
//
// The module speaks C: objects are integer names, strings and arrays are
// pointers into its memory. WebGL speaks objects and typed arrays. This file
// is the translation, driven by tables: most functions only need their
// arguments mapped (an integer name to its object, a GLboolean to a boolean)
// and are one line in `direct`; the families that read or write memory
// (generated names, strings, uniform arrays, queries) have one routine each.
//
// bindGl(gl, memory) returns { imports(names), bound(name) }: the functions
// for those of the module's `env` imports the page can bind (the page names
// the others), and whether it binds one (the browser tests ask of each).
// `memory` is the page's Memory, attached to the module's once it exists.

// Integer names for WebGL objects, as GL hands them out: 0 is "none".
class Names {
  constructor() {
    this.objects = [null];
    this.ids = new Map();
  }
  add(object) {
    if (!object) return 0;
    const id = this.objects.length;
    this.objects.push(object);
    this.ids.set(object, id);
    return id;
  }
  get(id) {
    return this.objects[id] ?? null;
  }
  idOf(object) {
    return this.ids.get(object) ?? 0;
  }
  remove(id) {
    const object = this.objects[id];
    if (!object) return null;
    this.ids.delete(object);
    this.objects[id] = null;
    return object;
  }
}

// What each letter of a signature in `direct` means for one argument (and,
// after '>', for the result): the name tables, or a conversion.
//   i  an integer or enum, as it is        f  a float, as it is
//   z  a GLboolean                         *  a NUL-terminated string
//   B T P S V F R M Q U  objects by name: buffer, texture, program, shader,
//      vertex array, framebuffer, renderbuffer, sampler, query, uniform location
const kObjectKinds = {
  B: 'buffers', T: 'textures', P: 'programs', S: 'shaders', V: 'vertexArrays',
  F: 'framebuffers', R: 'renderbuffers', M: 'samplers', Q: 'queries', U: 'uniforms',
};

// Functions whose arguments map one to one onto the WebGL method of the same
// name (glBindBuffer -> bindBuffer); an entry [method, signature] names a
// method that differs.
const direct = {
  glActiveTexture: 'i',
  glAttachShader: 'PS',
  glBeginQuery: 'iQ',
  glBindBuffer: 'iB',
  glBindBufferBase: 'iiB',
  glBindBufferRange: 'iiBii',
  glBindFramebuffer: 'iF',
  glBindRenderbuffer: 'iR',
  glBindSampler: 'iM',
  glBindTexture: 'iT',
  glBindVertexArray: 'V',
  glBlendColor: 'ffff',
  glBlendEquation: 'i',
  glBlendEquationSeparate: 'ii',
  glBlendFunc: 'ii',
  glBlendFuncSeparate: 'iiii',
  glBlitFramebuffer: 'iiiiiiiiii',
  glCheckFramebufferStatus: 'i>i',
  glClear: 'i',
  glClearColor: 'ffff',
  glClearDepthf: ['clearDepth', 'f'],
  glClearStencil: 'i',
  glColorMask: 'zzzz',
  glCompileShader: 'S',
  glCopyTexSubImage2D: 'iiiiiiii',
  glCullFace: 'i',
  glDepthFunc: 'i',
  glDepthMask: 'z',
  glDepthRangef: ['depthRange', 'ff'],
  glDetachShader: 'PS',
  glDisable: 'i',
  glDisableVertexAttribArray: 'i',
  glDrawArrays: 'iii',
  glDrawArraysInstanced: 'iiii',
  glDrawElements: 'iiii',
  glDrawElementsInstanced: 'iiiii',
  glDrawRangeElements: 'iiiiii',
  glEnable: 'i',
  glEnableVertexAttribArray: 'i',
  glEndQuery: 'i',
  glFinish: '',
  glFlush: '',
  glFramebufferRenderbuffer: 'iiiR',
  glFramebufferTexture2D: 'iiiTi',
  glFramebufferTextureLayer: 'iiTii',
  glFrontFace: 'i',
  glGenerateMipmap: 'i',
  glGetAttribLocation: 'P*>i',
  glGetFragDataLocation: 'P*>i',
  glGetUniformBlockIndex: 'P*>i',
  glHint: 'ii',
  glIsEnabled: 'i>z',
  glLineWidth: 'f',
  glLinkProgram: 'P',
  glPixelStorei: 'ii',
  glPolygonOffset: 'ff',
  glReadBuffer: 'i',
  glRenderbufferStorage: 'iiii',
  glRenderbufferStorageMultisample: 'iiiii',
  glSampleCoverage: 'fz',
  glSamplerParameterf: 'Mif',
  glSamplerParameteri: 'Mii',
  glScissor: 'iiii',
  glStencilFunc: 'iii',
  glStencilFuncSeparate: 'iiii',
  glStencilMask: 'i',
  glStencilMaskSeparate: 'ii',
  glStencilOp: 'iii',
  glStencilOpSeparate: 'iiii',
  glTexParameterf: 'iif',
  glTexParameteri: 'iii',
  glTexStorage2D: 'iiiii',
  glTexStorage3D: 'iiiiii',
  glUniform1f: 'Uf',
  glUniform2f: 'Uff',
  glUniform3f: 'Ufff',
  glUniform4f: 'Uffff',
  glUniform1i: 'Ui',
  glUniform2i: 'Uii',
  glUniform3i: 'Uiii',
  glUniform4i: 'Uiiii',
  glUniformBlockBinding: 'Pii',
  glUseProgram: 'P',
  glValidateProgram: 'P',
  glVertexAttrib1f: 'if',
  glVertexAttrib2f: 'iff',
  glVertexAttrib3f: 'ifff',
  glVertexAttrib4f: 'iffff',
  glVertexAttribDivisor: 'ii',
  glVertexAttribIPointer: 'iiiii',
  glVertexAttribPointer: 'iiizii',
  glViewport: 'iiii',
};

// Arrays of uniforms from memory: [method, element type, values per element].
const uniformArrays = {
  glUniform1fv: ['uniform1fv', 'f32', 1],
  glUniform2fv: ['uniform2fv', 'f32', 2],
  glUniform3fv: ['uniform3fv', 'f32', 3],
  glUniform4fv: ['uniform4fv', 'f32', 4],
  glUniform1iv: ['uniform1iv', 'i32', 1],
  glUniform2iv: ['uniform2iv', 'i32', 2],
  glUniform3iv: ['uniform3iv', 'i32', 3],
  glUniform4iv: ['uniform4iv', 'i32', 4],
  glUniformMatrix2fv: ['uniformMatrix2fv', 'f32', 4, 'matrix'],
  glUniformMatrix3fv: ['uniformMatrix3fv', 'f32', 9, 'matrix'],
  glUniformMatrix4fv: ['uniformMatrix4fv', 'f32', 16, 'matrix'],
};

// glGen*/glDelete* pairs: the suffix, the WebGL type's name and its table.
const generated = [
  ['Buffers', 'Buffer', 'buffers'],
  ['Textures', 'Texture', 'textures'],
  ['VertexArrays', 'VertexArray', 'vertexArrays'],
  ['Framebuffers', 'Framebuffer', 'framebuffers'],
  ['Renderbuffers', 'Renderbuffer', 'renderbuffers'],
  ['Samplers', 'Sampler', 'samplers'],
  ['Queries', 'Query', 'queries'],
];

// The typed-array view WebGL wants for pixels of each GL type.
const kPixelViews = {
  0x1401: 'u8', // GL_UNSIGNED_BYTE
  0x1400: 'i8', // GL_BYTE
  0x1403: 'u16', // GL_UNSIGNED_SHORT
  0x1402: 'i16', // GL_SHORT
  0x1405: 'u32', // GL_UNSIGNED_INT
  0x1404: 'i32', // GL_INT
  0x1406: 'f32', // GL_FLOAT
  0x140b: 'u16', // GL_HALF_FLOAT
  0x8033: 'u16', // GL_UNSIGNED_SHORT_4_4_4_4
  0x8034: 'u16', // GL_UNSIGNED_SHORT_5_5_5_1
  0x8363: 'u16', // GL_UNSIGNED_SHORT_5_6_5
  0x8368: 'u32', // GL_UNSIGNED_INT_2_10_10_10_REV
  0x84fa: 'u32', // GL_UNSIGNED_INT_24_8
};

const GL_VERSION = 0x1f02;
const GL_SHADING_LANGUAGE_VERSION = 0x8b8c;
const GL_EXTENSIONS = 0x1f03;
const GL_MAJOR_VERSION = 0x821b;
const GL_MINOR_VERSION = 0x821c;
const GL_NUM_EXTENSIONS = 0x821d;
const GL_INFO_LOG_LENGTH = 0x8b84;
const GL_SHADER_SOURCE_LENGTH = 0x8b88;
const GL_ACTIVE_UNIFORM_MAX_LENGTH = 0x8b87;
const GL_ACTIVE_ATTRIBUTE_MAX_LENGTH = 0x8b8a;
const GL_ACTIVE_UNIFORMS = 0x8b86;
const GL_ACTIVE_ATTRIBUTES = 0x8b89;
const GL_INVALID_ENUM = 0x0500;

export function bindGl(gl, mem) {
  const names = {};
  for (const kind of Object.values(kObjectKinds)) names[kind] = new Names();
  names.programs.uniformIds = new Map(); // program id -> Map(uniform name -> id)
  // The error a query the page answers itself has raised, given before WebGL's.
  let pageError = 0;

  // The table an object WebGL returns (from getParameter) belongs in.
  const tableOf = (object) => {
    for (const [type, kind] of [
      ['WebGLBuffer', 'buffers'], ['WebGLTexture', 'textures'], ['WebGLProgram', 'programs'],
      ['WebGLShader', 'shaders'], ['WebGLVertexArrayObject', 'vertexArrays'],
      ['WebGLFramebuffer', 'framebuffers'], ['WebGLRenderbuffer', 'renderbuffers'],
      ['WebGLSampler', 'samplers'], ['WebGLQuery', 'queries'],
    ]) {
      if (globalThis[type] && object instanceof globalThis[type]) return names[kind];
    }
    return null;
  };

  const extensions = () => gl.getSupportedExtensions() ?? [];

  // The strings glGetString answers, shaped as an OpenGL ES driver's are so
  // that a reader of "OpenGL ES 3.0 ..." finds its version where it looks.
  const strings = {
    [GL_VERSION]: () => `OpenGL ES 3.0 (${gl.getParameter(gl.VERSION)})`,
    [GL_SHADING_LANGUAGE_VERSION]: () =>
      `OpenGL ES GLSL ES 3.00 (${gl.getParameter(gl.SHADING_LANGUAGE_VERSION)})`,
    [GL_EXTENSIONS]: () => extensions().map((e) => 'GL_' + e).join(' '),
    [gl.VENDOR]: () => gl.getParameter(gl.VENDOR),
    [gl.RENDERER]: () => gl.getParameter(gl.RENDERER),
  };

  // Parameters WebGL2 does not answer but an ES 3.0 context does.
  const parameters = {
    [GL_MAJOR_VERSION]: () => 3,
    [GL_MINOR_VERSION]: () => 0,
    [GL_NUM_EXTENSIONS]: () => extensions().length,
  };

  // One argument as the WebGL method wants it.
  const argument = (letter, value) => {
    if (letter === 'i' || letter === 'f') return value;
    if (letter === 'z') return value !== 0;
    if (letter === '*') return mem.cString(value);
    if (letter === 'U') return names.uniforms.get(value);
    return names[kObjectKinds[letter]].get(value);
  };

  const result = (letter, value) => {
    if (letter === 'z') return value ? 1 : 0;
    if (letter === 'i') return value ?? 0;
    return names[kObjectKinds[letter]].idOf(value);
  };

  const directFunction = (entry, glName) => {
    const [method, signature] = Array.isArray(entry)
      ? entry
      : [glName[2].toLowerCase() + glName.slice(3), entry];
    const [args, ret] = signature.split('>');
    const f = gl[method];
    if (typeof f !== 'function') return null;
    // Numbers in, nothing or a number out: WebGL's own method will do.
    if (/^[if]*$/.test(args) && (!ret || ret === 'i')) return f.bind(gl);
    return (...values) => {
      const out = f.apply(gl, values.map((v, i) => argument(args[i], v)));
      return ret ? result(ret, out) : undefined;
    };
  };

  // The value of a getParameter (or a parameter of ours) written as GL writes
  // it: `store(index, number)` for each element.
  const writeParameter = (value, store) => {
    if (value === null || value === undefined) return store(0, 0);
    if (typeof value === 'number') return store(0, value);
    if (typeof value === 'boolean') return store(0, value ? 1 : 0);
    if (typeof value === 'string') return store(0, 0);
    if (ArrayBuffer.isView(value) || Array.isArray(value)) {
      Array.from(value, (v, i) => store(i, typeof v === 'boolean' ? (v ? 1 : 0) : v));
      return undefined;
    }
    const table = tableOf(value);
    return store(0, table ? table.idOf(value) : 0);
  };

  const parameter = (pname) => {
    if (parameters[pname]) return parameters[pname]();
    return gl.getParameter(pname);
  };

  const getters = {
    glGetIntegerv: (pname, ptr) => writeParameter(parameter(pname), (i, v) => mem.setI32(ptr + 4 * i, v)),
    glGetFloatv: (pname, ptr) => writeParameter(parameter(pname), (i, v) => mem.setF32(ptr + 4 * i, v)),
    glGetBooleanv: (pname, ptr) => writeParameter(parameter(pname), (i, v) => mem.setU8(ptr + i, v ? 1 : 0)),
  };

  // The longest name of a program's active uniforms or attributes, with its NUL.
  const longestName = (program, count, info) => {
    let longest = 0;
    for (let i = 0; i < gl.getProgramParameter(program, count); ++i) {
      const active = gl[info](program, i);
      if (active) longest = Math.max(longest, mem.utf8Length(active.name) + 1);
    }
    return longest;
  };

  // glGetShaderiv / glGetProgramiv: lengths GL counts in bytes with the NUL,
  // the rest as WebGL answers.
  const objectQuery = (table, getParameter, getLog, extra) => (id, pname, ptr) => {
    const object = names[table].get(id);
    if (!object) return;
    let value;
    if (pname === GL_INFO_LOG_LENGTH) {
      const log = gl[getLog](object);
      value = log ? mem.utf8Length(log) + 1 : 0;
    } else if (extra[pname]) {
      value = extra[pname](object);
    } else {
      value = gl[getParameter](object, pname);
    }
    mem.setI32(ptr, typeof value === 'boolean' ? (value ? 1 : 0) : value ?? 0);
  };

  const infoLog = (table, getLog) => (id, capacity, lengthPtr, textPtr) => {
    const object = names[table].get(id);
    const written = mem.writeCString(object ? gl[getLog](object) ?? '' : '', textPtr, capacity);
    if (lengthPtr) mem.setI32(lengthPtr, written);
  };

  // A view of memory from `ptr` in the elements of GL `type`, and the
  // element offset of `ptr` in it, for WebGL's (view, offset) overloads.
  const pixelView = (type, ptr) => {
    const view = mem.view(kPixelViews[type] ?? 'u8');
    return [view, ptr / view.BYTES_PER_ELEMENT];
  };

  const special = {
    glGetError: () => {
      const error = pageError || gl.getError();
      pageError = 0;
      return error;
    },
    glCreateShader: (type) => names.shaders.add(gl.createShader(type)),
    glCreateProgram: () => names.programs.add(gl.createProgram()),
    glDeleteShader: (id) => gl.deleteShader(names.shaders.remove(id)),
    glDeleteProgram: (id) => {
      names.programs.uniformIds.delete(id);
      gl.deleteProgram(names.programs.remove(id));
    },
    glShaderSource: (id, count, stringsPtr, lengthsPtr) => {
      let source = '';
      for (let i = 0; i < count; ++i) {
        const ptr = mem.u32(stringsPtr + 4 * i);
        const length = lengthsPtr ? mem.i32(lengthsPtr + 4 * i) : -1;
        source += length < 0 ? mem.cString(ptr) : mem.string(ptr, length);
      }
      gl.shaderSource(names.shaders.get(id), source);
    },
    glGetShaderiv: objectQuery('shaders', 'getShaderParameter', 'getShaderInfoLog', {
      [GL_SHADER_SOURCE_LENGTH]: (s) => {
        const source = gl.getShaderSource(s);
        return source ? mem.utf8Length(source) + 1 : 0;
      },
    }),
    glGetProgramiv: objectQuery('programs', 'getProgramParameter', 'getProgramInfoLog', {
      [GL_ACTIVE_UNIFORM_MAX_LENGTH]: (p) => longestName(p, GL_ACTIVE_UNIFORMS, 'getActiveUniform'),
      [GL_ACTIVE_ATTRIBUTE_MAX_LENGTH]: (p) => longestName(p, GL_ACTIVE_ATTRIBUTES, 'getActiveAttrib'),
    }),
    glGetShaderInfoLog: infoLog('shaders', 'getShaderInfoLog'),
    glGetProgramInfoLog: infoLog('programs', 'getProgramInfoLog'),
    glBindAttribLocation: (program, index, namePtr) =>
      gl.bindAttribLocation(names.programs.get(program), index, mem.cString(namePtr)),
    // GL's uniform locations are integers per program, WebGL's are objects:
    // each (program, name) gets one integer for as long as the program lives.
    glGetUniformLocation: (programId, namePtr) => {
      const program = names.programs.get(programId);
      if (!program) return -1;
      const name = mem.cString(namePtr);
      let known = names.programs.uniformIds.get(programId);
      if (!known) names.programs.uniformIds.set(programId, (known = new Map()));
      if (!known.has(name)) {
        const location = gl.getUniformLocation(program, name);
        known.set(name, location ? names.uniforms.add(location) : -1);
      }
      return known.get(name);
    },
    glBufferData: (target, size, ptr, usage) => {
      if (ptr) gl.bufferData(target, mem.view('u8'), usage, ptr, size);
      else gl.bufferData(target, size, usage);
    },
    glBufferSubData: (target, offset, size, ptr) =>
      gl.bufferSubData(target, offset, mem.view('u8'), ptr, size),
    glTexImage2D: (target, level, internalFormat, width, height, border, format, type, ptr) => {
      if (!ptr) {
        gl.texImage2D(target, level, internalFormat, width, height, border, format, type, null);
        return;
      }
      gl.texImage2D(target, level, internalFormat, width, height, border, format, type, ...pixelView(type, ptr));
    },
    glTexSubImage2D: (target, level, x, y, width, height, format, type, ptr) =>
      gl.texSubImage2D(target, level, x, y, width, height, format, type, ...pixelView(type, ptr)),
    glTexImage3D: (target, level, internalFormat, width, height, depth, border, format, type, ptr) => {
      if (!ptr) {
        gl.texImage3D(target, level, internalFormat, width, height, depth, border, format, type, null);
        return;
      }
      gl.texImage3D(target, level, internalFormat, width, height, depth, border, format, type, ...pixelView(type, ptr));
    },
    glTexSubImage3D: (target, level, x, y, z, width, height, depth, format, type, ptr) =>
      gl.texSubImage3D(target, level, x, y, z, width, height, depth, format, type, ...pixelView(type, ptr)),
    glGetFramebufferAttachmentParameteriv: (target, attachment, pname, ptr) =>
      writeParameter(gl.getFramebufferAttachmentParameter(target, attachment, pname), (i, v) => mem.setI32(ptr + 4 * i, v)),
    glReadPixels: (x, y, width, height, format, type, ptr) =>
      gl.readPixels(x, y, width, height, format, type, ...pixelView(type, ptr)),
    glDrawBuffers: (count, ptr) => gl.drawBuffers(Array.from(mem.view('u32').subarray(ptr / 4, ptr / 4 + count))),
    glInvalidateFramebuffer: (target, count, ptr) =>
      gl.invalidateFramebuffer(target, Array.from(mem.view('u32').subarray(ptr / 4, ptr / 4 + count))),
    glGetString: (name) => {
      if (!strings[name]) {
        pageError = GL_INVALID_ENUM;
        return 0;
      }
      return mem.keptString('string:' + name, strings[name]());
    },
    glGetStringi: (name, index) => {
      const list = extensions();
      if (name !== GL_EXTENSIONS || index >= list.length) {
        pageError = GL_INVALID_ENUM;
        return 0;
      }
      return mem.keptString('extension:' + index, 'GL_' + list[index]);
    },
    ...getters,
  };

  for (const [glName, [method, type, size, matrix]] of Object.entries(uniformArrays)) {
    special[glName] = matrix
      ? (location, count, transpose, ptr) =>
          gl[method](names.uniforms.get(location), transpose !== 0, mem.view(type), ptr / 4, count * size)
      : (location, count, ptr) => gl[method](names.uniforms.get(location), mem.view(type), ptr / 4, count * size);
  }

  for (const [suffix, type, table] of generated) {
    special['glGen' + suffix] = (count, ptr) => {
      for (let i = 0; i < count; ++i) mem.setU32(ptr + 4 * i, names[table].add(gl['create' + type]()));
    };
    special['glDelete' + suffix] = (count, ptr) => {
      for (let i = 0; i < count; ++i) {
        const object = names[table].remove(mem.u32(ptr + 4 * i));
        if (object) gl['delete' + type](object);
      }
    };
  }

  const functionFor = (glName) => {
    if (special[glName]) return special[glName];
    if (direct[glName]) return directFunction(direct[glName], glName);
    return null;
  };

  return {
    bound: (glName) => functionFor(glName) !== null,
    imports(glNames) {
      const out = {};
      for (const n of glNames) {
        const f = functionFor(n);
        if (f) out[n] = f;
      }
      return out;
    },
  };
}
