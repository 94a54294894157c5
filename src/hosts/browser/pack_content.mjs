// Packs the content folder into one file the page fetches at once:
// `node pack_content.mjs CONTENT OUT` writes a JSON object whose keys are the
// files' paths relative to CONTENT ("scenes/MainMenu.json") and whose values
// are their texts, in the order of their paths. Every content file is text;
// one that is not valid UTF-8 stops the build.
import { readdirSync, readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';

const [folder, out] = process.argv.slice(2);
const decoder = new TextDecoder('utf-8', { fatal: true });

function filesUnder(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    return entry.isDirectory() ? filesUnder(full) : [full];
  });
}

const pack = {};
for (const file of filesUnder(folder).map((f) => path.relative(folder, f)).sort()) {
  try {
    pack[file.split(path.sep).join('/')] = decoder.decode(readFileSync(path.join(folder, file)));
  } catch (error) {
    console.error(`pack_content.mjs: ${file} is not UTF-8 text: ${error.message}`);
    process.exit(1);
  }
}
mkdirSync(path.dirname(out), { recursive: true });
writeFileSync(out, JSON.stringify(pack));
