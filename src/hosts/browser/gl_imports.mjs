// Writes the GL functions a linked module imports from "env", one a line in
// the module's order, for the page to bind: `node gl_imports.mjs MODULE OUT`.
// Fails if the module imports anything else from "env": the page supplies
// GL there and nothing more.
import { readFileSync, writeFileSync } from 'node:fs';

const [modulePath, out] = process.argv.slice(2);
const module = new WebAssembly.Module(readFileSync(modulePath));
const fromEnv = WebAssembly.Module.imports(module).filter((i) => i.module === 'env');
const strangers = fromEnv.filter((i) => i.kind !== 'function' || !/^gl[A-Z]\w*$/.test(i.name));
if (strangers.length > 0) {
  console.error(`${modulePath} imports from "env" what is no GL function: ` +
                strangers.map((i) => i.name).join(', '));
  process.exit(1);
}
if (fromEnv.length === 0) {
  console.error(`${modulePath} imports no GL function`);
  process.exit(1);
}
writeFileSync(out, fromEnv.map((i) => i.name).join('\n') + '\n');
