// The web page in a real browser (Debian's chromium, driven by puppeteer-core), served over
// http from a folder below the server's root so that only relative URLs can find its files.
// Its canvas and text are held to the native program's screenshots for the same keys.
//
// QV_PAGE_DIR is the built page, QV_BINARY the native program; QV_CHROMIUM, when set, the browser.
import assert from 'node:assert/strict';
import {spawn} from 'node:child_process';
import http from 'node:http';
import {cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, symlinkSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {brotliDecompressSync, gunzipSync} from 'node:zlib';

import {finishPage, firstLoadFiles, keptFiles} from '../../tools/finish-page.mjs';
import {securityHeaders, servePage} from '../../tools/serve-page.mjs';
import {launchChromium} from './browser.mjs';
import {firstVisit} from './first_visit.mjs';
import {decodePng} from './png.mjs';
import {assertFits, assertShows, assertWholePlanRead, commonViewports, measureFit, nativeDays, placed, nativePlot, nativeScreen, recordWasmMemories,
        pageScreen, readWholePlan, setScratch, settled, state} from './page_checks.mjs';

const pageDir = process.env.QV_PAGE_DIR;
const binary = process.env.QV_BINARY;
const mount = '/some/folder/';

let server, origin, browser, scratch;
const served = [];  // every URL the server was asked for

before(async () => {
    assert.ok(pageDir && binary, 'QV_PAGE_DIR and QV_BINARY must be set');
    scratch = mkdtempSync(path.join(tmpdir(), 'qv-page-'));
    setScratch(scratch);
    let url;
    ({server, url} = await servePage(pageDir, {mount, onRequest: asked => served.push(asked)}));
    origin = new URL(url).origin;
    browser = await launchChromium(path.join(scratch, 'profile'));
});

after(async () => {
    await browser?.close();
    server?.close();
    if (scratch) rmSync(scratch, {recursive: true, force: true});
});

// Opens the page, with `script` in its address when given, and waits until the program waits
// or has ended. The page records its states and fails the test on any error it logs.
function openPage(script, viewport) {
    return openAddress(origin + mount + (script === undefined ? '' : '#keys=' + encodeURIComponent(script)), viewport);
}

// Opens the page at `address` as openPage does; close() holds it to asking only below its folder.
async function openAddress(address, viewport = {width: 800, height: 600}) {
    const page = await browser.newPage();
    page.folder = new URL('.', address).href;
    await page.setViewport(viewport);
    page.errors = [];
    page.on('console', message => message.type() === 'error' && page.errors.push(message.text()));
    page.on('pageerror', error => page.errors.push(error.message));
    page.on('requestfailed', request => page.errors.push(`${request.url()} failed`));
    page.requests = [];
    page.on('request', request => page.requests.push(request.url()));
    await page.evaluateOnNewDocument(() => {
        // Each state the page has had, as the changes' old values, then the state now.
        window.states = [];
        window.stateLog = () => [...window.states, document.documentElement.dataset.state];
        new MutationObserver(records => window.states.push(...records.map(record => record.oldValue)))
            .observe(document, {attributes: true, attributeOldValue: true, subtree: true, attributeFilter: ['data-state']});
    });
    await page.evaluateOnNewDocument(recordWasmMemories);
    const started = Date.now();
    await page.goto(address);
    await settled(page);
    page.firstWait = Date.now() - started;
    return page;
}

// The keys in the address, once it has followed them (just after the task that ran them).
async function fragmentKeys(page) {
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 50)));
    const hash = new URL(page.url()).hash;
    return hash.startsWith('#keys=') ? decodeURIComponent(hash.slice(6)) : null;
}

async function close(page) {
    assert.deepEqual(page.errors, [], 'the page logged errors');
    for (const url of page.requests) {
        assert.ok(url.startsWith(page.folder) || url.startsWith('data:'), `the page asked for ${url}`);
    }
    await page.close();
}

test('the canvas and the text are the screenshot of the same keys', async t => {
    const scripts = {
        'the explanation screen': '',
        'a chart that wraps past its last day and scrolls its log': '\\r' + '12'.repeat(30) + '1',
        'extended keys, each two codes': '\\r1\\x00H2\\x00P1',
    };
    for (const [what, script] of Object.entries(scripts)) {
        await t.test(what, async () => {
            const page = await openPage(script);
            await assertShows(page, script);
            await close(page);
        });
    }
    await t.test('after Escape the last screen stays, and keys after it are not taken', async () => {
        const page = await openPage('\\r12\\e123');
        assert.deepEqual(await state(page), ['ended', '0']);
        await assertShows(page, '\\r12');
        await close(page);
    });
});

// A screen that is touched, where the key buttons show.
const touchScreen = {width: 800, height: 600, hasTouch: true};

test('keys typed and tapped give the terminal\'s codes, and the address keeps them all', async () => {
    const page = await openPage(undefined, touchScreen);
    for (const key of ['Enter', '1', 'ArrowUp', '2', 'Backspace', 'F1', 'Delete', 'Home', 'PageDown', 'x']) {
        await page.keyboard.press(key);
    }
    await page.keyboard.press('F12');  // the browser's, as are shortcuts with Ctrl and Tab
    await page.keyboard.press('Tab');  // which moves to the program's screen, then on to the page's controls
    assert.equal(await page.evaluate(() => document.activeElement.id), 'stage');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'share');
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyL');
    await page.keyboard.up('Control');
    await page.click('#keys button[data-key="1"]');
    await page.click('#keys button[data-key="Enter"]');
    await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting');
    const script = '\\r1\\x00H2\\x08\\x00;\\x00S\\x00G\\x00Qx1\\r';
    assert.equal(await fragmentKeys(page), script);
    await assertShows(page, script);

    // The address reproduces the screen.
    const again = await openPage(script);
    await assertShows(again, script);
    await close(again);
    await close(page);
});

test('states: running, then waiting; Escape ends with status 0; a key or a button starts again', async t => {
    const page = await openPage(undefined, touchScreen);
    const states = await page.evaluate(() => window.stateLog());
    assert.equal(states[0], 'running');
    assert.equal(states.at(-1), 'waiting');
    assert.ok(!states.includes('ended'), states.join());
    t.diagnostic(`first wait for a key ${page.firstWait} ms after the page was asked for`);

    await page.keyboard.press('Escape');  // any key leaves the explanation screen
    await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting');
    await page.keyboard.press('Escape');
    await settled(page);
    assert.deepEqual(await state(page), ['ended', '0']);
    assert.equal(await page.$eval('#status', element => element.textContent),
                 'The program has ended. Press a key to start again.');
    assert.equal(await fragmentKeys(page), '\\e', 'the Escape that ended it is no part of the plan');

    await page.keyboard.press('Enter');
    await settled(page);
    assert.equal((await state(page))[0], 'waiting');
    assert.equal(await fragmentKeys(page), '\\e', 'the plan stays until the new run has a day');
    assert.equal(await page.$eval('#status', element => element.textContent),
                 'The explanation screen again. Any key leaves it.');
    await assertShows(page, '');

    await page.keyboard.press('Enter');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.documentElement.dataset.state === 'ended');
    await page.click('#keys button[data-key="2"]');
    await settled(page);
    assert.equal((await state(page))[0], 'waiting');
    await assertShows(page, '');
    await close(page);
});

test('a new address ends the run and plays its keys', async () => {
    const page = await openPage('\\r111');
    await page.evaluate(() => {
        window.states = [];
        location.hash = '#keys=' + encodeURIComponent('\\r2222');
    });
    await page.waitForFunction(() => window.states.length > 0 && window.stateLog().at(-1) === 'waiting');
    assert.equal(await fragmentKeys(page), '\\r2222');
    await assertShows(page, '\\r2222');
    await close(page);
});

test('an address that holds no key script ends the run with status 2 and says why', async () => {
    const cases = [['#keys=\\q', /^Bad escape at character 1 of the address\. Press a key to start again\.$/],
                   ['#keys=%E0%A4%A', /^The keys in the address are not percent-encoded\. Press a key to start again\.$/],
                   ['#hello', /^The address holds no #keys= key script\. Press a key to start again\.$/]];
    for (const [fragment, said] of cases) {
        const page = await openAddress(`${origin}${mount}${fragment}`);
        assert.deepEqual(await state(page), ['ended', '2'], fragment);
        assert.match(await page.$eval('#status', element => element.textContent), said, fragment);
        await page.keyboard.press('Enter');
        await settled(page);
        // The new run has no status until it ends.
        assert.deepEqual(await state(page), ['waiting', null], fragment);  // undefined comes back as null
        await close(page);
    }
});

test('after a refused address nothing is offered of the plan before, and the plan read is none', async () => {
    const plan = '#keys=' + encodeURIComponent('\\r1112');
    const page = await openAddress(`${origin}${mount}${plan}`);
    const offered = () => page.evaluate(() => ['png', 'csv', 'plan-open', 'share'].map(id => !document.getElementById(id).disabled));
    const planRead = () => page.$eval('#plan', element => element.textContent);
    // The address until the first "%" that starts no escape; a "%" with half a character; a bad escape.
    for (const refused of ['#keys=%zz', '#keys=%E2%82', '#keys=' + encodeURIComponent('\\r\\q')]) {
        if (await page.evaluate(() => location.hash) !== plan) {
            await page.evaluate(address => { location.hash = address; }, plan);
            await page.waitForFunction(() => document.getElementById('plan').textContent.startsWith('Day 4:'));
        }
        assert.deepEqual(await offered(), [true, true, true, true], `the plan before ${refused}`);
        assert.match(await planRead(), /^Day 4: 244 %/);
        await page.evaluate(address => { location.hash = address; }, refused);
        await page.waitForFunction(() => document.documentElement.dataset.status === '2');
        assert.match(await page.$eval('#status', status => status.textContent), /\. Press a key to start again\.$/, refused);
        // Copy link stays, so that the address can be reported.
        assert.deepEqual(await offered(), [false, false, false, true], refused);
        assert.equal(await planRead(), 'No day entered yet.', refused);
    }
    await close(page);
});

test('a NUL in the address is a key like any other, and the address still reproduces the screen', async () => {
    const page = await openPage('\\r1\x0022');
    await assertShows(page, '\\r1\x0022');
    await page.keyboard.press('1');
    await settled(page);
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 50)));  // the address follows
    assert.equal(await fragmentKeys(page), '\\r1\x00221');
    await page.reload();
    await settled(page);
    await assertShows(page, '\\r1\x00221');
    await close(page);
});

// The bytes of each WebAssembly memory of the page's modules.
function wasmMemories(page) {
    return page.evaluate(() => window.wasmMemories.map(memory => memory.buffer.byteLength));
}

test('a plan of a million days plays in the module\'s first 16 MiB, and its table downloads whole', async () => {
    const script = '\\r' + '122'.repeat(333333) + '1';
    const page = await openPage(script);
    assert.deepEqual(await state(page), ['waiting', null]);
    assert.match(await page.$eval('#status', element => element.textContent), /^Day 1000000: /);
    assert.deepEqual(await wasmMemories(page), [16 * 1024 * 1024]);
    const csv = await downloadOf(page, '#csv');
    const lines = csv.bytes.toString('utf8').split('\n');
    assert.equal(lines.length, 1000002, 'the header, a line a day, and the end of the last');
    // The last day is high after a third of a million days of 1 2 2: 100 / (1 - 0.9^3).
    assert.deepEqual([lines[0], lines[1], lines[3], lines[1000000]],
                     ['run,day,high,level', '1,1,1,100', '1,3,0,81', '1,1000000,1,369.00369']);
    assert.deepEqual(await wasmMemories(page), [16 * 1024 * 1024], 'the download takes no more');
    await close(page);
});

test('a long plan plays within the page\'s 64 KiB stack, every call checking it', async () => {
    const {server: other, url} = await servePage(`${pageDir}-fixed-memory`, {mount});
    try {
        const page = await openAddress(url + '#keys=' + encodeURIComponent('\\r' + '12'.repeat(10000) + '3' + '1'.repeat(50)));
        assert.deepEqual(await state(page), ['waiting', null]);
        assert.equal(await page.$eval('#status', element => element.textContent), 'Day 50: 995 %. 29 days without smoke to the red line.');
        await close(page);
    } finally {
        other.close();
    }
});

test('an abort (out of memory) ends the run as an exit does, and a key or a new address starts again', async () => {
    const {server: other, url} = await servePage(`${pageDir}-out-of-memory`, {mount});
    const huge = '#keys=' + encodeURIComponent('\\r123');  // that page runs out of memory at a "3"
    const ended = async page => {
        await page.waitForFunction(() => document.documentElement.dataset.state === 'ended', {timeout: 20000});
        assert.equal((await state(page))[1], '1');
        assert.match(await page.$eval('#status', element => element.textContent),
                     /^The program stopped \(.+\)\. Press a key to start again\.$/);
    };
    try {
        const page = await openAddress(url + huge);
        await ended(page);
        await page.keyboard.press('Enter');  // a new module loads, then its run waits
        await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting', {timeout: 20000});
        assert.deepEqual(await state(page), ['waiting', null]);
        await page.evaluate(address => { location.hash = address; }, huge + '1');  // another plan: the address changes
        await ended(page);
        await page.evaluate(() => { location.hash = '#keys=%5Cr1'; });
        await page.waitForFunction(() => document.getElementById('status').textContent === 'Day 1: 100 %. 7 days without smoke to the red line.', {timeout: 20000});
        await close(page);
    } finally {
        other.close();
    }
});

test('a sudden end shows its reason, and a key starts the program again', async () => {
    const {server: other, url} = await servePage(`${pageDir}-without-window-memory`, {mount});
    try {
        const page = await openAddress(url);
        for (let run = 0; run < 2; ++run) {
            // The first run, and then the one that a new module starts after the key below.
            await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting', {timeout: 20000});
            await page.keyboard.press('Enter');  // the chart's log window cannot be opened
            await page.waitForFunction(() => document.documentElement.dataset.state === 'ended');
            assert.equal((await state(page))[1], '1');
            assert.match(await page.$eval('#status', element => element.textContent),
                         /^Cannot open the log window\. Press a key to start again\.$/);
            await page.keyboard.press('Enter');
        }
        await close(page);
    } finally {
        other.close();
    }
});

test('the picture is the largest of its 4:3 shape that fits, sharp, at every common size', async t => {
    for (const [what, viewport] of Object.entries(commonViewports)) {
        const page = await openPage('\\r1122', viewport);
        await page.waitForFunction(() => document.getElementById('view').width > 300, {timeout: 5000});
        const fit = await measureFit(page);
        t.diagnostic(`${what}: picture ${fit.box.width.toFixed(0)} x ${fit.box.height.toFixed(0)} CSS px, ` +
                     `${(fit.share * 100).toFixed(0)} % of the viewport, ${(fit.fill * 100).toFixed(1)} % of its room, ` +
                     `row ${fit.row.toFixed(1)} px`);
        assertFits(fit, viewport, what);
        await assertShows(page, '\\r1122');  // the frame itself stays the screenshot's
        await close(page);
    }
});

test('after a resize and a turn of the phone the picture fits again', async () => {
    const page = await openPage('\\r12', commonViewports['phone 390 x 844']);
    for (const viewport of [commonViewports['phone landscape 844 x 390'], commonViewports['phone 390 x 844'],
                            {...commonViewports['phone 390 x 844'], height: 700}]) {
        await page.setViewport(viewport);
        await page.waitForFunction(expected => Math.abs(innerWidth - expected) < 1, {timeout: 5000}, viewport.width);
        await placed(page);  // the observers' frame
        assertFits(await measureFit(page), viewport, `${viewport.width} x ${viewport.height}`);
    }
    await close(page);
});

test('the shape control switches to square pixels and back, and is remembered', async () => {
    const viewport = {width: 1366, height: 768};
    const page = await openPage('', viewport);
    assert.equal(await page.$eval('#shape', button => button.getAttribute('aria-pressed')), 'false');
    await page.click('#shape');
    await page.waitForFunction(() => document.getElementById('shape').getAttribute('aria-pressed') === 'true');
    await placed(page, 640 / 350);
    assertFits(await measureFit(page), viewport, 'square pixels', 640 / 350);
    await page.reload();
    await settled(page);
    await placed(page, 640 / 350);
    assertFits(await measureFit(page), viewport, 'square pixels after a reload', 640 / 350);
    await page.click('#shape');
    await placed(page);
    assertFits(await measureFit(page), viewport, 'back at 4:3');
    assert.equal(await page.evaluate(() => localStorage.getItem('quentorvallium.shape')), '4:3');
    await close(page);
});

test('the fullscreen control puts the picture on the whole screen and takes it back', async () => {
    const page = await openPage('\\r1', {width: 1000, height: 700});
    await page.evaluate(recordStatusWrites);
    assert.equal(await page.$eval('#fullscreen', button => getComputedStyle(button).visibility), 'visible');
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage', {timeout: 5000});
    await page.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Leave fullscreen');
    const fit = await page.evaluate(() => {
        const box = document.getElementById('view').getBoundingClientRect();
        const stage = document.getElementById('stage').getBoundingClientRect();
        return {shape: box.width / box.height, fill: Math.max(box.width / stage.width, box.height / stage.height)};
    });
    assert.ok(Math.abs(fit.shape / (4 / 3) - 1) < 0.01 && fit.fill > 0.99, JSON.stringify(fit));
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => !document.fullscreenElement);
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 100)));
    assert.deepEqual(await page.evaluate(() => window.statusWrites), [], 'fullscreen and back write nothing to the live line');
    await close(page);
});

test('on a touch screen fullscreen holds the picture, the key buttons and the way back', async () => {
    const page = await openPage('', {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await page.tap('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'page', {timeout: 5000});
    await page.waitForFunction(() => document.getElementById('fullscreen').textContent === 'Leave fullscreen');
    const shown = await page.evaluate(() => [...document.querySelectorAll('#keys button, #fullscreen')].map(button => {
        const box = button.getBoundingClientRect();
        return box.width > 0 && box.height > 0 && box.bottom <= innerHeight && document.fullscreenElement.contains(button);
    }));
    assert.deepEqual(shown, [true, true, true, true, true, true]);
    await page.tap('#keys button[data-key="Enter"]');
    await page.waitForFunction(() => /^The chart\./.test(document.getElementById('status').textContent) &&
                               document.documentElement.dataset.state === 'waiting');
    await page.tap('#fullscreen');
    await page.waitForFunction(() => !document.fullscreenElement);
    await close(page);
});

test('Help lies inside the viewport on phones and closes by Escape, its button or a tap outside, and nothing else', async () => {
    for (const width of [360, 390, 412]) {
        const page = await openPage('\\r1', {width, height: 800, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
        const open = async () => {
            await page.tap('#help-open');
            await page.waitForFunction(() => /rule of thumb/.test(document.getElementById('help-text').textContent));
        };
        await open();
        const box = await page.$eval('#help', help => {
            const {left, top, right, bottom} = help.getBoundingClientRect();
            return {left, top, right, bottom, scrolls: getComputedStyle(help).overflowY, width: innerWidth, height: innerHeight};
        });
        assert.ok(box.left >= 0 && box.top >= 0 && box.right <= box.width && box.bottom <= box.height,
                  `${width} px: ${JSON.stringify(box)}`);
        assert.equal(box.scrolls, 'auto');
        // Escape closes it, and the program gets no key (no day, no end).
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.getElementById('help').open);
        assert.deepEqual(await state(page), ['waiting', null]);
        await open();
        await page.tap('#help .close');
        await page.waitForFunction(() => !document.getElementById('help').open);
        // A tap outside, where the key 1 stands, only closes it.
        await open();
        const key = await page.$eval('#keys button[data-key="1"]', button => {
            const {x, y, width, height} = button.getBoundingClientRect();
            return {x: x + width / 2, y: y + height / 2};
        });
        const dialog = await page.$eval('#help', help => help.getBoundingClientRect().toJSON());
        assert.ok(key.y > dialog.bottom, `${width} px: the key stands below the dialog`);
        await page.touchscreen.tap(key.x, key.y);
        await page.waitForFunction(() => !document.getElementById('help').open);
        await new Promise(resolve => setTimeout(resolve, 100));
        assert.equal(await fragmentKeys(page), '\\r1', `${width} px: the tap gave no key`);
        await close(page);
    }
});

test('after Escape the address keeps the plan; a new run takes it with its first day; Back gives the plan before', async () => {
    const page = await openPage('\\r12');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.documentElement.dataset.state === 'ended');
    assert.equal(await fragmentKeys(page), '\\r12');
    const link = await openAddress(page.url());  // whoever opens the link sees the plan, running
    assert.deepEqual(await state(link), ['waiting', null]);
    await assertShows(link, '\\r12');
    await close(link);
    await page.keyboard.press('Enter');  // a new run: the explanation screen, no day yet
    await settled(page);
    await page.keyboard.press('Enter');
    await settled(page);
    assert.equal(await fragmentKeys(page), '\\r12', 'the plan stays until the new run has a day');
    await page.keyboard.press('1');
    await page.waitForFunction(() => location.hash === '#keys=%5Cr1');
    await page.goBack();
    await page.waitForFunction(() => location.hash === '#keys=%5Cr12');
    await settled(page);
    await assertShows(page, '\\r12');
    await close(page);
});

test('the status line: a passing message goes, every message fits its lines at 360 px, and downloads and the whole plan wait for a day', async () => {
    const page = await openPage('', {width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    const downloads = () => page.evaluate(() => ['png', 'csv', 'plan-open'].map(id => document.getElementById(id).disabled));
    assert.deepEqual(await downloads(), [true, true, true], 'no day on the explanation screen');
    const fits = () => page.$eval('#status', status => ({
        text: status.textContent, fits: status.scrollHeight <= status.clientHeight + 1,
        lines: Math.round(status.clientHeight / parseFloat(getComputedStyle(status).lineHeight)),
    }));
    const messages = [];
    for (const fragment of ['#keys=\\q', '#keys=%E0%A4%A', '#hello', '#keys=' + encodeURIComponent('\\r1' + '2'.repeat(20) + '1')]) {
        const before = await page.$eval('#status', status => status.textContent);
        await page.evaluate(address => { location.hash = address; }, fragment);
        await page.waitForFunction(text => !['', text].includes(document.getElementById('status').textContent), {}, before);
        await settled(page);
        messages.push(await fits());
    }
    assert.deepEqual(await downloads(), [false, false, false], 'a day entered');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.documentElement.dataset.state === 'ended');
    messages.push(await fits());
    for (const message of messages) {
        assert.ok(message.text && message.fits, JSON.stringify(message));
        assert.equal(message.lines, 2, 'two lines kept on a narrow page');
    }
    // "Link copied." passes at the next key, and the day is not said again.
    await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.keyboard.press('Enter');
    await settled(page);
    await page.keyboard.press('Enter');
    await page.keyboard.press('1');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Day 1: 100 %. 7 days without smoke to the red line.');
    await page.bringToFront();
    await page.tap('#share');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Link copied.');
    await page.keyboard.press('x');  // not a day the status line had
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Day 2: 90 %. 6 days without smoke to the red line.');
    await page.tap('#share');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'Link copied.');
    await page.waitForFunction(() => document.getElementById('status').textContent === '', {timeout: 8000});
    await close(page);
});

// Clicks `selector` (or presses `key` on it, where given) and returns the file that the page
// downloads: {name, bytes}.
async function downloadOf(page, selector, key) {
    const folder = mkdtempSync(path.join(scratch, 'download-'));
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder});
    // The click lands where the button stands once the layout and its resize observers have
    // settled (two frames), not where it stood before; a loaded machine's download manager may
    // take seconds to write the file.
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    if (key) {
        await page.focus(selector);
        await page.keyboard.press(key);
    } else {
        await page.click(selector);
    }
    const deadline = Date.now() + 15000;
    for (;;) {
        const names = readdirSync(folder).filter(name => !name.endsWith('.crdownload'));
        if (names.length) return {name: names[0], bytes: readFileSync(path.join(folder, names[0]))};
        assert.ok(Date.now() < deadline, `nothing downloaded by ${selector}`);
        await new Promise(resolve => setTimeout(resolve, 50));
    }
}

test('the plan given back: the PNG and the CSV of the keys played, and the link in the clipboard', async () => {
    const script = '\\r1' + '2'.repeat(44) + '3\\x00H1';  // a wrap, a new plan, an extended key
    const page = await openPage(script);
    const png = await downloadOf(page, '#png');
    assert.equal(png.name, 'quentorvallium-day-3.png');
    const image = decodePng(png.bytes);
    assert.ok(Buffer.from(image.rgba).equals(nativeScreen(script).rgba), 'the PNG is the screenshot of the keys');
    const csv = await downloadOf(page, '#csv');
    assert.equal(csv.name, 'quentorvallium-days.csv');
    assert.equal(csv.bytes.toString('utf8'), nativeDays(script));

    await browser.defaultBrowserContext().overridePermissions(origin,
                                                              ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.bringToFront();  // the clipboard is only a focused page's
    await page.click('#share');
    await page.waitForFunction(() => /^Link copied/.test(document.getElementById('status').textContent));
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), page.url());

    // After Escape: the last screen's PNG, and every day's CSV.
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.documentElement.dataset.state === 'ended');
    assert.ok(Buffer.from(decodePng((await downloadOf(page, '#png')).bytes).rgba).equals(nativeScreen(script).rgba));
    assert.equal((await downloadOf(page, '#csv')).bytes.toString('utf8'), nativeDays(script + '\\e'));
    await close(page);
});

// The page reloaded with its Content-Security-Policy bypassed, so that axe-core's script may be
// added to it.
async function reloadForAxe(page) {
    await page.setBypassCSP(true);
    await page.reload();
    await settled(page);
}

// What axe-core finds on the page as it stands: its violations, and what it could not tell.
async function axeFindings(page) {
    await page.addScriptTag({path: path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules/axe-core/axe.min.js')});
    return page.evaluate(async () => {
        const results = await axe.run(document);
        return [results.violations, results.incomplete].map(list => list.map(v => `${v.id}: ${v.help}`));
    });
}

// Opens the whole plan (by a tap where `touch`) and waits until its picture is drawn.
async function openWholePlan(page, touch = false) {
    await (touch ? page.tap('#plan-open') : page.click('#plan-open'));
    await page.waitForFunction(() => {
        const picture = document.getElementById('whole-plan-picture');
        return document.getElementById('whole-plan')?.open && picture?.complete && picture.naturalWidth > 0 &&
               'drawn' in document.getElementById('whole-plan').dataset;
    }, {timeout: 20000});
}

// Holds the whole plan's dialog as readWholePlan finds it; returns the picture's text alternative.
async function assertWholePlanFits(page, name) {
    const read = await page.evaluate(readWholePlan);
    assertWholePlanRead(read, name);
    return read.alt;
}

test('the whole plan: a dialog inside every viewport, closed three ways at a phone and a laptop, whose SVG is --plot\'s', async () => {
    // Run 1 wraps, run 2 ends at day 7 over the line: its picture, its name and its words.
    const script = '\\r1' + '2'.repeat(44) + '3' + '1'.repeat(5) + 'x2';
    const plot = nativePlot(script);
    for (const name of ['phone 360 x 640', 'laptop 1280 x 800']) {
        const viewport = commonViewports[name];
        const page = await openPage(script, viewport);
        assert.equal(await page.$eval('#plan-open', button => button.disabled), false);
        await openWholePlan(page, viewport.hasTouch);
        const alt = await assertWholePlanFits(page, name);
        assert.match(alt, /^Quentorvallium: the whole plan, 52 days in 2 runs\. Every day entered/);
        assert.match(alt, /The last day, day 7 of run 2, is at \d+ %; the dashed line is \d+ days without smoke/);
        const svg = await downloadOf(page, '#svg');
        assert.equal(svg.name, 'quentorvallium-plan-day-7.svg');
        assert.equal(svg.bytes.toString('utf8'), plot, `${name}: the download is --plot's SVG of the same keys`);
        // Download SVG pressed by the mouse, then from the keyboard (a click at 0,0), keeps it open.
        assert.ok(await page.$eval('#whole-plan', dialog => dialog.open), `${name}: still open after the mouse`);
        for (const key of ['Enter', ' ']) {
            const again = await downloadOf(page, '#svg', key);
            assert.equal(again.name, 'quentorvallium-plan-day-7.svg', `${name}: ${JSON.stringify(key)}`);
            assert.ok(await page.$eval('#whole-plan', dialog => dialog.open), `${name}: still open after ${JSON.stringify(key)}`);
        }
        // Escape, its button and a tap outside each close it, and give the program no key.
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.getElementById('whole-plan').open);
        await openWholePlan(page, viewport.hasTouch);
        await page.click('#whole-plan .close');
        await page.waitForFunction(() => !document.getElementById('whole-plan').open);
        await openWholePlan(page, viewport.hasTouch);
        await (viewport.hasTouch ? page.touchscreen.tap(2, viewport.height - 2) : page.mouse.click(2, viewport.height - 2));
        await page.waitForFunction(() => !document.getElementById('whole-plan').open);
        await new Promise(resolve => setTimeout(resolve, 100));
        assert.equal(await fragmentKeys(page), script, `${name}: no key reached the program`);
        assert.deepEqual(await state(page), ['waiting', null]);
        await close(page);
    }

    // Inside every common viewport, read without zoom.
    for (const [name, viewport] of Object.entries(commonViewports)) {
        const page = await openPage(script, viewport);
        await openWholePlan(page);
        await assertWholePlanFits(page, name);
        await close(page);
    }
    // Phones upright and on their side, with a plan long enough for columns of days, a strip of
    // high days and a forecast after a break.
    const long = '\\r' + '122'.repeat(6667);
    for (const [width, height] of [[360, 800], [390, 844], [412, 915]]) {
        for (const [w, h] of [[width, height], [height, width]]) {
            const page = await openPage(long, {width: w, height: h, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
            await openWholePlan(page, true);
            const alt = await assertWholePlanFits(page, `phone ${w} x ${h}`);
            assert.match(alt, /Each bar holds 32 days.*After the break in the day axis/);
            await close(page);
        }
    }
    // Turned on its side while open, the picture is drawn again for the new room.
    const turned = await openPage(long, {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await openWholePlan(turned, true);
    const upright = await turned.$eval('#whole-plan-picture', picture => picture.src);
    await turned.setViewport({width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    await turned.waitForFunction(before => {
        const picture = document.getElementById('whole-plan-picture');
        return picture.src !== before && picture.complete && picture.naturalWidth > 390;
    }, {timeout: 10000}, upright);
    await assertWholePlanFits(turned, 'phone 390 x 844 turned on its side');
    await close(turned);

    // With the dialog open, axe finds nothing wrong.
    const page = await openPage(script);
    await reloadForAxe(page);
    await openWholePlan(page);
    assert.deepEqual(await axeFindings(page), [[], []], 'axe finds nothing wrong with the plan open, and nothing it cannot tell');
    await page.close();
});

// Keeps, in window.statusWrites, what the page writes into its live status line from now on.
function recordStatusWrites() {
    window.statusWrites = [];
    const line = document.getElementById('status');
    new MutationObserver(() => window.statusWrites.push(line.textContent))
        .observe(line, {childList: true, characterData: true, subtree: true});
}

test('for a screen reader: the screen is a widget reached first by Tab, its words and the plan stay to be read, and each change is said once, in order', async () => {
    const page = await openPage();
    const start = await page.evaluate(() => {
        const stage = document.getElementById('stage');
        return {role: stage.getAttribute('role'), tab: stage.tabIndex, label: stage.getAttribute('aria-label'),
                described: document.getElementById(stage.getAttribute('aria-describedby'))?.textContent,
                text: document.getElementById('text').getAttribute('aria-hidden'),
                reading: document.getElementById('reading').textContent};
    });
    // A toolbar, a widget that Orca hands every key to; it takes Chromium's application for an
    // embedded document and stays in browse mode there (orca_test.sh holds what it says).
    assert.equal(start.role, 'toolbar');
    assert.equal(start.tab, 0);
    assert.match(start.label, /1 got high today, 2 no smoke today, 3 a new plan, Esc quits/);
    assert.equal(start.described, 'No day entered yet.');
    assert.equal(start.text, 'true', 'the braille of the screen is out of the reading order');
    assert.ok(start.reading.startsWith('Quentorvallium Ver. 1.0 This program allows you to calculate whether a urine drug test will test positive for THC.'), start.reading);
    assert.ok(start.reading.endsWith('Hit <ENTER> to continue'), start.reading);

    await page.evaluate(recordStatusWrites);
    await page.focus('#stage');
    await page.keyboard.press('Enter');
    const chart = 'The chart. 1 got high today, 2 no smoke today, 3 a new plan, Esc quits.';
    await page.waitForFunction(text => document.getElementById('status').textContent === text, {timeout: 5000}, chart);
    const legend = 'Keys: 1 = got high today, 2 = no smoke today, 3 = regen screen, Esc = quit. Your THC % must fall ' +
                   'below the red line to pass standard drug test!';
    assert.equal(await page.$eval('#reading', element => element.textContent),
                 'Vardolune, the chart of THC % by day. No day entered yet. ' + legend);
    assert.equal(await page.$eval('#keys button[data-key="Enter"]', b => b.getAttribute('aria-label')), 'Enter: a day without smoke');

    // Five keys a tenth of a second apart: each day is written once, in order, the last always.
    for (const key of ['1', '2', '2', '2', '2']) {
        await page.keyboard.press(key);
        await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 100)));
    }
    await page.waitForFunction(() => document.getElementById('plan').textContent ===
                               'Day 5: 66 %. 3 days without smoke to the red line.', {timeout: 5000});
    // In Chromium, which tells a screen reader of the focused screen's new description, the
    // plan's news is heard there: the status line shows it in its quiet part.
    assert.deepEqual(await page.$eval('#status', line => [...line.children].map(part => part.textContent)),
                     ['', 'Day 5: 66 %. 3 days without smoke to the red line.']);
    const writes = (await page.evaluate(() => window.statusWrites)).filter(text => text !== '');
    assert.equal(writes[0], chart);
    const days = writes.slice(1).map(text => Number(/^Day (\d+):/.exec(text)?.[1]));
    assert.ok(days.every((day, i) => day > 0 && (i === 0 || day > days[i - 1])), JSON.stringify(writes));
    assert.equal(writes.at(-1), 'Day 5: 66 %. 3 days without smoke to the red line.');
    assert.equal(await page.$eval('#reading', element => element.textContent),
                 'Vardolune, the chart of THC % by day. The log: Day 1: 100 %, high; Day 2: 90 %; Day 3: 81 %; ' +
                 'Day 4: 73 %; Day 5: 66 %. The curve: Day 5: 66 %, falling. ' + legend);

    // Tab leaves the screen: the keyboard is never trapped.
    await page.keyboard.press('Tab');
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'stage');
    await page.keyboard.press('Escape');
    // Away from the screen, it is said by the status line's live part.
    await page.waitForFunction(() => document.querySelector('#status [aria-live]').textContent ===
                               'The program has ended. Press a key to start again.', {timeout: 5000});

    // The screen's text is copied from Help.
    await page.browserContext().overridePermissions(new URL(page.url()).origin,
                                                    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.bringToFront();  // the clipboard is only a focused page's
    await page.click('#help-open');
    await page.waitForFunction(() => document.getElementById('help').open &&
                               /rule of thumb/.test(document.getElementById('help-text').textContent));
    await page.click('#copy-text');
    await page.waitForFunction(() => document.getElementById('status').textContent === 'The screen\'s text is copied.',
                               {timeout: 5000});
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), await page.$eval('#text', t => t.textContent));
    await close(page);
});

test('a screen reader is told only what changed, and finds the page sound (axe)', async () => {
    const page = await openPage('\\r');
    const structure = await page.evaluate(() => ({
        headings: [...document.querySelectorAll('h1')].map(h => h.textContent),
        description: document.querySelector('meta[name="description"]')?.content,
        textLive: document.getElementById('text').getAttribute('aria-live'),
        statusRole: document.getElementById('status').getAttribute('role'),
        statusLive: [...document.getElementById('status').children].map(part => part.getAttribute('aria-live')),
        names: [...document.querySelectorAll('#tools button, #tools summary')].map(c => c.getAttribute('aria-label') || c.textContent),
    }));
    assert.equal(structure.headings.length, 1);
    assert.ok(structure.description.length > 20);
    assert.equal(structure.textLive, null, 'the whole screen is not read again after each key');
    // A paragraph, which browse mode reads as its text (Chromium's status role is read as a bare
    // "statusbar"), with one live part and one quiet.
    assert.equal(structure.statusRole, null);
    assert.deepEqual(structure.statusLive, ['polite', null]);
    for (const word of [/link/i, /PNG/, /CSV/, /help/i]) {
        assert.ok(structure.names.some(name => word.test(name)), `a control named for ${word}`);
    }
    const said = async () => page.$eval('#status', element => element.textContent);
    // Each day once, the red line only on the days it is crossed: under on day 8 (47.82969), over
    // again on day 11 (100 + 0.9 x 38.7); and on every day over it, the days without smoke to it.
    const to = days => ` ${days} ${days === 1 ? 'day' : 'days'} without smoke to the red line.`;
    const cases = [['1', 'Day 1: 100 %.' + to(7)], ['2', 'Day 2: 90 %.' + to(6)], ['x', 'Day 3: 81 %.' + to(5)],
                   ['2', 'Day 4: 73 %.' + to(4)], ['2', 'Day 5: 66 %.' + to(3)], ['2', 'Day 6: 59 %.' + to(2)],
                   ['2', 'Day 7: 53 %.' + to(1)], ['2', 'Day 8: 48 %. Under the red line.'], ['2', 'Day 9: 43 %.'],
                   ['2', 'Day 10: 39 %.'], ['1', 'Day 11: 135 %. Over the red line again.' + to(10)],
                   ['2', 'Day 12: 121 %.' + to(9)]];
    for (const [key, expected] of cases) {
        await page.keyboard.press(key);
        await page.waitForFunction(text => document.getElementById('status').textContent === text, {timeout: 5000}, expected);
    }
    assert.ok((await said()).length < 200);
    await page.keyboard.press('3');
    await page.waitForFunction(() => /new plan/i.test(document.getElementById('status').textContent));

    // The help text opens (fetched at its first opening) and closes again.
    await page.click('#help-open');
    await page.waitForFunction(() => /rule of thumb from the 1980s/.test(document.getElementById('help-text').textContent));
    await page.click('#help .close');
    assert.equal(await page.$eval('#help', help => help.open), false);

    await reloadForAxe(page);
    assert.deepEqual(await axeFindings(page), [[], []], 'axe finds nothing wrong, and nothing it cannot tell');
    await page.close();
});

test('the page\'s server serves its folder and nothing outside it, and 404 only what is not there', async () => {
    // A copy of the page with links out of it and within it.
    const folder = mkdtempSync(path.join(scratch, 'served-'));
    cpSync(pageDir, folder, {recursive: true});
    writeFileSync(path.join(scratch, 'secret.txt'), 'outside');
    symlinkSync(path.join(scratch, 'secret.txt'), path.join(folder, 'out.txt'));
    symlinkSync('..', path.join(folder, 'up'));
    symlinkSync('page.css', path.join(folder, 'style.css'));
    const cases = [['', 200], ['quentorvallium.wasm', 200], ['%2e%2e/emscripten/CMakeCache.txt', 404],
                   ['..%2F..%2FMakefile', 404], ['%E0%A4%A', 404], ['missing.js', 404],
                   ['out.txt', 404], ['up/secret.txt', 404], ['style.css', 200],
                   ['index.html/', 404], ['page.js/', 404], ['page.js/x', 404],
                   ['index.html%00', 404], ['%00', 404], ['page.js%00.map', 404]];
    const {server: own, url} = await servePage(folder, {mount});
    try {
        for (const [name, status] of cases) assert.equal((await fetch(url + name)).status, status, name);
        assert.equal((await fetch(url + 'quentorvallium.wasm')).headers.get('content-type'), 'application/wasm');
    } finally {
        own.close();
    }
});

test('with its file descriptors used up, the server says 503, never 404, for a file that is there', async () => {
    const port = 20000 + (process.pid % 20000);
    const script = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../../tools/serve-page.mjs');
    const child = spawn('bash', ['-c', 'ulimit -n 40 && exec node "$0" "$1" "$2"', script, pageDir, String(port)],
                        {stdio: ['ignore', 'pipe', 'inherit']});
    try {
        await new Promise((resolve, reject) => {
            child.stdout.once('data', resolve);
            child.once('exit', code => reject(new Error(`the server ended with ${code}`)));
        });
        const agent = new http.Agent({maxSockets: 240});
        const statuses = await Promise.all(Array.from({length: 240}, () => new Promise(resolve => {
            http.get(`http://127.0.0.1:${port}/quentorvallium.wasm`, {agent}, response => {
                response.resume();
                response.on('end', () => resolve(response.statusCode));
            }).on('error', () => resolve('refused'));
        })));
        agent.destroy();
        const counts = {};
        for (const status of statuses) counts[status] = (counts[status] ?? 0) + 1;
        assert.equal(counts[404], undefined, JSON.stringify(counts));
        assert.ok(counts[503] > 0, `the descriptors never ran out: ${JSON.stringify(counts)}`);
        // Once the server has closed the sockets given up above (later on a busy machine), the
        // file is served again.
        let again = 'refused';
        for (const deadline = Date.now() + 20000; again !== 200 && Date.now() < deadline;) {
            again = await fetch(`http://127.0.0.1:${port}/quentorvallium.wasm`).then(response => response.status,
                                                                                      () => 'refused');
            if (again !== 200) await new Promise(resolve => setTimeout(resolve, 50));
        }
        assert.equal(again, 200, 'once they are back');
    } finally {
        child.kill();
    }
});

// The page holds still as it loads: the picture has its box from the first paint, and no control
// moves when the script shows it. The scripts are held back until the page has painted, as on a
// slow phone; the boxes then are held to those once the program waits, and the layout shifts
// the browser counted are summed.
test('the page holds still as it loads, on a phone and a laptop (layout shift under 0.01)', async () => {
    const sizes = {
        'phone 390 x 844': {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
        'laptop 1366 x 768': {width: 1366, height: 768},
    };
    const boxes = page => page.evaluate(() => Object.fromEntries(['view', 'stage', 'controls', 'status'].map(id => {
        const box = document.getElementById(id).getBoundingClientRect();
        return [id, [box.left, box.top, box.width, box.height].map(Math.round)];
    })));
    for (const [name, viewport] of Object.entries(sizes)) {
        const page = await browser.newPage();
        await page.setViewport(viewport);
        await page.setRequestInterception(true);
        const held = [];
        let holding = true;
        page.on('request', request => (holding && /\.js$/.test(new URL(request.url()).pathname) ? held.push(request)
                                                                                              : request.continue()));
        await page.evaluateOnNewDocument(() => {
            window.shifts = [];
            new PerformanceObserver(list => window.shifts.push(...list.getEntries()))
                .observe({type: 'layout-shift', buffered: true});
        });
        const loaded = page.goto(origin + mount);
        await page.waitForFunction(() => performance.getEntriesByType('paint').length > 0 && document.getElementById('view'));
        const painted = await boxes(page);
        holding = false;
        held.splice(0).forEach(request => request.continue());
        await loaded;
        await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting', {timeout: 60000});
        await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const waiting = await boxes(page);
        for (const id of Object.keys(painted)) {
            const moved = painted[id].some((value, i) => Math.abs(value - waiting[id][i]) > 1);
            assert.ok(!moved, `${name}: #${id} was ${painted[id]} at the first paint and is ${waiting[id]}`);
        }
        const total = await page.evaluate(() => window.shifts.filter(shift => !shift.hadRecentInput)
            .reduce((sum, shift) => sum + shift.value, 0));
        assert.ok(total < 0.01, `${name}: layout shift ${total.toFixed(3)}`);
        await page.close();
    }
});

// What the first load may weigh: no more than it does now, with the whole plan's picture in the
// program's module (the goals are 36 KiB as brotli and 40 KiB as gzip; make bench prints both).
const firstLoadCeiling = {brotli: 40 * 1024, gzip: 42.5 * 1024};
// And what a first visit transfers until its worker is active (the goal is 44 KiB).
const firstVisitCeiling = 47 * 1024;

test('a first visit loads no more than its ceiling, as brotli and as gzip, and nothing but the page\'s own files', () => {
    const files = firstLoadFiles(pageDir);
    assert.deepEqual(files.slice().sort(), ['index.html', 'manifest.webmanifest', 'page.css', 'page.js', 'quentorvallium.js',
                                            'quentorvallium.wasm'].sort());
    const size = suffix => files.reduce((sum, file) => sum + statSync(path.join(pageDir, file + suffix)).size, 0);
    assert.ok(size('.br') <= firstLoadCeiling.brotli, `${size('.br')} bytes as brotli`);
    assert.ok(size('.gz') <= firstLoadCeiling.gzip, `${size('.gz')} bytes as gzip`);
    for (const url of served) assert.ok(url.startsWith(mount), `the server was asked for ${url}`);
});

test('a first visit transfers no more than its ceiling, and the worker fetches only what the page has not', async () => {
    const own = await ownServer(pageDir);
    try {
        const {total, requests} = await firstVisit(browser, own.url);
        const shown = requests.map(made => `${made.who} ${made.bytes} ${made.url}`).join('\n');
        assert.ok(total <= firstVisitCeiling, `${total} bytes on the wire:\n${shown}`);
        // What the worker took over the network: none of what the page had loaded by then (the
        // browser asks for the page's icon when it likes, before the worker or after).
        const fetched = requests.filter(made => made.who === 'service_worker' && made.bytes > 0);
        const again = fetched.filter(made => requests.some(page => page.who === 'page' && page.url === made.url &&
                                                                    page.done < made.asked));
        assert.deepEqual(again.map(made => made.url), [], `the worker fetched again:\n${shown}`);
        assert.ok(!requests.some(made => made.url.endsWith('/index.html')), `index.html asked for apart from the page:\n${shown}`);
        const names = fetched.map(made => made.url.slice(own.url.length)).filter(name => name !== 'icon-192.png');
        assert.deepEqual(names.sort(), ['help.html', 'manifest.webmanifest'], shown);
    } finally {
        await own.stop();
    }
});

// Waits until the page is controlled by its service worker, which has its files.
function controlled(page) {
    return page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 10000});
}

// The page of `folder` on a server of its own (an origin of its own, so its own service worker).
async function ownServer(folder) {
    const own = await servePage(folder, {mount});
    return {...own, stop: () => new Promise(resolve => {
        own.server.closeAllConnections();
        own.server.close(resolve);
    })};
}

// The page of `folder` on a server of its own, opened in a fresh browser context (nothing kept
// from other tests), settled and, unless `controlledToo` is false, controlled by its worker:
// {own, context, page}.
async function openOnOwnServer(folder, controlledToo = true) {
    const own = await ownServer(folder);
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(own.url);
    await settled(page);
    if (controlledToo) await controlled(page);
    return {own, context, page};
}

test('the manifest names the page, and its icons and screenshots are the sizes they declare', async () => {
    const {server: own, url} = await servePage(pageDir, {mount});
    try {
        const response = await fetch(url + 'manifest.webmanifest');
        assert.equal(response.headers.get('content-type'), 'application/manifest+json');
        const manifest = await response.json();
        assert.equal(manifest.name, 'Quentorvallium');
        assert.ok(manifest.short_name && manifest.theme_color && manifest.background_color);
        assert.equal(new URL(manifest.id, url).href, url, 'the app is known by its folder');
        assert.match(manifest.description, /THC/);
        assert.equal(manifest.display, 'standalone');
        for (const key of ['start_url', 'scope']) {
            assert.ok(new URL(manifest[key], url).href.startsWith(url), `${key} inside the page's folder`);
        }
        const sizes = new Set();
        for (const icon of manifest.icons) {
            const image = decodePng(Buffer.from(await (await fetch(url + icon.src)).arrayBuffer()));
            assert.equal(`${image.width}x${image.height}`, icon.sizes, icon.src);
            sizes.add(`${icon.sizes} ${icon.purpose}`);
        }
        for (const wanted of ['192x192 any', '512x512 any', '512x512 maskable']) assert.ok(sizes.has(wanted), wanted);
        // Its screenshots, for the richer install dialog: a narrow one and a wide one, each of the
        // size it declares, and none among the files the worker keeps.
        const factors = [];
        for (const shot of manifest.screenshots) {
            const image = decodePng(Buffer.from(await (await fetch(url + shot.src)).arrayBuffer()));
            assert.equal(`${image.width}x${image.height}`, shot.sizes, shot.src);
            assert.equal(image.width < image.height, shot.form_factor === 'narrow', `${shot.src}: ${shot.form_factor}`);
            assert.ok(shot.label, `${shot.src} has a label`);
            assert.ok(!keptFiles(pageDir).includes(shot.src), `the worker keeps ${shot.src}`);
            factors.push(shot.form_factor);
        }
        assert.deepEqual(factors.sort(), ['narrow', 'wide']);
    } finally {
        own.close();
    }
});

test('installable, and offline after the first visit: a reload and a new tab, keys included', async () => {
    const own = await ownServer(pageDir);
    const page = await browser.newPage();
    try {
        await page.goto(own.url + '#keys=' + encodeURIComponent('\\r12'));
        await settled(page);
        await controlled(page);
        const session = await page.createCDPSession();
        const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        await own.stop();  // no network from here on
        await page.reload();
        await settled(page);
        await assertShows(page, '\\r12');
        // The whole plan and both downloads need nothing the first visit did not keep.
        const table = await downloadOf(page, '#csv');
        assert.equal(table.bytes.toString('utf8'), 'run,day,high,level\n1,1,1,100\n1,2,0,90\n');
        await openWholePlan(page);
        assert.equal((await downloadOf(page, '#svg')).bytes.toString('utf8'), nativePlot('\\r12'));
        await page.keyboard.press('Escape');
        const tab = await browser.newPage();
        await tab.goto(own.url + '#keys=' + encodeURIComponent('\\r1122'));
        await settled(tab);
        await assertShows(tab, '\\r1122');
        await tab.close();
    } finally {
        await page.close();
        await own.stop().catch(() => {});
    }
});

test('a new build is shown by the second reload at the latest, and no old file is kept', async () => {
    const {first, second} = twoBuilds({'page.css': '\n#status{letter-spacing:0}\n'});
    const changed = readFileSync(path.join(second, 'page.css'), 'utf8');
    const {own, context, page} = await openOnOwnServer(first);
    try {
        await own.serve(second);
        const css = () => page.evaluate(() => fetch('page.css').then(response => response.text()));
        // The first reload still comes from the old build's cache, and has the new worker fetched;
        // once it has taken over, the second comes from the new build's.
        const newCache = readFileSync(path.join(second, 'sw.js'), 'utf8').match(/prefix \+ "([0-9a-f]+)"/)[1];
        await page.reload();
        await settled(page);
        await page.waitForFunction(name => caches.keys().then(names => names.length === 1 && names[0].endsWith(name)),
                                   {timeout: 10000}, newCache);
        await page.reload();
        await settled(page);
        assert.equal(await css(), changed);
        const kept = await page.evaluate(async () => {
            const names = await caches.keys();
            const files = [];
            for (const name of names) {
                const cache = await caches.open(name);
                for (const request of await cache.keys()) {
                    if (request.url.endsWith('page.css')) files.push(await (await cache.match(request)).text());
                }
            }
            return {names, files};
        });
        assert.equal(kept.names.length, 1, kept.names.join());
        assert.deepEqual(kept.files, [changed]);
    } finally {
        await context.close();
        await own.stop();
    }
});

// Two builds of the page: A as built, and B with `changes` ({file: text to append}), finished
// as the build finishes a page. {first, second}: their folders.
function twoBuilds(changes) {
    const first = mkdtempSync(path.join(scratch, 'build-a-')), second = mkdtempSync(path.join(scratch, 'build-b-'));
    cpSync(pageDir, first, {recursive: true});
    cpSync(pageDir, second, {recursive: true});
    for (const [file, text] of Object.entries(changes)) {
        writeFileSync(path.join(second, file), readFileSync(path.join(second, file), 'utf8') + text);
    }
    finishPage(second, keptFiles(first));
    return {first, second};
}

// The texts of `file` in every cache of the page's origin.
function cachedTexts(page, file) {
    return page.evaluate(async file => {
        const texts = [];
        for (const name of await caches.keys()) {
            const cache = await caches.open(name);
            for (const request of await cache.keys()) {
                if (request.url.endsWith('/' + file)) texts.push(await (await cache.match(request)).text());
            }
        }
        return texts;
    }, file);
}

test('a visit during a deploy keeps no file of the other build, and the next visit installs the new one', async () => {
    const {first, second} = twoBuilds({'help.html': '<p>B</p>\n'});
    // B's worker and files, but A's help text still served.
    const mixed = mkdtempSync(path.join(scratch, 'mixed-'));
    cpSync(second, mixed, {recursive: true});
    for (const suffix of ['', '.br', '.gz']) cpSync(path.join(first, 'help.html' + suffix), path.join(mixed, 'help.html' + suffix));
    const {own, context, page} = await openOnOwnServer(mixed, false);
    try {
        // The worker tries, and does not install.
        const outcome = await page.evaluate(() => navigator.serviceWorker.getRegistration().then(registration => {
            const worker = registration?.installing || registration?.waiting || registration?.active;
            if (!worker) return 'none';
            if (worker.state === 'activated' || worker.state === 'redundant') return worker.state;
            return new Promise(resolve => worker.addEventListener('statechange', () => {
                if (['activated', 'redundant'].includes(worker.state)) resolve(worker.state);
            }));
        }));
        assert.equal(outcome, 'redundant');
        assert.deepEqual(await cachedTexts(page, 'help.html'), []);
        await own.serve(second);
        await page.reload();
        await settled(page);
        await controlled(page);
        assert.deepEqual(await cachedTexts(page, 'help.html'), [readFileSync(path.join(second, 'help.html'), 'utf8')]);
    } finally {
        await context.close();
        await own.stop();
    }
});

test('the service worker answers only the page\'s own address with the page', async () => {
    const {own, context, page} = await openOnOwnServer(pageDir);
    try {
        for (const [address, status] of [['x/', 404], ['a/b/', 404], ['index.html?x=1', 200], ['?x=1', 200]]) {
            const response = await page.goto(own.url + address);
            assert.equal(response.status(), status, address);
            if (status === 200) await settled(page);
        }
    } finally {
        await context.close();
        await own.stop();
    }
});

test('without a service worker a reload after a deploy loads every file of the new build', async () => {
    const marker = {'page.js': '\ndocument.documentElement.dataset.pageBuild = "B";\n',
                    'quentorvallium.js': '\nself.glueBuild = "B";\n'};
    const {first, second} = twoBuilds(marker);
    const asked = [];
    const own = await servePage(first, {mount, onRequest: url => asked.push(url)});
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    try {
        await page.setBypassServiceWorker(true);
        await page.goto(new URL(mount, own.url).href);
        await settled(page);
        await own.serve(second);
        asked.length = 0;
        await page.reload();
        await settled(page);
        assert.deepEqual(await page.evaluate(() => [document.documentElement.dataset.pageBuild, self.glueBuild]), ['B', 'B']);
        for (const file of ['page.js', 'quentorvallium.js', 'quentorvallium.wasm', 'page.css']) {
            assert.ok(asked.includes(mount + file), `${file} was not asked for again: ${asked.join(' ')}`);
        }
    } finally {
        await context.close();
        own.server.closeAllConnections();
        own.server.close();
    }
});

test('the hosting guide gives the headers the server sends, for nginx and as a _headers file', async () => {
    const guide = readFileSync(new URL('../../docs/web.md', import.meta.url), 'utf8');
    for (const [name, value] of Object.entries(await securityHeaders(pageDir))) {
        assert.ok(guide.includes(`add_header ${name} "${value}" always;`), `nginx: ${name}`);
        assert.ok(guide.includes(`  ${name}: ${value}\n`), `_headers: ${name}`);
    }
});

test('every file has its brotli and gzip copies, and the server sends them as a static host should', async () => {
    for (const file of readdirSync(pageDir).filter(name => !/\.(br|gz|png)$/.test(name))) {
        const bytes = readFileSync(path.join(pageDir, file));
        assert.ok(brotliDecompressSync(readFileSync(path.join(pageDir, file + '.br'))).equals(bytes), `${file}.br`);
        assert.ok(gunzipSync(readFileSync(path.join(pageDir, file + '.gz'))).equals(bytes), `${file}.gz`);
    }
    const {server: own, url} = await servePage(pageDir, {mount});
    try {
        const cases = [['br, gzip', 'br'], ['gzip', 'gzip'], ['identity', null]];
        for (const file of ['', 'quentorvallium.wasm', 'page.js', 'sw.js', 'manifest.webmanifest']) {
            const name = file || 'index.html';
            for (const [accepted, encoding] of cases) {
                // node's fetch undoes the encoding itself: ask with http, which leaves the body as sent
                const response = await rawGet(url + file, {'accept-encoding': accepted});
                assert.equal(response.headers['content-encoding'], encoding ?? undefined, `${name} for ${accepted}`);
                assert.equal(response.headers.vary, 'Accept-Encoding');
                const expected = readFileSync(path.join(pageDir, name + (encoding === 'br' ? '.br' : encoding === 'gzip' ? '.gz' : '')));
                assert.ok(response.body.equals(expected), `${name} for ${accepted}`);
                const tag = response.headers.etag;
                // Its tag as sent, weakened by a proxy, in a list, or any tag at all.
                for (const asked of [tag, `W/${tag}`, `"other", ${tag}`, `W/"other", W/${tag}`, '*']) {
                    const again = await rawGet(url + file, {'accept-encoding': accepted, 'if-none-match': asked});
                    assert.equal(again.status, 304, `${name}: 304 for ${asked}`);
                }
                const other = await rawGet(url + file, {'accept-encoding': accepted, 'if-none-match': 'W/"other"'});
                assert.equal(other.status, 200, `${name}: 200 for another tag`);
            }
            const sent = (await rawGet(url + file, {})).headers;
            assert.equal(sent['cache-control'], 'no-cache', name);
            // The security headers, written here by hand: with every file those that a file the page
            // loads obeys; with the page and the worker's script, whose own policies govern them,
            // the rest too. The CSP header is the meta CSP's, and more.
            assert.equal(sent['x-content-type-options'], 'nosniff', name);
            assert.equal(sent['referrer-policy'], 'no-referrer', name);
            assert.equal(sent['cross-origin-resource-policy'], 'same-origin', name);
            const documentLike = ['', 'sw.js'].includes(file);
            const meta = /<meta http-equiv="Content-Security-Policy"\s+content="([^"]*)"/
                .exec(readFileSync(path.join(pageDir, 'index.html'), 'utf8'))[1];
            assert.match(meta, /base-uri 'none'; form-action 'none'/);
            assert.deepEqual([sent['content-security-policy'], sent['cross-origin-opener-policy'], sent['permissions-policy']],
                             documentLike ? [`${meta}; frame-ancestors 'self'`, 'same-origin',
                                             'fullscreen=(self), clipboard-write=(self), camera=(), microphone=(), ' +
                                             'geolocation=(), payment=(), usb=()']
                                          : [undefined, undefined, undefined], name);
        }
    } finally {
        own.close();
    }
});

// A GET of `url` with `headers` whose body stays as the server sent it: {status, headers, body}.
function rawGet(url, headers) {
    return new Promise((resolve, reject) => {
        http.get(url, {headers}, response => {
            const parts = [];
            response.on('data', part => parts.push(part));
            response.on('end', () => resolve({status: response.statusCode, headers: response.headers, body: Buffer.concat(parts)}));
        }).on('error', reject);
    });
}
