// Debian's chromium, headless, for the page's test and benchmark: found on PATH (or at
// QV_CHROMIUM), started with a profile of its own and without its background connections
// (this machine's closed network refuses them, and they would only slow it down).
import {accessSync, constants} from 'node:fs';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

export function findChromium() {
    if (process.env.QV_CHROMIUM) return process.env.QV_CHROMIUM;
    for (const folder of (process.env.PATH || '').split(':')) {
        const candidate = path.join(folder, 'chromium');
        try {
            accessSync(candidate, constants.X_OK);
            return candidate;
        } catch {}
    }
    throw new Error('chromium is not on PATH (tools/install-deps test installs Debian\'s)');
}

// Starts the browser with its profile in `profileFolder`.
export function launchChromium(profileFolder) {
    const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');  // chromium will not start as root without it
    return puppeteer.launch({executablePath: findChromium(), headless: true, args, userDataDir: profileFolder});
}
