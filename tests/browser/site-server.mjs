// The built site over plain HTTP on a loopback address, for the browser
// tests: each file of the folder with its type, nothing else. `served`
// holds the files it has sent, relative to the folder.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.ttf': 'font/ttf',
    '.txt': 'text/plain; charset=utf-8',
};

export async function startServer({ root, host = '127.0.0.1', port = 0 }) {
    const base = path.resolve(root);
    const served = new Set();
    const server = createServer(async (request, response) => {
        const wanted = decodeURIComponent(new URL(request.url, 'http://site').pathname);
        const file = path.join(base, wanted.endsWith('/') ? `${wanted}index.html` : wanted);
        if (!file.startsWith(base + path.sep)) {
            response.writeHead(403).end();
            return;
        }
        try {
            const body = await readFile(file);
            response.writeHead(200, {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Cache-Control': 'no-cache',
            });
            response.end(body);
            served.add(path.relative(base, file));
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((listening) => server.listen(port, host, listening));
    const origin = `http://${host}:${server.address().port}`;
    let closing = null;
    return {
        origin,
        served,
        // Stops serving at once, open connections too; a second call waits for the first.
        close() {
            if (!closing) {
                closing = new Promise((closed) => server.close(() => closed()));
                server.closeAllConnections();
            }
            return closing;
        },
    };
}
