// The web page in WebKitGTK (Safari's engine: MiniBrowser driven by webkit2gtk-driver over W3C
// WebDriver) on a virtual X server, at whole device pixel ratios (GDK_SCALE takes no other): it
// starts, its canvas and text are the native screenshots after the address's keys and typed
// keys, the picture fits and is sharp as the window shows it (read back from the X server: the
// driver's own screenshots show canvases black), it reloads offline, its downloads are the
// native screenshot and table, and the whole plan opens. Skips, saying why, where WebKitGTK or
// Xvfb is not installed.
//
// QV_PAGE_DIR is the built page, QV_BINARY the native program.
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {cpSync, existsSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {servePage} from '../../tools/serve-page.mjs';
import {onPath} from './browser.mjs';
import {assertWholePlanRead, commonViewports, keepNextDownload, nativeDays, nativeScreen, readWholePlan, setScratch} from './page_checks.mjs';
import {decodePng} from './png.mjs';

const pageDir = process.env.QV_PAGE_DIR;
const mount = '/some/folder/';
const miniBrowser = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser']
    .find(existsSync);
const missing = !onPath('WebKitWebDriver') || !miniBrowser ? 'WebKitGTK is not installed (tools/install-deps test installs webkit2gtk-driver)'
    : !onPath('Xvfb') || !onPath('xwd') ? 'Xvfb or xwd is not installed' : '';
let scratch, server, url, framedServer, framed, display, xvfb;
const drivers = [];

const wait = ms => new Promise(resolve => setTimeout(resolve, ms));

// A TCP port nobody listens on.
function freePort() {
    return new Promise(resolve => {
        const probe = createServer().listen(0, '127.0.0.1', () => {
            const {port} = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

before(async () => {
    if (missing) return;
    assert.ok(pageDir && process.env.QV_BINARY, 'QV_PAGE_DIR and QV_BINARY must be set');
    scratch = mkdtempSync(path.join(tmpdir(), 'qv-webkit-'));
    setScratch(scratch);
    ({server, url} = await servePage(pageDir, {mount}));
    // The page in a frame of a given size at the window's top-left corner: a viewport of any size,
    // narrower than the browser's window can be (its bar has a width of its own).
    const folder = path.join(scratch, 'framed');
    cpSync(pageDir, folder, {recursive: true});
    writeFileSync(path.join(folder, 'frame.html'), `<!doctype html><html><body style="margin:0">
<iframe id="page" style="border:0;display:block"></iframe>
<script>
const asked = new URLSearchParams(location.search);
const frame = document.getElementById('page');
frame.style.width = asked.get('width') + 'px';
frame.style.height = asked.get('height') + 'px';
frame.src = 'index.html' + location.hash;
</script></body></html>`);
    // frame.html runs a script of its own and frames the page: the page's headers, which allow
    // neither, are the page's, not this test's own file's.
    ({server: framedServer, url: framed} = await servePage(folder, {mount, secured: false}));
    for (let number = 130; number < 160 && !display; ++number) {
        if (existsSync(`/tmp/.X11-unix/X${number}`) || existsSync(`/tmp/.X${number}-lock`)) continue;
        display = `:${number}`;
        xvfb = spawn('Xvfb', [display, '-screen', '0', '3000x2800x24', '-nolisten', 'tcp'], {stdio: 'ignore'});
        for (let i = 0; i < 100 && !existsSync(`/tmp/.X11-unix/X${number}`); ++i) await wait(50);
    }
});

after(() => {
    for (const driver of drivers) driver.kill();
    xvfb?.kill();
    server?.close();
    framedServer?.close();
    if (scratch) rmSync(scratch, {recursive: true, force: true});
});

// A browser at device pixel ratio `scale`: {call(method, path, body), close()}, W3C WebDriver.
async function openBrowser(scale) {
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
        stdio: 'ignore', env: {...process.env, DISPLAY: display, GDK_SCALE: String(scale), GDK_BACKEND: 'x11',
                               WEBKIT_DISABLE_COMPOSITING_MODE: '0'},
    });
    drivers.push(driver);
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, where, body) => {
        const response = await fetch(base + where, {method, headers: {'content-type': 'application/json'},
                                                    body: body === undefined ? undefined : JSON.stringify(body)});
        const {value} = await response.json();
        if (value?.error) throw new Error(`${where}: ${value.error}: ${value.message}`);
        return value;
    };
    let session = null;
    for (let attempt = 0; attempt < 50 && !session; ++attempt) {
        try {
            session = await call('POST', '/session', {capabilities: {alwaysMatch: {
                'webkitgtk:browserOptions': {binary: miniBrowser, args: ['--automation']}}}});
        } catch (error) {
            if (attempt === 49) throw error;
            await wait(100);
        }
    }
    const prefix = `/session/${session.sessionId}`;
    const browser = {
        scale,
        call: (method, where = '', body) => call(method, prefix + where, body),
        run: (script, ...args) => call('POST', prefix + '/execute/sync', {script, args}),
        runAsync: (script, ...args) => call('POST', prefix + '/execute/async', {script, args}),
        close: async () => {
            await call('DELETE', prefix).catch(() => {});
            driver.kill();
        },
    };
    return browser;
}

// Sets the page's viewport to `width` x `height` CSS pixels through the window's size.
async function setViewport(browser, width, height) {
    for (let attempt = 0; attempt < 3; ++attempt) {
        const [innerWidth, innerHeight] = await browser.run('return [innerWidth, innerHeight]');
        if (innerWidth === width && innerHeight === height) return;
        const rect = await browser.call('GET', '/window/rect');
        await browser.call('POST', '/window/rect', {width: rect.width + width - innerWidth, height: rect.height + height - innerHeight});
        await wait(200);
    }
    assert.deepEqual(await browser.run('return [innerWidth, innerHeight]'), [width, height], 'the viewport');
}

// Runs `script` in the page until `done` holds of what it gives back, at most `tries` times,
// 50 ms apart; what it gave back last.
async function until(browser, script, done, tries) {
    let value = await browser.run(script);
    for (let i = 1; i < tries && !done(value); ++i) {
        await wait(50);
        value = await browser.run(script);
    }
    return value;
}

// Waits for the program to wait for a key or end, for at least as long as the other browsers'
// tests wait (30 s): a first visit on a busy machine compiles the module and starts the worker
// slowly.
async function settled(browser) {
    const stopped = state => ['waiting', 'ended'].includes(state);
    const state = await until(browser, 'return document.documentElement.dataset.state', stopped, 600);
    if (!stopped(state)) {
        const status = await browser.run('return document.getElementById("status")?.textContent');
        throw new Error(`the program never waited: its state is ${JSON.stringify(state)}, its status line ${JSON.stringify(status)}`);
    }
}

async function go(browser, script) {
    await browser.call('POST', '/url', {url: url + (script === undefined ? '' : '#keys=' + encodeURIComponent(script))});
    await settled(browser);
}

// The canvas and the text, held to the native program's for `script`.
async function assertShows(browser, script) {
    const [pixels, text] = await browser.run(`
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, 640, 350).data;
        let binary = '';
        for (let i = 0; i < data.length; i += 8192) binary += String.fromCharCode(...data.subarray(i, i + 8192));
        return [btoa(binary), document.getElementById('text').textContent];`);
    const expected = nativeScreen(script);
    assert.equal(text, expected.text, `text after ${JSON.stringify(script)}`);
    assert.ok(Buffer.from(pixels, 'base64').equals(expected.rgba), `pixels after ${JSON.stringify(script)}`);
}

// The top-level X window that shows the page, read back: {width, height, at(x, y) as 0xRRGGBB}.
function grabWindow() {
    const ids = execFileSync('xdotool', ['search', '--onlyvisible', '--class', 'MiniBrowser'], {env: {...process.env, DISPLAY: display}})
        .toString().trim().split('\n');
    const bytes = execFileSync('xwd', ['-silent', '-id', ids.at(-1)], {env: {...process.env, DISPLAY: display},
                                                                      maxBuffer: 1 << 28});
    const field = index => bytes.readUInt32BE(index * 4);
    const [headerSize, width, height, bytesPerLine, colours] = [field(0), field(4), field(5), field(12), field(19)];
    const littleEndian = field(7) === 0;
    const data = headerSize + colours * 12;
    return {
        width, height,
        at: (x, y) => {
            const offset = data + y * bytesPerLine + x * 4;
            return (littleEndian ? bytes.readUInt32LE(offset) : bytes.readUInt32BE(offset)) & 0xFFFFFF;
        },
    };
}

// The device pixels of the picture as the window shows them, wholly inside one screen pixel,
// that differ from the frame: {wrong, checked, box}.
async function shownSharpness(browser) {
    await browser.runAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 100)));');
    const {box, frame} = await browser.run(`
        const box = document.getElementById('view').getBoundingClientRect().toJSON();
        const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 350).data;
        let binary = '';
        for (let i = 0; i < data.length; i += 8192) binary += String.fromCharCode(...data.subarray(i, i + 8192));
        return {box, frame: btoa(binary)};`);
    const rgba = Buffer.from(frame, 'base64');
    const pixelOf = at => rgba[at * 4] << 16 | rgba[at * 4 + 1] << 8 | rgba[at * 4 + 2];
    const window = grabWindow();
    const scale = browser.scale;
    // The content fills the bottom of the window, under the browser's own bar; the frame that
    // holds the page stands at its top-left corner.
    const outer = await browser.call('POST', '/frame/parent', {}).then(() => browser.run('return innerHeight'));
    await browser.call('POST', '/frame', {id: 0});
    const top = window.height - outer * scale;
    const left = Math.round(box.left * scale), boxTop = top + Math.round(box.top * scale);
    const width = Math.round(box.width * scale), height = Math.round(box.height * scale);
    let wrong = 0, checked = 0;
    const inside = (d, size, screen) => {
        const first = Math.floor(d * screen / size), last = Math.ceil((d + 1) * screen / size) - 1;
        return first === last ? first : -1;
    };
    for (let y = 0; y < height; y += 3) {
        const sy = inside(y, height, 350);
        if (sy < 0) continue;
        for (let x = 0; x < width; x += 3) {
            const sx = inside(x, width, 640);
            if (sx < 0) continue;
            ++checked;
            const shown = window.at(left + x, boxTop + y), want = pixelOf(sy * 640 + sx);
            const near = [0, 8, 16].every(shift => Math.abs((shown >> shift & 255) - (want >> shift & 255)) <= 2);
            if (!near) ++wrong;
        }
    }
    return {wrong, checked, box};
}

test('WebKit: the page starts, and shows the screens of the address\'s keys and of typed keys', async t => {
    if (missing) return t.skip(missing);
    const browser = await openBrowser(1);
    try {
        await go(browser, '');
        assert.equal(await browser.run('return document.documentElement.dataset.state'), 'waiting');
        await assertShows(browser, '');
        const script = '\\r' + '12'.repeat(30) + '1';
        await go(browser, script);
        await assertShows(browser, script);
        const keys = ['3', '1', 'x', '\uE013', '2'];  // \uE013 is the Up arrow
        await browser.call('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions:
            keys.flatMap(value => [{type: 'keyDown', value}, {type: 'keyUp', value}])}]});
        await settled(browser);
        await until(browser, 'return document.getElementById("status").textContent', text => text.startsWith('Day 5'), 100);
        await assertShows(browser, script + '31x\\x00H2');
    } finally {
        await browser.close();
    }
});

// The common viewports at whole ratios, and four where WebKit rescaled the picture before.
const viewports = {
    ...Object.fromEntries(Object.entries(commonViewports).filter(([, viewport]) => Number.isInteger(viewport.deviceScaleFactor ?? 1))),
    'phone 375 x 667 at 2': {width: 375, height: 667, deviceScaleFactor: 2},
    'phone 393 x 659 at 3': {width: 393, height: 659, deviceScaleFactor: 3},
    'laptop 1280 x 800 at 1 again': {width: 1280, height: 800},
    'tablet 1180 x 820 at 2': {width: 1180, height: 820, deviceScaleFactor: 2},
};

test('WebKit: the picture fits, sharp as the window shows it, at whole ratios and the sizes it was soft at', async t => {
    if (missing) return t.skip(missing);
    for (const scale of [1, 2, 3]) {
        const chosen = Object.entries(viewports).filter(([, viewport]) => (viewport.deviceScaleFactor ?? 1) === scale);
        const browser = await openBrowser(scale);
        try {
            const widest = Math.max(...chosen.map(([, viewport]) => viewport.width));
            const tallest = Math.max(...chosen.map(([, viewport]) => viewport.height));
            await browser.call('POST', '/url', {url: framed});
            await setViewport(browser, widest + 16, tallest + 16);
            for (const [name, viewport] of chosen) {
                const started = Date.now();
                await browser.call('POST', '/url', {url: `${framed}frame.html?width=${viewport.width}&height=${viewport.height}` +
                                                         `#keys=${encodeURIComponent('\\r1121')}`});
                await browser.call('POST', '/frame', {id: 0});
                await settled(browser);
                // The canvas once the page has sized it to its box's device pixels (a frame after it
                // waits, on a busy machine later).
                const sized = 'const v = document.getElementById("view"), b = v.getBoundingClientRect();' +
                              ' return Math.abs(v.width - Math.round(b.width * devicePixelRatio)) <= 1';
                await until(browser, sized, done => done === true, 200);
                const [ratio, canvas] = await browser.run('const v = document.getElementById("view"); return [devicePixelRatio, [v.width, v.height]]');
                assert.equal(ratio, scale, `${name}: the ratio`);
                const {wrong, checked, box} = await shownSharpness(browser);
                assert.ok(Math.abs(box.width / box.height / (4 / 3) - 1) < 0.01, `${name}: shape ${box.width} x ${box.height}`);
                assert.deepEqual(canvas, [Math.round(box.width * scale), Math.round(box.height * scale)], `${name}: the canvas has the box's pixels`);
                assert.ok(checked > 1000 && wrong === 0, `WebKit, ${name}: ${wrong} of ${checked} inner pixels differ`);
                t.diagnostic(`${name}: ${Date.now() - started} ms`);
            }
        } finally {
            await browser.close();
        }
    }
});

test('WebKit: offline after the first visit, and the downloads are the native screenshot and table', async t => {
    if (missing) return t.skip(missing);
    const own = await servePage(pageDir, {mount});
    const browser = await openBrowser(1);
    try {
        const script = '\\r1' + '2'.repeat(44) + '3\\x00H1';
        await browser.call('POST', '/url', {url: own.url + '#keys=' + encodeURIComponent(script)});
        await settled(browser);
        // The downloads, kept as the page hands them to its link.
        const download = async id => {
            await browser.run(keepNextDownload);
            await browser.run(`document.getElementById('${id}').click();`);
            const kept = await until(browser, 'return window.downloaded', kept => kept, 200);
            if (kept) return kept;
            throw new Error(`nothing downloaded by #${id}`);
        };
        const png = await download('png');
        assert.equal(png.name, 'quentorvallium-day-3.png');
        assert.ok(Buffer.from(decodePng(Buffer.from(png.bytes)).rgba).equals(nativeScreen(script).rgba), 'the PNG');
        const csv = await download('csv');
        assert.equal(Buffer.from(csv.bytes).toString('utf8'), nativeDays(script));
        // Offline: once the worker has the files, a reload works without the server.
        const controlled = await until(browser, 'return navigator.serviceWorker?.controller != null', on => on, 200);
        if (!controlled) return t.skip('this WebKitGTK runs no service worker for the page');
        own.server.closeAllConnections();
        await new Promise(resolve => own.server.close(resolve));
        await browser.call('POST', '/refresh', {});
        await settled(browser);
        await assertShows(browser, script);
    } finally {
        await browser.close();
        own.server.close();
    }
});

test('WebKit: the whole plan opens, drawn by its own module, and closes with Escape', async t => {
    if (missing) return t.skip(missing);
    const browser = await openBrowser(1);
    try {
        await go(browser, '\\r1222');
        await browser.run('document.getElementById("plan-open").click()');
        const alt = await until(browser, `const picture = document.getElementById('whole-plan-picture');
                                          return picture && picture.naturalWidth === 800 ? picture.alt : ''`,
                                alt => alt.startsWith('Quentorvallium'), 200);
        assert.match(alt, /^Quentorvallium: the whole plan, 4 days in 1 run\. .*The last day, day 4 of run 1, is at 73 %/);
        await browser.call('POST', '/actions', {actions: [{type: 'key', id: 'keyboard', actions:
            [{type: 'keyDown', value: '\uE00C'}, {type: 'keyUp', value: '\uE00C'}]}]});  // Escape
        const open = await until(browser, 'return document.getElementById("whole-plan").open', open => !open, 100);
        assert.equal(open, false, 'Escape closed it');
        assert.equal(await browser.run('return document.documentElement.dataset.state'), 'waiting');
    } finally {
        await browser.close();
    }
});

test('WebKit: the whole plan is read without zoom on a phone, upright and on its side, and on a laptop', async t => {
    if (missing) return t.skip(missing);
    const long = '\\r' + '122'.repeat(6667);  // columns of days, the strip of high days, a break
    for (const [scale, sizes] of [[3, [[390, 844], [844, 390]]], [1, [[1366, 768]]]]) {
        const browser = await openBrowser(scale);
        try {
            await browser.call('POST', '/url', {url: framed});
            await setViewport(browser, Math.max(...sizes.map(([w]) => w)) + 16, Math.max(...sizes.map(([, h]) => h)) + 16);
            for (const [width, height] of sizes) {
                await browser.call('POST', '/url', {url: `${framed}frame.html?width=${width}&height=${height}` +
                                                         `#keys=${encodeURIComponent(long)}`});
                await browser.call('POST', '/frame', {id: 0});
                await settled(browser);
                await browser.run('document.getElementById("plan-open").click()');
                const drawn = await until(browser, `const picture = document.getElementById('whole-plan-picture');
                                                    return picture?.complete && picture.getBoundingClientRect().width > 0 ?
                                                        'drawn' in document.getElementById('whole-plan').dataset : false`,
                                          drawn => drawn, 400);
                assert.ok(drawn, `the picture is drawn at ${width} x ${height}`);
                assertWholePlanRead(await browser.run(`return (${readWholePlan})()`), `WebKit, ${width} x ${height} at ${scale}`);
            }
        } finally {
            await browser.close();
        }
    }
});
