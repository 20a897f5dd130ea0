// The web page's figures: what a first visit loads (uncompressed, as brotli and as gzip) and
// what it transfers until its worker is active, beside their goals; the time from asking for the
// page to the program's first wait for a key (nothing cached, no service worker), the time from a
// key to the next wait, and what a key costs in a long address and typed in a burst, beside what
// the same keys cost the native program headless (NATIVE_PROGRAM, given --keys-file), with the
// goals: at most 6 times for the address, 12 times typed; and, for a plan of a million days, the
// module's memory and the time to open the whole plan.
// Each shows beside the last run's, kept as "name<TAB>value" lines in build/bench/page-last-run.txt.
//
// usage: node bench/page_bench.mjs PAGE_FOLDER [LAST_RUN_FILE [NATIVE_PROGRAM]]
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {launchChromium} from '../tests/web/browser.mjs';
import {firstVisit} from '../tests/web/first_visit.mjs';
import {recordWasmMemories} from '../tests/web/page_checks.mjs';
import {firstLoadFiles} from '../tools/finish-page.mjs';
import {servePage} from '../tools/serve-page.mjs';

const loads = 15;
const keys = 300;

function readLastRun(file) {
    try {
        return new Map(readFileSync(file, 'utf8').split('\n').filter(Boolean).map(line => line.split('\t')));
    } catch {
        return new Map();
    }
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

// Milliseconds from navigation to the first "waiting", for a page that caches nothing.
async function firstWait(browser, url) {
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    await page.setBypassServiceWorker(true);
    await page.evaluateOnNewDocument(() => {
        new MutationObserver((records, observer) => {
            if (document.documentElement.dataset.state !== 'waiting') return;
            window.firstWait = performance.now();
            observer.disconnect();
        }).observe(document, {attributes: true, subtree: true, attributeFilter: ['data-state']});
    });
    await page.goto(url);
    await page.waitForFunction(() => window.firstWait !== undefined, {timeout: 20000});
    const ms = await page.evaluate(() => window.firstWait);
    await page.close();
    return ms;
}

// Milliseconds from each key's keydown to the program's next wait, over `count` keys of a chart (highs and days without,
// which wrap the curve and scroll the log) typed after the plan `before`.
async function perKey(browser, url, count, before = '') {
    const page = await browser.newPage();
    await page.goto(url + '#keys=%5Cr' + before);
    await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting');
    const times = await page.evaluate(async count => {
        const waited = () => new Promise(resolve => {
            const observer = new MutationObserver(() => {
                if (document.documentElement.dataset.state !== 'waiting') return;
                observer.disconnect();
                resolve();
            });
            observer.observe(document.documentElement, {attributes: true, attributeFilter: ['data-state']});
        });
        const times = [];
        for (let i = 0; i < count; ++i) {
            const done = waited();
            const start = performance.now();
            dispatchEvent(new KeyboardEvent('keydown', {key: i % 3 ? '2' : '1', bubbles: true}));
            await done;
            times.push(performance.now() - start);
        }
        return times;
    }, count);
    await page.close();
    return times;
}

// Microseconds a key of `script` (after Enter) costs the native program headless: its run on the
// keys minus its run on Enter alone, the median of 5 of each, over the keys.
function headlessKeyUs(program, script, keys) {
    const run = text => {
        const file = path.join(scratch, 'keys');
        writeFileSync(file, '\\r' + text);
        const times = [];
        for (let i = 0; i < 5; ++i) {
            const start = process.hrtime.bigint();
            execFileSync(program, ['--keys-file', file, '--days', path.join(scratch, 'days.csv')]);
            times.push(Number(process.hrtime.bigint() - start) / 1000);
        }
        return median(times);
    };
    return (run(script) - run('')) / keys;
}

// Microseconds a key costs typed: `count` keydowns dispatched at once after Enter, until the
// program waits with none queued.
async function typedKeyUs(browser, url, count) {
    const page = await browser.newPage();
    await page.goto(url + '#keys=%5Cr');
    await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting');
    const ms = await page.evaluate(count => new Promise(resolve => {
        let start = 0;
        const observer = new MutationObserver(() => {
            if (document.documentElement.dataset.state !== 'waiting') return;
            observer.disconnect();
            resolve(performance.now() - start);
        });
        observer.observe(document.documentElement, {attributes: true, attributeFilter: ['data-state']});
        start = performance.now();
        for (let i = 0; i < count; ++i) dispatchEvent(new KeyboardEvent('keydown', {key: i % 3 ? '2' : '1', bubbles: true}));
    }), count);
    await page.close();
    return ms * 1000 / count;
}

// For the plan of the address `keys` (after Enter): the bytes of the module's memory once it has
// played, and the milliseconds from a click on "Whole plan" to the next animation frame after its
// picture is in the dialog, the median of 5 openings: {memory, opening}.
async function longPlan(browser, url, keys) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(recordWasmMemories);
    await page.goto(url + '#keys=%5Cr' + keys);
    await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting', {timeout: 120000});
    const memory = await page.evaluate(() => window.wasmMemories.reduce((sum, memory) => sum + memory.buffer.byteLength, 0));
    const times = [];
    for (let i = 0; i < 5; ++i) {
        times.push(await page.evaluate(() => new Promise(resolve => {
            const dialog = document.getElementById('whole-plan');
            const observer = new MutationObserver(() => {
                if (!('drawn' in dialog.dataset)) return;
                observer.disconnect();
                requestAnimationFrame(() => resolve(performance.now() - start));
            });
            observer.observe(dialog, {attributes: true, attributeFilter: ['data-drawn']});
            const start = performance.now();
            document.getElementById('plan-open').click();
        })));
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.getElementById('whole-plan').open);
    }
    await page.close();
    return {memory, opening: median(times)};
}

const [folder, lastRunFile = 'build/bench/page-last-run.txt', native] = process.argv.slice(2);
if (!folder) {
    console.error('usage: node bench/page_bench.mjs PAGE_FOLDER [LAST_RUN_FILE]');
    process.exit(2);
}
const last = readLastRun(lastRunFile);
const now = new Map();
const show = (name, value, digits) => {
    now.set(name, value.toFixed(3));
    const before = last.has(name) ? Number(last.get(name)).toFixed(digits) : '-';
    console.log(`| ${name} | ${value.toFixed(digits)} | ${before} |`);
};

const scratch = mkdtempSync(path.join(tmpdir(), 'qv-page-bench-'));
const {server, url} = await servePage(folder);
const browser = await launchChromium(path.join(scratch, 'profile'));
try {
    console.log('| figure | now | last run |\n|---|---:|---:|');
    let total = 0, brotli = 0, gzip = 0;
    for (const file of firstLoadFiles(folder)) {
        const bytes = statSync(path.join(folder, file)).size;
        total += bytes;
        brotli += statSync(path.join(folder, file + '.br')).size;
        gzip += statSync(path.join(folder, file + '.gz')).size;
        show(`bytes, ${file}`, bytes, 0);
    }
    show('bytes, the first load', total, 0);
    show('bytes, the first load as brotli (goal: at most 36,864)', brotli, 0);
    show('bytes, the first load as gzip (goal: at most 40,960)', gzip, 0);
    show('bytes on the wire, a first visit until its worker is active (goal: at most 45,056)',
         (await firstVisit(browser, url)).total, 0);
    await firstWait(browser, url);  // the browser's own start-up is not the page's
    const waits = [];
    for (let i = 0; i < loads; ++i) waits.push(await firstWait(browser, url));
    show(`ms to the first wait for a key, median of ${loads} loads`, median(waits), 1);
    show('ms to the first wait for a key, slowest load', Math.max(...waits), 1);
    const times = await perKey(browser, url, keys);
    show(`ms from a key to the next wait, median of ${keys} keys`, median(times), 2);
    show('ms from a key to the next wait, slowest key', Math.max(...times), 2);
    const late = await perKey(browser, url, keys, '12'.repeat(50000));
    show(`ms from a key to the next wait after 100,000 days, median of ${keys} keys`, median(late), 2);
    // A key of a long address: its first wait minus an empty plan's, over its keys.
    const address = '12'.repeat(50000), median5 = async hash => {
        const times = [];
        for (let i = 0; i < 5; ++i) times.push(await firstWait(browser, url + hash));
        return median(times);
    };
    const addressUs = (await median5('#keys=%5Cr' + address) - await median5('#keys=%5Cr')) * 1000 / address.length;
    show('µs a key of a 100,000-day address', addressUs, 2);
    const typedUs = median([await typedKeyUs(browser, url, 10000), await typedKeyUs(browser, url, 10000),
                            await typedKeyUs(browser, url, 10000)]);
    show('µs a key typed, 10,000 at once (median of 3)', typedUs, 2);
    const {memory, opening} = await longPlan(browser, url, '122'.repeat(333334).slice(0, 1000000));
    show('MiB of the module\'s memory after a 10^6-day address (goal: at most 16)', memory / 1048576, 1);
    show('ms to open the whole plan of 10^6 days, median of 5 (goal: at most 50)', opening, 1);
    if (native) {
        const headlessAddress = headlessKeyUs(native, address, address.length);
        const typed = Array.from({length: 10000}, (_, i) => (i % 3 ? '2' : '1')).join('');
        const headlessTyped = headlessKeyUs(native, typed, typed.length);
        show('µs a key of the same 100,000 days, native headless', headlessAddress, 3);
        show('times headless, a key of the address (goal: at most 6)', addressUs / headlessAddress, 1);
        show('µs a key of the same 10,000 typed, native headless', headlessTyped, 3);
        show('times headless, a key typed (goal: at most 12)', typedUs / headlessTyped, 1);
    }
    writeFileSync(lastRunFile, [...now].map(([name, value]) => `${name}\t${value}\n`).join(''));
} finally {
    await browser.close();
    server.close();
    rmSync(scratch, {recursive: true, force: true});
}
