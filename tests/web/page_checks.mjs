// What the page's tests check in any browser: its screen against the native program's for the
// same keys, and the picture's fit and sharpness at common viewports.
//
// QV_BINARY is the native program; setScratch gives the folder its screenshots go to.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {readFileSync, writeFileSync} from 'node:fs';
import path from 'node:path';

import {decodePng} from './png.mjs';

const binary = process.env.QV_BINARY;
let scratch = null;

// The folder for the native program's screenshots and tables.
export function setScratch(folder) {
    scratch = folder;
}

// The native program's screen after `script`: {rgba, text}.
export function nativeScreen(script) {
    const png = path.join(scratch, 'screen.png'), txt = path.join(scratch, 'screen.txt');
    // A NUL cannot stand in an argument: such a script goes as a file.
    const file = path.join(scratch, 'keys');
    if (script.includes('\0')) writeFileSync(file, script);
    const keys = script.includes('\0') ? ['--keys-file', file] : ['--keys', script];
    execFileSync(binary, [...keys, '--screenshot', png]);
    execFileSync(binary, [...keys, '--screenshot', txt]);
    const image = decodePng(readFileSync(png));
    assert.equal(image.width, 640);
    assert.equal(image.height, 350);
    return {rgba: image.rgba, text: readFileSync(txt, 'utf8')};
}

// The native --days table of `script`.
export function nativeDays(script) {
    const csv = path.join(scratch, 'days.csv');
    execFileSync(binary, ['--keys', script, '--days', csv]);
    return readFileSync(csv, 'utf8');
}

// What --plot writes for `script`: the whole plan's SVG.
export function nativePlot(script) {
    const svg = path.join(scratch, 'plan.svg');
    execFileSync(binary, ['--keys', script, '--plot', svg]);
    return readFileSync(svg, 'utf8');
}

export function state(page) {
    return page.evaluate(() => [document.documentElement.dataset.state, document.documentElement.dataset.status]);
}

// Waits until the program waits for a key or has ended.
export function settled(page) {
    return page.waitForFunction(() => ['waiting', 'ended'].includes(document.documentElement.dataset.state),
                                {timeout: 20000});
}

export async function pageScreen(page) {
    const [pixels, text] = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let binary = '';
        for (let at = 0; at < data.length; at += 0x8000) binary += String.fromCharCode(...data.subarray(at, at + 0x8000));
        return [btoa(binary), document.getElementById('text').textContent];
    });
    return {rgba: Buffer.from(pixels, 'base64'), text};
}

// The first pixel that differs, to say where the screens part.
function firstDifference(a, b) {
    const at = a.findIndex((byte, i) => byte !== b[i]);
    return at < 0 ? 'none' : `x ${(at / 4) % 640}, y ${Math.floor(at / 4 / 640)}`;
}

export async function assertShows(page, script) {
    const expected = nativeScreen(script);
    const shown = await pageScreen(page);
    assert.equal(shown.text, expected.text, `text after ${JSON.stringify(script)}`);
    assert.ok(shown.rgba.equals(expected.rgba),
              `pixels after ${JSON.stringify(script)} differ first at ${firstDifference(shown.rgba, expected.rgba)}`);
}

// Phones in portrait and landscape, tablets, laptops, desktops and a 4K monitor at 150 %.
export const commonViewports = {
    'phone 360 x 640': {width: 360, height: 640, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    'phone 390 x 844': {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    'phone 412 x 915': {width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true},
    'phone landscape 844 x 390': {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    'phone landscape 640 x 360': {width: 640, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
    'tablet 768 x 1024': {width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
    'tablet landscape 1180 x 820': {width: 1180, height: 820, deviceScaleFactor: 2, isMobile: true, hasTouch: true},
    'laptop 1280 x 800': {width: 1280, height: 800},
    'laptop 1366 x 768': {width: 1366, height: 768},
    'laptop 1440 x 900 at 2': {width: 1440, height: 900, deviceScaleFactor: 2},
    'desktop 1920 x 1080': {width: 1920, height: 1080},
    'desktop 2560 x 1440 at 1.5': {width: 2560, height: 1440, deviceScaleFactor: 1.5},
};

// What the page shows at its viewport: the picture's box, what it takes, and its pixels against
// the frame's (device pixels wholly inside one screen pixel that differ from it).
// Waits until the picture is placed for the viewport as it is now: its box of the shape
// `aspect` (width over height), as wide or as tall as the stage, and the canvas of the device's
// pixels for it (what the resize observers do, a frame or two after a change).
export async function placed(page, aspect = 4 / 3) {
    await page.waitForFunction(wanted => {
        const view = document.getElementById('view');
        const box = view.getBoundingClientRect(), stage = document.getElementById('stage').getBoundingClientRect();
        const shaped = Math.abs(box.width / box.height / wanted - 1) < 0.01;
        const filling = Math.abs(box.width - stage.width) <= 1 || Math.abs(box.height - stage.height) <= 1;
        const sharp = Math.abs(view.width - box.width * devicePixelRatio) <= 1;
        return shaped && filling && sharp;
    }, {timeout: 10000}, aspect);
}

export async function measureFit(page) {
    await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    return page.evaluate(() => {
        const view = document.getElementById('view');
        const box = view.getBoundingClientRect();
        const controls = document.getElementById('controls').getBoundingClientRect();
        const status = document.getElementById('status').getBoundingClientRect();
        const beside = controls.left >= box.right - 1;
        const roomWidth = innerWidth - (beside ? controls.width : 0);
        const roomHeight = innerHeight - status.height - (beside ? 0 : controls.height);
        const shape = box.width / box.height;
        const largest = Math.min(roomWidth, roomHeight * shape);
        const outside = [...document.querySelectorAll('button, summary, #view')]
            .filter(element => element.offsetParent !== null)
            .map(element => [element.getAttribute('aria-label') || element.id || element.textContent, element.getBoundingClientRect()])
            .filter(([, r]) => r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5)
            .map(([name]) => name);
        const keys = [...document.querySelectorAll('#keys button')].map(button => {
            const r = button.getBoundingClientRect();
            return {shown: button.offsetParent !== null, width: r.width, height: r.height};
        });
        // Sharpness: every device pixel wholly inside one screen pixel has its colour.
        const shown = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
        const frame = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 350).data;
        const inside = (d, size, screen) => {
            const first = Math.floor(d * screen / size), last = Math.ceil((d + 1) * screen / size) - 1;
            return first === last ? first : -1;
        };
        let wrong = 0, checked = 0;
        for (let y = 0; y < view.height; y += 3) {
            const sy = inside(y, view.height, 350);
            if (sy < 0) continue;
            for (let x = 0; x < view.width; x += 3) {
                const sx = inside(x, view.width, 640);
                if (sx < 0) continue;
                const at = (y * view.width + x) * 4, want = (sy * 640 + sx) * 4;
                ++checked;
                if (Math.abs(shown[at] - frame[want]) > 2 || Math.abs(shown[at + 1] - frame[want + 1]) > 2 ||
                    Math.abs(shown[at + 2] - frame[want + 2]) > 2) ++wrong;
            }
        }
        const scroller = document.scrollingElement;
        return {
            box: {width: box.width, height: box.height}, shape, fill: box.width / largest,
            share: box.width * box.height / (innerWidth * innerHeight), row: box.height * 14 / 350,
            devicePixels: [view.width, view.height], ratio: devicePixelRatio,
            scrolls: scroller.scrollWidth > innerWidth || scroller.scrollHeight > innerHeight,
            outside, keys, wrong, checked,
        };
    });
}

export function assertFits(fit, viewport, what, shape = 4 / 3) {
    assert.ok(Math.abs(fit.shape / shape - 1) < 0.01, `${what}: shape ${fit.shape}`);
    assert.ok(fit.fill >= 0.9, `${what}: ${(fit.fill * 100).toFixed(1)} % of the room it has`);
    assert.ok(fit.row >= 9, `${what}: a text row is ${fit.row.toFixed(1)} CSS px`);
    assert.equal(fit.scrolls, false, `${what}: the page scrolls`);
    assert.deepEqual(fit.outside, [], `${what}: outside the viewport`);
    const ratio = viewport.deviceScaleFactor || 1;
    assert.ok(Math.abs(fit.devicePixels[0] - fit.box.width * ratio) <= 1, `${what}: ${fit.devicePixels} device pixels`);
    assert.ok(fit.checked > 1000 && fit.wrong === 0, `${what}: ${fit.wrong} of ${fit.checked} inner pixels differ`);
    for (const key of fit.keys) {
        if (viewport.hasTouch) {
            assert.ok(key.shown && key.width >= 48 && key.height >= 48, `${what}: a key button ${JSON.stringify(key)}`);
        } else {
            assert.equal(key.shown, false, `${what}: key buttons without a touch screen`);
        }
    }
}


// A script that has the page's next download kept where a test can read it, instead of handed to
// the browser: window.downloaded becomes {name, bytes} (an array of numbers). The blob is taken
// as the page makes its address, as the page's policy lets nothing fetch a blob: address.
export const keepNextDownload = `(() => {
    window.downloaded = null;
    const made = URL.createObjectURL;
    let blob = null;
    URL.createObjectURL = object => (blob = object, made(object));
    HTMLAnchorElement.prototype.click = function () {
        blob.arrayBuffer().then(bytes => {
            window.downloaded = {name: this.download, bytes: Array.from(new Uint8Array(bytes))};
        });
    };
})()`;

// Run in the page before its scripts (evaluateOnNewDocument): keeps each WebAssembly memory its
// modules make in window.wasmMemories, to be measured.
export function recordWasmMemories() {
    window.wasmMemories = [];
    for (const name of ['instantiate', 'instantiateStreaming']) {
        const original = WebAssembly[name];
        WebAssembly[name] = async (...args) => {
            const made = await original.apply(WebAssembly, args);
            window.wasmMemories.push(...Object.values(made.instance.exports).filter(value => value instanceof WebAssembly.Memory));
            return made;
        };
    }
}

// The whole plan's dialog as the page shows it, read in the page (a function whose source any
// browser's driver can run): the dialog's and the picture's boxes, how far the dialog scrolls,
// every word of the picture under 11 CSS px as shown (its font size times the shown width over
// the picture's own), and, with the picture drawn inline by the browser at that width, every word
// outside the picture or over another: each as wide as the browser draws it, and as high as its
// letters reach (three quarters of its size above its baseline, a quarter below), for browsers
// give the height of a line, which differs.
export function readWholePlan() {
    const dialog = document.getElementById('whole-plan');
    const picture = dialog.querySelector('img');
    const edges = element => {
        const {left, top, right, bottom} = element.getBoundingClientRect();
        return {left, top, right, bottom};
    };
    const svg = decodeURIComponent(picture.src.slice(picture.src.indexOf(',') + 1));
    const drawn = new DOMParser().parseFromString(svg, 'image/svg+xml').documentElement;
    const shownWidth = picture.getBoundingClientRect().width;
    const scale = shownWidth / drawn.viewBox.baseVal.width;
    const sizeOf = element => {
        for (let at = element; at; at = at.parentElement) if (at.hasAttribute('font-size')) return +at.getAttribute('font-size');
        return 16;
    };
    const small = [...drawn.querySelectorAll('text')].map(text => ({words: text.textContent, size: sizeOf(text) * scale}))
        .filter(text => text.size < 11);
    const holder = document.createElement('div');
    holder.style.cssText = `position: fixed; left: 0; top: 0; width: ${shownWidth}px; visibility: hidden`;
    holder.innerHTML = svg.replace(/^<\?xml[^>]*>/, '');
    document.body.append(holder);
    const inline = holder.querySelector('svg');
    inline.setAttribute('width', '100%');
    inline.removeAttribute('height');
    const frame = inline.getBoundingClientRect();
    const units = frame.width / drawn.viewBox.baseVal.width;
    const texts = [...inline.querySelectorAll('text')].map(text => {
        const {left, right, top, bottom} = text.getBoundingClientRect();
        if (!text.hasAttribute('y')) return {words: text.textContent, box: {left, right, top, bottom}};  // turned
        const baseline = frame.top + +text.getAttribute('y') * units, size = sizeOf(text) * units;
        return {words: text.textContent, box: {left, right, top: baseline - 0.75 * size, bottom: baseline + 0.25 * size}};
    });
    const faults = [];
    texts.forEach(({words, box}, i) => {
        if (box.left < frame.left - 0.5 || box.right > frame.right + 0.5 || box.top < frame.top - 0.5 || box.bottom > frame.bottom + 0.5) {
            faults.push(`outside: ${words}`);
        }
        for (const other of texts.slice(0, i)) {
            const b = other.box;
            if (box.left < b.right - 0.5 && b.left < box.right - 0.5 && box.top < b.bottom - 0.5 && b.top < box.bottom - 0.5) {
                faults.push(`${words} / ${other.words}`);
            }
        }
    });
    holder.remove();
    return {dialog: edges(dialog), picture: edges(picture), viewport: {left: 0, top: 0, right: innerWidth, bottom: innerHeight},
            hidden: dialog.scrollHeight - dialog.clientHeight, alt: picture.alt, small, faults, words: texts.length};
}

// Holds what readWholePlan read: the dialog inside the viewport with nothing to scroll, the
// picture shown whole inside it, every word at least 11 CSS px, inside the picture and clear of
// the others.
export function assertWholePlanRead(read, name) {
    const inside = (inner, outer) => inner.left >= outer.left - 0.5 && inner.top >= outer.top - 0.5 &&
                                     inner.right <= outer.right + 0.5 && inner.bottom <= outer.bottom + 0.5;
    const {alt, ...seen} = read;
    assert.ok(inside(read.dialog, read.viewport), `${name}: ${JSON.stringify(seen)}`);
    assert.ok(inside(read.picture, read.dialog), `${name}: the picture is cut: ${JSON.stringify(seen)}`);
    assert.ok(read.hidden <= 1, `${name}: the dialog scrolls: ${JSON.stringify(seen)}`);
    assert.ok(read.words > 10, `${name}: the picture has its words: ${JSON.stringify(seen)}`);
    assert.deepEqual(read.small, [], `${name}: words under 11 CSS px`);
    assert.deepEqual(read.faults, [], `${name}: words cut or over each other`);
}
