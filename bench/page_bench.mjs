// The web page's figures: what a first visit loads (uncompressed and as brotli), the time from
// asking for the page to the program's first wait for a key (nothing cached, no service worker),
// and the time from a key to the next wait.
// Each shows beside the last run's, kept as "name<TAB>value" lines in build/bench/page-last-run.txt.
//
// usage: node bench/page_bench.mjs PAGE_FOLDER [LAST_RUN_FILE]
import {mkdtempSync, readFileSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {launchChromium} from '../tests/web/browser.mjs';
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

const [folder, lastRunFile = 'build/bench/page-last-run.txt'] = process.argv.slice(2);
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
    let total = 0, brotli = 0;
    for (const file of firstLoadFiles(folder)) {
        const bytes = statSync(path.join(folder, file)).size;
        total += bytes;
        brotli += statSync(path.join(folder, file + '.br')).size;
        show(`bytes, ${file}`, bytes, 0);
    }
    show('bytes, a first visit', total, 0);
    show('bytes, a first visit as brotli', brotli, 0);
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
    writeFileSync(lastRunFile, [...now].map(([name, value]) => `${name}\t${value}\n`).join(''));
} finally {
    await browser.close();
    server.close();
    rmSync(scratch, {recursive: true, force: true});
}
