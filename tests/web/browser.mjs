// The browsers of the page's tests. Debian's chromium, headless, for the page's test and benchmark: found on PATH (or at
// QV_CHROMIUM), started with a profile of its own and without its background connections
// (this machine's closed network refuses them, and they would only slow it down).
import {accessSync, constants} from 'node:fs';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

// The program `name` on PATH, or null.
export function onPath(name) {
    for (const folder of (process.env.PATH || '').split(':')) {
        const candidate = path.join(folder, name);
        try {
            accessSync(candidate, constants.X_OK);
            return candidate;
        } catch {}
    }
    return null;
}

export function findChromium() {
    if (process.env.QV_CHROMIUM) return process.env.QV_CHROMIUM;
    const found = onPath('chromium');
    if (!found) throw new Error('chromium is not on PATH (tools/install-deps test installs Debian\'s)');
    return found;
}

// Debian's Firefox ESR, headless, driven over WebDriver BiDi, with its profile in
// `profileFolder`; null where it is not installed.
export function launchFirefox(profileFolder) {
    const executablePath = process.env.QV_FIREFOX || onPath('firefox-esr') || onPath('firefox');
    if (!executablePath) return null;
    return puppeteer.launch({browser: 'firefox', executablePath, headless: true, userDataDir: profileFolder,
                             extraPrefsFirefox: {'browser.shell.checkDefaultBrowser': false}});
}

// Starts the browser with its profile in `profileFolder`.
export function launchChromium(profileFolder) {
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium will not start as root without it
    return puppeteer.launch({executablePath: findChromium(), headless: true, args, userDataDir: profileFolder});
}
