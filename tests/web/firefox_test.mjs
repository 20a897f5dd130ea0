// The web page in Firefox ESR (driven by puppeteer-core over WebDriver BiDi): it starts, its
// canvas and text are the native screenshots after the address's keys and typed keys, the
// picture fits and is sharp at the common viewports, it reloads offline, its downloads are the
// native screenshot and table, and the whole plan opens. Skips, saying why, where Firefox is not
// installed.
//
// QV_PAGE_DIR is the built page, QV_BINARY the native program; QV_FIREFOX, when set, the browser.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';

import {servePage} from '../../tools/serve-page.mjs';
import {launchFirefox} from './browser.mjs';
import {assertFits, assertShows, assertWholePlanRead, commonViewports, keepNextDownload, measureFit, nativeDays, nativeScreen,
        readWholePlan, setScratch, settled, state} from './page_checks.mjs';
import {decodePng} from './png.mjs';

const pageDir = process.env.QV_PAGE_DIR;
const mount = '/some/folder/';
let browser = null, scratch, server, url;

before(async () => {
    assert.ok(pageDir && process.env.QV_BINARY, 'QV_PAGE_DIR and QV_BINARY must be set');
    scratch = mkdtempSync(path.join(tmpdir(), 'qv-firefox-'));
    setScratch(scratch);
    ({server, url} = await servePage(pageDir, {mount}));
    browser = await launchFirefox(path.join(scratch, 'profile'));
});

after(async () => {
    await browser?.close();
    server?.close();
    if (scratch) rmSync(scratch, {recursive: true, force: true});
});

// Opens the page with `script` in its address at `viewport` (Firefox emulates no touch screen).
async function openPage(t, script, viewport = {width: 800, height: 600}) {
    if (!browser) t.skip('Firefox is not installed (tools/install-deps test installs firefox-esr)');
    if (!browser) return null;
    const page = await browser.newPage();
    page.errors = [];
    page.on('pageerror', error => page.errors.push(error.message));
    await page.setViewport({width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.deviceScaleFactor || 1});
    await page.goto(url + (script === undefined ? '' : '#keys=' + encodeURIComponent(script)));
    await settled(page);
    return page;
}

async function close(page) {
    assert.deepEqual(page.errors, [], 'the page logged errors');
    await page.close();
}

test('Firefox: the page starts, and shows the screens of the address\'s keys and of typed keys', async t => {
    const page = await openPage(t, '');
    if (!page) return;
    assert.deepEqual(await state(page), ['waiting', undefined]);
    await assertShows(page, '');
    await page.goto(url + '#keys=' + encodeURIComponent('\\r' + '12'.repeat(30) + '1'));
    await settled(page);
    await assertShows(page, '\\r' + '12'.repeat(30) + '1');
    for (const key of ['3', '1', 'x', 'ArrowUp', '2']) await page.keyboard.press(key);
    await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting' &&
                               document.getElementById('status').textContent.startsWith('Day 5'));
    await assertShows(page, '\\r' + '12'.repeat(30) + '131x\\x00H2');
    await close(page);
});

test('Firefox: the picture is the largest of its shape that fits, sharp, at every common size', async t => {
    for (const [name, viewport] of Object.entries(commonViewports)) {
        const page = await openPage(t, '\\r1121', viewport);
        if (!page) return;
        // Without touch emulation the key buttons stay hidden, as on a desktop.
        assertFits(await measureFit(page), {...viewport, hasTouch: false}, `Firefox, ${name}`);
        await close(page);
    }
});

test('Firefox: offline after the first visit, the address\'s keys included', async t => {
    const own = await servePage(pageDir, {mount});
    const page = await openPage(t, undefined);
    if (!page) return own.server.close();
    try {
        await page.goto(own.url + '#keys=' + encodeURIComponent('\\r12'));
        await settled(page);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 15000});
        own.server.closeAllConnections();
        await new Promise(resolve => own.server.close(resolve));
        await page.reload();
        await settled(page);
        await assertShows(page, '\\r12');
        await close(page);
    } finally {
        own.server.close();
    }
});

// What clicking `selector` downloads: the blob the page hands its link, as bytes, and its name.
async function downloadOf(page, selector) {
    await page.evaluate(keepNextDownload);
    await page.click(selector);
    await page.waitForFunction(() => window.downloaded !== null, {timeout: 10000});
    const {name, bytes} = await page.evaluate(() => window.downloaded);
    return {name, bytes: Buffer.from(bytes)};
}

test('Firefox: the downloads are the native screenshot and table of the same keys', async t => {
    const script = '\\r1' + '2'.repeat(44) + '3\\x00H1';
    const page = await openPage(t, script);
    if (!page) return;
    const png = await downloadOf(page, '#png');
    assert.equal(png.name, 'quentorvallium-day-3.png');
    assert.ok(Buffer.from(decodePng(png.bytes).rgba).equals(nativeScreen(script).rgba), 'the PNG is the screenshot');
    const csv = await downloadOf(page, '#csv');
    assert.equal(csv.bytes.toString('utf8'), nativeDays(script));
    await close(page);
});

// Opens the whole plan and waits until its picture is drawn.
async function openWholePlan(page) {
    await page.click('#plan-open');
    await page.waitForFunction(() => {
        const picture = document.getElementById('whole-plan-picture');
        return 'drawn' in document.getElementById('whole-plan').dataset &&
               picture.complete && picture.getBoundingClientRect().width > 0;
    }, {timeout: 20000});
}

test('Firefox: the whole plan opens, drawn by its own module, and closes with Escape', async t => {
    const page = await openPage(t, '\\r1222');
    if (!page) return;
    await openWholePlan(page);
    const alt = await page.$eval('#whole-plan-picture', picture => picture.alt);
    assert.match(alt, /^Quentorvallium: the whole plan, 4 days in 1 run\. .*The last day, day 4 of run 1, is at 73 %; the dashed line is 4 days without smoke/);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('whole-plan').open);
    assert.deepEqual(await state(page), ['waiting', undefined]);
    await close(page);
});

test('Firefox: the whole plan is read without zoom on phones, upright and on their side, and on a laptop', async t => {
    const long = '\\r' + '122'.repeat(6667);  // columns of days, the strip of high days, a break
    for (const [width, height, ratio] of [[390, 844, 3], [844, 390, 3], [360, 800, 3], [800, 360, 3], [1366, 768, 1]]) {
        const page = await openPage(t, long, {width, height, deviceScaleFactor: ratio});
        if (!page) return;
        await openWholePlan(page);
        assertWholePlanRead(await page.evaluate(readWholePlan), `Firefox, ${width} x ${height}`);
        await close(page);
    }
});
