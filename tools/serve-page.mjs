// Serves a built web page over http on 127.0.0.1, as a good static host would: its folder's
// files under `mount`, each with its own content type (wasm streams only as application/wasm);
// FILE.br or FILE.gz where the build made one and the browser accepts it, with
// Content-Encoding and Vary: Accept-Encoding; an ETag, and 304 to a request that has it (weakly
// compared, or "*"); and
// Cache-Control: no-cache for every file, so that a browser asks again each time (a cheap 304)
// and never pairs a new page with a script or wasm of another build, whose names never change.
// Nothing outside the folder is served, not even through a link; a file's name with a "/" after
// it names no file, nor does one that holds a NUL. 404 only for a file that is not there; 503 when it cannot be read now (no
// file descriptor left). Every file goes with the page's security headers (securityHeaders): a
// document and the worker's script with all of them, any other file with those that a file
// loaded by the page obeys.
//
// usage: node tools/serve-page.mjs FOLDER [PORT]   (make run-web; PORT 8080 by default)
import {createHash} from 'node:crypto';
import {readFile, realpath} from 'node:fs/promises';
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
// What the page may do and load, sent with every file: the page's own Content-Security-Policy
// (as its meta element has it, with what only a header can say: that no other site may frame it;
// its own origin may, as a host's own pages, and the WebKit test's sizing frame, do),
// and the headers a careful host adds.
export async function securityHeaders(folder) {
    const html = await readFile(path.join(folder, 'index.html'), 'utf8');
    const meta = /<meta http-equiv="Content-Security-Policy"\s+content="([^"]*)"/.exec(html);
    if (!meta) throw new Error(`${folder}/index.html has no Content-Security-Policy`);
    return {
        'Content-Security-Policy': `${meta[1]}; frame-ancestors 'self'`,
        'X-Content-Type-Options': 'nosniff',
        'Referrer-Policy': 'no-referrer',
        'Cross-Origin-Opener-Policy': 'same-origin',
        'Cross-Origin-Resource-Policy': 'same-origin',
        'Permissions-Policy': 'fullscreen=(self), clipboard-write=(self), camera=(), microphone=(), geolocation=(), payment=(), usb=()',
    };
}

// The security headers that only a document obeys, and a worker, whose script's own policy
// governs it: a script, a style, a picture the page loads follows the page's. Sent with every
// file they would cost about 0.6 KB a response on a first visit. (Referrer-Policy is not among
// them: a style sheet's own governs what it fetches.)
export const documentHeaders = ['Content-Security-Policy', 'Cross-Origin-Opener-Policy', 'Permissions-Policy'];

// Whether `file` is a document (a page) or the worker's script, which get documentHeaders.
export const isDocument = file => file.endsWith('.html') || path.basename(file) === 'sw.js';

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
    if (name.endsWith('/') || name.includes('\0')) return null;  // "page.js/" is no file, nor a name with a NUL
    const file = path.resolve(root, name);
    return file.startsWith(root + path.sep) ? file : null;
}

// The encodings that `accepted` (an Accept-Encoding header) allows, best first.
function encodingsFor(accepted = '') {
    const allowed = new Set(accepted.split(',').map(part => part.trim().split(';')[0]).filter(Boolean));
    return [['br', '.br'], ['gzip', '.gz']].filter(([name]) => allowed.has(name));
}

// Whether the system says of `error` that the file is not there (or is no file), rather than
// that it cannot be read now.
const missing = error => ['ENOENT', 'ENOTDIR', 'EISDIR', 'ELOOP', 'ENAMETOOLONG'].includes(error?.code);

// Reads `file` as the request asks for it: {body, encoding} (encoding null for the file itself),
// or null where it is not there or lies outside `root` once its links are followed. Throws what
// keeps a file that is there from being read.
async function bodyFor(root, file, accepted) {
    for (const [encoding, suffix] of encodingsFor(accepted)) {
        try {
            const found = await realpath(file + suffix);
            if (found.startsWith(root + path.sep)) return {body: await readFile(found), encoding};
        } catch (error) {
            if (!missing(error)) throw error;
        }  // no such copy: the next, or the file itself
    }
    try {
        const found = await realpath(file);
        return found.startsWith(root + path.sep) ? {body: await readFile(found), encoding: null} : null;
    } catch (error) {
        if (missing(error)) return null;
        throw error;
    }
}

// Whether an If-None-Match header (`asked`) names the tag `tag`, compared weakly as HTTP has it
// for this header (RFC 9110, 13.1.2): W/"x" matches "x", as a proxy that compresses again
// weakens the tags it passes on; "*" matches any file that is there.
function matches(asked, tag) {
    if (asked === undefined) return false;
    const opaque = value => value.trim().replace(/^W\//, '');
    return asked.trim() === '*' || asked.split(',').map(opaque).includes(opaque(tag));
}

// Starts serving `folder` at `mount` (a path ending in "/") on `port` (0: any free one), with
// the page's security headers unless `secured` is false (a test's folder of its own pages).
// `onRequest`, when given, is told each URL asked for. Resolves to {server, url, serve}, where
// serve(other) serves another folder from then on (a new build at the same address).
export async function servePage(folder, {mount = '/', port = 0, onRequest, secured = true} = {}) {
    const rootOf = async other => realpath(path.resolve(other));
    let root = await rootOf(folder);
    let security = secured ? await securityHeaders(root) : {};
    const server = createServer(async (request, response) => {
        onRequest?.(request.url);
        const file = fileFor(root, mount, request.url);
        if (!file || !['GET', 'HEAD'].includes(request.method)) {
            response.writeHead(404).end();
            return;
        }
        try {
            const found = await bodyFor(root, file, request.headers['accept-encoding']);
            if (!found) {
                response.writeHead(404).end();
                return;
            }
            const {body, encoding} = found;
            const tag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 22)}${encoding ? '-' + encoding : ''}"`;
            const headers = {
                ...(isDocument(file) ? security
                                     : Object.fromEntries(Object.entries(security)
                                                              .filter(([name]) => !documentHeaders.includes(name)))),
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Cache-Control': 'no-cache',
                'Vary': 'Accept-Encoding',
                'ETag': tag,
            };
            if (encoding) headers['Content-Encoding'] = encoding;
            if (matches(request.headers['if-none-match'], tag)) {
                response.writeHead(304, headers).end();
                return;
            }
            headers['Content-Length'] = body.length;
            response.writeHead(200, headers);
            response.end(request.method === 'GET' ? body : undefined);
        } catch {
            response.writeHead(503, {'Retry-After': '1'}).end();  // there, but not readable now
        }
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', resolve);
    });
    const serve = async other => {
        root = await rootOf(other);
        security = secured ? await securityHeaders(root) : {};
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
