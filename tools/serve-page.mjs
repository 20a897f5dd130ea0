// Serves a built web page over http on 127.0.0.1, as a static host would: its folder's files,
// under `mount`, with the content types that browsers want (wasm streams only as
// application/wasm). Nothing outside the folder is served.
//
// usage: node tools/serve-page.mjs FOLDER [PORT]   (make run-web; PORT 8080 by default)
import {readFile} from 'node:fs/promises';
import {createServer} from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
};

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

// Starts serving `folder` at `mount` (a path ending in "/") on `port` (0: any free one).
// `onRequest`, when given, is told each URL asked for. Resolves to {server, url}.
export async function servePage(folder, {mount = '/', port = 0, onRequest} = {}) {
    const root = path.resolve(folder);
    const server = createServer(async (request, response) => {
        onRequest?.(request.url);
        const file = fileFor(root, mount, request.url);
        if (!file || !['GET', 'HEAD'].includes(request.method)) {
            response.writeHead(404).end();
            return;
        }
        try {
            const body = await readFile(file);
            response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                                     'Content-Length': body.length});
            response.end(request.method === 'GET' ? body : undefined);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', resolve);
    });
    return {server, url: `http://127.0.0.1:${server.address().port}${mount}`};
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
