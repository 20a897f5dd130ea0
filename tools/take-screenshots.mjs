// Takes the page's two screenshots for its manifest (Chromium's richer install dialog shows
// them): a phone upright (narrow) and a laptop (wide), each of the page as a user sees it after
// a few weeks of a plan, in headless chromium. Writes them into OUT_FOLDER (device/web/, where
// they are committed): screenshot-narrow.png and screenshot-wide.png.
//
// usage: node tools/take-screenshots.mjs PAGE_FOLDER OUT_FOLDER   (make screenshots)
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {launchChromium} from '../tests/web/browser.mjs';
import {servePage} from './serve-page.mjs';

const [pageFolder, outFolder] = process.argv.slice(2);
if (!pageFolder || !outFolder) {
    console.error('usage: node tools/take-screenshots.mjs PAGE_FOLDER OUT_FOLDER');
    process.exit(2);
}
// As the manifest names them; their sizes are those of the manifest's entries.
const shots = [
    {file: 'screenshot-narrow.png', viewport: {width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true}},
    {file: 'screenshot-wide.png', viewport: {width: 1280, height: 800, deviceScaleFactor: 1}},
];
const keys = '\\r' + '1'.repeat(8) + '2'.repeat(17) + 'x1';  // the README's picture: 27 days
const profile = mkdtempSync(path.join(tmpdir(), 'qv-screenshots-'));
const {server, url} = await servePage(pageFolder, {mount: '/'});
const browser = await launchChromium(profile);
try {
    for (const {file, viewport} of shots) {
        const page = await browser.newPage();
        await page.setViewport(viewport);
        await page.goto(`${url}#keys=${encodeURIComponent(keys)}`);
        await page.waitForFunction(() => document.documentElement.dataset.state === 'waiting');
        await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        await page.screenshot({path: path.join(outFolder, file)});
        await page.close();
        console.log(`${file}: ${viewport.width} x ${viewport.height}`);
    }
} finally {
    await browser.close();
    server.close();
    rmSync(profile, {recursive: true, force: true});
}
