// Writes the sizes of the files the page loads behind its progress bar, so
// the bar counts true bytes even from a server that compresses them (whose
// Content-Length is the compressed size, not the bytes the page reads):
//   node site-sizes.mjs SITE OUT_FILE FILE...
// OUT_FILE holds {"FILE": bytes, ...}, FILE relative to SITE.
import { statSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [site, outFile, ...files] = process.argv.slice(2);
if (!site || !outFile || files.length === 0) {
  console.error('usage: node site-sizes.mjs SITE OUT_FILE FILE...');
  process.exit(2);
}
const sizes = {};
for (const file of files) sizes[file] = statSync(path.join(site, file)).size;
writeFileSync(outFile, JSON.stringify(sizes));
