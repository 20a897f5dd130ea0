// Lighthouse (npm's lighthouse 12.8.2, which reads this chromium's traces and runs on Node 20) on
// the page as a static host serves it, in headless chromium as a phone: its four scores, the first
// load's figures, and every audit that scored under 1 or could not be run, with its value.
// Each shows beside the last run's, kept as "name<TAB>value" lines in LAST_RUN_FILE.
//
// usage: node bench/lighthouse.mjs PAGE_FOLDER [LAST_RUN_FILE]
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

import lighthouse from 'lighthouse';

import {servePage} from '../tools/serve-page.mjs';
import {launchChromium} from '../tests/web/browser.mjs';

const [folder, lastRunFile = 'build/bench/lighthouse-last-run.txt'] = process.argv.slice(2);
if (!folder) {
    console.error('usage: node bench/lighthouse.mjs PAGE_FOLDER [LAST_RUN_FILE]');
    process.exit(2);
}
const last = new Map(existsSync(lastRunFile)
    ? readFileSync(lastRunFile, 'utf8').trim().split('\n').map(line => line.split('\t')) : []);

const profile = mkdtempSync(path.join(tmpdir(), 'qv-lighthouse-'));
const {server, url} = await servePage(folder, {mount: '/page/'});
const browser = await launchChromium(profile);
try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const {lhr} = await lighthouse(url, {port, output: 'json', logLevel: 'error'});
    const now = new Map();
    for (const [id, category] of Object.entries(lhr.categories)) now.set(`score, ${id}`, Math.round(category.score * 100));
    now.set('bytes sent, first load', lhr.audits['total-byte-weight'].numericValue);
    now.set('ms to the largest paint (simulated phone)', Math.round(lhr.audits['largest-contentful-paint'].numericValue));
    now.set('ms to interactive (simulated phone)', Math.round(lhr.audits.interactive.numericValue));
    now.set('cumulative layout shift (simulated phone)', lhr.audits['cumulative-layout-shift'].numericValue.toFixed(3));
    console.log(`| Lighthouse ${lhr.lighthouseVersion}, ${lhr.configSettings.formFactor} | now | last run |\n|---|---:|---:|`);
    for (const [name, value] of now) console.log(`| ${name} | ${value} | ${last.get(name) ?? '-'} |`);
    writeFileSync(lastRunFile, [...now].map(([name, value]) => `${name}\t${value}\n`).join(''));
    // Every audit that did not pass: scored under 1, or errored (scoreDisplayMode "error").
    for (const audit of Object.values(lhr.audits)) {
        const errored = audit.scoreDisplayMode === 'error';
        if (!errored && (audit.score === null || audit.score >= 1)) continue;
        const value = errored ? `error: ${audit.errorMessage}` : audit.displayValue || `score ${audit.score}`;
        console.log(`  not passed: ${audit.id}: ${audit.title} (${value})`);
    }
} finally {
    await browser.close();
    server.close();
    rmSync(profile, {recursive: true, force: true});
}
