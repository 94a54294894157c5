// Every GL function the module imports has a binding in the page
// (web/js/gl.mjs), so no game.wasm can reach a player's browser needing a
// function the page lacks; and the module's list of its GL imports
// (gl-imports.txt, written by its build) is the module's own. Node alone:
// the bindings are made over a stand-in context, which only has to answer
// the names they look up.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import test from 'node:test';

import { bindGl } from '../../web/js/gl.mjs';
import { siteFolder } from './phone.mjs';

// A WebGL2 context as far as binding goes: constants are numbers, methods are functions.
const standIn = new Proxy({}, {
    get: (_, name) => (typeof name === 'string' && /^[A-Z0-9_]+$/.test(name) ? 0x1000 + name.length : () => null),
});
const memoryStandIn = new Proxy({}, { get: () => () => 0 });

function moduleImports(site) {
    const module = new WebAssembly.Module(readFileSync(path.join(site, 'game.wasm')));
    return WebAssembly.Module.imports(module);
}

test('every GL import of game.wasm has a binding in the page', () => {
    const site = siteFolder();
    const env = moduleImports(site).filter((i) => i.module === 'env');
    const gl = env.filter((i) => i.name.startsWith('gl'));
    assert.ok(gl.length >= 50, `the module draws through GL: ${gl.length} gl* imports`);
    assert.deepEqual(env.filter((i) => !gl.includes(i)).map((i) => i.name), [],
                     'the page gives env nothing but GL');
    assert.deepEqual(gl.filter((i) => i.kind !== 'function').map((i) => i.name), [], 'every GL import is a function');

    const bindings = bindGl(standIn, memoryStandIn);
    const unbound = gl.map((i) => i.name).filter((name) => !bindings.bound(name));
    assert.deepEqual(unbound, [], `web/js/gl.mjs binds every GL function the module calls`);
    const imports = bindings.imports(gl.map((i) => i.name));
    for (const { name } of gl) assert.equal(typeof imports[name], 'function', `${name} is given as a function`);
});

test('gl-imports.txt lists exactly the GL imports of game.wasm', () => {
    const site = siteFolder();
    const listed = readFileSync(path.join(site, 'gl-imports.txt'), 'utf8').split('\n').filter(Boolean).sort();
    const imported = moduleImports(site).filter((i) => i.module === 'env' && i.name.startsWith('gl'))
        .map((i) => i.name).sort();
    assert.deepEqual(listed, imported);
});
