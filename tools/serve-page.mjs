// Serves a built web page over http on 127.0.0.1, as a good static host would: its folder's
// files under `mount`, each with its own content type (wasm streams only as application/wasm);
// FILE.br or FILE.gz where the build made one and the browser accepts it, with
// Content-Encoding and Vary: Accept-Encoding; an ETag, and 304 to a request that has it; and
// Cache-Control: no-cache for the page and its service worker (so that a new build is seen at
// once), a day's max-age for the rest (which the service worker fetches past the cache anyway).
// Nothing outside the folder is served.
//
// usage: node tools/serve-page.mjs FOLDER [PORT]   (make run-web; PORT 8080 by default)
import {createHash} from 'node:crypto';
import {readFile} from 'node:fs/promises';
import {createServer} from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

export const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
};
const alwaysAsked = new Set(['.html', 'sw.js']);  // checked with the server on every load

// The file of `folder` that `url` names below `mount`, or null for one outside it.
function fileFor(root, mount, url) {
    let name;
    try {
        const {pathname} = new URL(url, 'http://localhost');
        if (!pathname.startsWith(mount)) return null;
        name = decodeURIComponent(pathname.slice(mount.length)) || 'index.html';
    } catch {
        return null;  // not percent-encoded
    }
    const file = path.resolve(root, name);
    return file.startsWith(root + path.sep) ? file : null;
}

// The encodings that `accepted` (an Accept-Encoding header) allows, best first.
function encodingsFor(accepted = '') {
    const allowed = new Set(accepted.split(',').map(part => part.trim().split(';')[0]).filter(Boolean));
    return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => allowed.has(name));
}

// Reads `file` as the request asks for it: {body, encoding} (encoding null for the file itself).
async function bodyFor(file, accepted) {
    for (const [encoding, suffix] of encodingsFor(accepted)) {
        try {
            return {body: await readFile(file + suffix), encoding};
        } catch {}  // no such copy: the next, or the file itself
    }
    return {body: await readFile(file), encoding: null};
}

// Starts serving `folder` at `mount` (a path ending in "/") on `port` (0: any free one).
// `onRequest`, when given, is told each URL asked for. Resolves to {server, url, serve}, where
// serve(other) serves another folder from then on (a new build at the same address).
export async function servePage(folder, {mount = '/', port = 0, onRequest} = {}) {
    let root = path.resolve(folder);
    const server = createServer(async (request, response) => {
        onRequest?.(request.url);
        const file = fileFor(root, mount, request.url);
        if (!file || !['GET', 'HEAD'].includes(request.method)) {
            response.writeHead(404).end();
            return;
        }
        try {
            const {body, encoding} = await bodyFor(file, request.headers['accept-encoding']);
            const tag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}${encoding ? '-' + encoding : ''}"`;
            const name = path.basename(file);
            const headers = {
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Cache-Control': alwaysAsked.has(path.extname(file)) || alwaysAsked.has(name) ? 'no-cache' : 'max-age=86400',
                'Vary': 'Accept-Encoding',
                'ETag': tag,
            };
            if (encoding) headers['Content-Encoding'] = encoding;
            if (request.headers['if-none-match']?.split(',').map(value => value.trim()).includes(tag)) {
                response.writeHead(304, headers).end();
                return;
            }
            headers['Content-Length'] = body.length;
            response.writeHead(200, headers);
            response.end(request.method === 'GET' ? body : undefined);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', resolve);
    });
    const serve = other => {
        root = path.resolve(other);
    };
    return {server, url: `http://127.0.0.1:${server.address().port}${mount}`, serve};
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    const [folder, port = '8080'] = process.argv.slice(2);
    if (!folder || !/^\d+$/.test(port) || Number(port) > 65535) {
        console.error('usage: node tools/serve-page.mjs FOLDER [PORT]');
        process.exit(2);
    }
    try {
        const {url} = await servePage(folder, {port: Number(port)});
        console.log(`Serving the page at ${url} (Ctrl-C stops)`);
    } catch (error) {
        console.error(`serve-page: cannot serve on port ${port}: ${error.message}`);
        process.exit(1);
    }
}
