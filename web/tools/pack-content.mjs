// Packs the content folder into one file the page fetches at once:
// a JSON object {"relative/path": "file text", ...}, paths with '/', in
// sorted order so the same content always packs to the same bytes.
//
//   node pack-content.mjs CONTENT_DIR OUT_FILE
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [contentDir, outFile] = process.argv.slice(2);
if (!contentDir || !outFile) {
  console.error('usage: node pack-content.mjs CONTENT_DIR OUT_FILE');
  process.exit(2);
}

const decoder = new TextDecoder('utf-8', { fatal: true });
const files = readdirSync(contentDir, { recursive: true, withFileTypes: true })
  .filter((entry) => entry.isFile())
  .map((entry) => path.relative(contentDir, path.join(entry.parentPath ?? entry.path, entry.name)))
  .sort();

const pack = {};
for (const file of files) {
  try {
    pack[file.split(path.sep).join('/')] = decoder.decode(readFileSync(path.join(contentDir, file)));
  } catch (e) {
    console.error(`${path.join(contentDir, file)}: the pack holds UTF-8 text only (${e.message})`);
    process.exit(1);
  }
}
writeFileSync(outFile, JSON.stringify(pack));
console.log(`${outFile}: ${files.length} files`);
