// Finishes a built web page in FOLDER: writes its service worker (sw.js, from
// device/web/sw.js, a template) with the files it keeps, each with the SHA-256 of its bytes (the
// worker keeps only a file that matches), and a cache name made from a hash of them all, and
// beside each file a brotli (FILE.br) and a gzip (FILE.gz) copy, each at maximum compression,
// for hosts that send them to browsers that accept them: the gzip by zopfli, whose deflate
// streams are about 6 % smaller than zlib's at level 9 (a host with gzip alone sends them).
//
// usage: node tools/finish-page.mjs FOLDER FILE...   (the page's files, as its CMake names them)
import {createHash} from 'node:crypto';
import {readFileSync, readdirSync, writeFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {execFileSync} from 'node:child_process';
import {brotliCompressSync, constants} from 'node:zlib';

// What a first visit loads: the HTML, what it names (its styles, scripts and manifest; the icon
// aside) and the wasm that the script fetches.
export function firstLoadFiles(folder) {
    const html = readFileSync(path.join(folder, 'index.html'), 'utf8');
    const named = [...html.matchAll(/(?:src|href)="([^"]+)"/g)].map(match => match[1])
        .filter(name => !name.startsWith('data:') && !name.endsWith('.png'));
    return ['index.html', ...named, 'quentorvallium.wasm'];
}

// The files that the finished page in `folder` keeps (its worker's list), './' aside: to finish
// a changed copy of it as its build did.
export function keptFiles(folder) {
    const worker = readFileSync(path.join(folder, 'sw.js'), 'utf8');
    const listed = worker.match(/const files = (\{[^}]*\});/);
    return Object.keys(JSON.parse(listed[1])).filter(file => file !== './');
}

// Writes the worker that keeps `files` (what the page loads) and './', which is index.html.
export function finishPage(folder, files) {
    const hash = createHash('sha256');
    const own = {};
    for (const file of ['./', ...files]) {
        const bytes = readFileSync(path.join(folder, file === './' ? 'index.html' : file));
        own[file] = createHash('sha256').update(bytes).digest('hex');
        if (file !== './') hash.update(file).update(bytes);
    }
    const template = readFileSync(new URL('../device/web/sw.js', import.meta.url), 'utf8')
        .replace(/^\s*\/\/.*\n/gm, '');  // its comments are for its readers
    const worker = template.replace('FILES', JSON.stringify(own))
        .replace('HASH', JSON.stringify(hash.digest('hex').slice(0, 16)));
    writeFileSync(path.join(folder, 'sw.js'), worker);
    for (const file of readdirSync(folder)) {
        if (/\.(br|gz|png)$/.test(file)) continue;  // a PNG is compressed already
        const bytes = readFileSync(path.join(folder, file));
        writeFileSync(path.join(folder, file + '.br'), brotliCompressSync(bytes, {
            params: {[constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
                     [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length},
        }));
        writeFileSync(path.join(folder, file + '.gz'), execFileSync('zopfli', ['--gzip', '-c', path.join(folder, file)],
                                                                    {maxBuffer: 64 * bytes.length + 1024}));
    }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
    if (process.argv.length < 4 || !process.argv.includes('index.html')) {
        console.error('usage: node tools/finish-page.mjs FOLDER FILE... (index.html among them)');
        process.exit(2);
    }
    finishPage(process.argv[2], process.argv.slice(3));
}
