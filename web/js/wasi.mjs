// WASI for the module, in memory: the folders it reads and writes, its
// command line, and its output on the console.
//
//   /content   the content folder, from content.pack ({"relative/path": "text"})
//   /fonts     DejaVuSans.ttf
//   /record    empty; a recording asked for lands here
//
// stdout lines go to console.log, stderr lines to console.warn: the game
// writes its notices there (a content problem it reports and plays on), so
// they are warnings; a real fault reaches the page as an exception or as a
// start that fails, and the page reports that as an error.

import {
  WASI, File, Directory, PreopenDirectory, OpenFile, ConsoleStdout,
} from '../shim/index.js';
import { kRecordingPath } from './address.mjs';

// The nested Directory tree of a pack's flat "a/b/c.json" paths.
export function folderOf(pack) {
  const encoder = new TextEncoder();
  const root = new Map();
  for (const [path, text] of Object.entries(pack)) {
    const parts = path.split('/');
    let folder = root;
    for (const part of parts.slice(0, -1)) {
      if (!folder.has(part)) folder.set(part, new Map());
      folder = folder.get(part);
    }
    folder.set(parts[parts.length - 1], encoder.encode(text));
  }
  const build = (map) =>
    new Map(
      Array.from(map, ([name, entry]) => [
        name,
        entry instanceof Map ? new Directory(build(entry)) : new File(entry, { readonly: true }),
      ]),
    );
  return build(root);
}

// `lines` gets each whole line the module writes to stdout and stderr.
export function makeWasi({ args, pack, font, lines }) {
  const record = new PreopenDirectory('/record', new Map());
  const fds = [
    new OpenFile(new File([])),
    ConsoleStdout.lineBuffered((line) => lines.out(line)),
    ConsoleStdout.lineBuffered((line) => lines.err(line)),
    new PreopenDirectory('/content', folderOf(pack)),
    new PreopenDirectory('/fonts', new Map([['DejaVuSans.ttf', new File(font, { readonly: true })]])),
    record,
  ];
  // The shim logs each call unless told not to (its default is on).
  const wasi = new WASI(args, [], fds, { debug: false });
  return {
    wasi,
    // The recording's text as it stands, or null before there is one.
    recording() {
      const file = record.dir.contents.get(kRecordingPath.split('/').pop());
      return file ? new TextDecoder().decode(file.data) : null;
    },
  };
}
