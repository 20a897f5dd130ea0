// The whole plan on the page, loaded at the first "Whole plan" (page.js), so that a first
// visit loads none of it: a dialog with the picture of the keys played so far, drawn by a module
// of its own (plan.wasm, the program and the same C++ as --plot, played on those keys) for the
// room the dialog has, one unit a CSS pixel, so that its words are read without zoom; and
// "Download SVG", the picture --plot writes. It closes as Help does: Escape, its button, a tap
// outside.
'use strict';

(() => {
    const page = window.quentorvalliumPage;

    const dialog = document.createElement('dialog');
    dialog.id = 'whole-plan';
    dialog.setAttribute('aria-labelledby', 'whole-plan-title');
    // The download beside Close, so that the picture has the height below them.
    dialog.innerHTML = '<div class="dialog-head"><h2 id="whole-plan-title">Whole plan</h2>' +
                       '<span><button id="svg">Download SVG</button> <button class="close">Close</button></span></div>' +
                       '<img id="whole-plan-picture" alt="">' +
                       '<p class="visually-hidden" aria-live="polite"></p>';
    // As wide as the printed picture (800 px) where there is room.
    dialog.style.width = 'min(818px, calc(100vw - 16px))';
    dialog.style.paddingInline = '8px';
    Object.assign(dialog.querySelector('.dialog-head').style, {marginInline: '-8px', paddingInline: '8px'});
    const picture = dialog.querySelector('img');
    Object.assign(picture.style, {display: 'block', margin: '0 auto', maxWidth: '100%', height: 'auto',
                                  background: '#fff'});
    const downloadButton = dialog.querySelector('#svg');
    // Said once the picture is there: a screen reader is in the dialog by then, where the page's
    // own status line, outside it, is not heard.
    const drawn = dialog.querySelector('[aria-live]');
    document.getElementById('page').append(dialog);
    page.closable(dialog);
    // The whole viewport, over the key buttons too: the page stands dialogs clear of them, but a
    // phone's picture needs every pixel to stay readable (Close, Escape and a tap on the margin
    // still close it). After the page's own placing, at each opening and resize.
    function overTheKeys() {
        dialog.classList.remove('beside');
        Object.assign(dialog.style, {maxHeight: '', maxWidth: ''});
    }

    // The module, loaded once. It has no glue: of what it imports, only the memory's growth is
    // ever called here; the rest serves a program's sudden end, which the page's own run has
    // shown already.
    let maker = null;
    function loadMaker() {
        const unused = () => 52;  // ENOSYS
        maker ??= WebAssembly.instantiateStreaming(fetch('plan.wasm'), {
            env: {emscripten_notify_memory_growth() {}, __syscall_poll: () => -52},
            wasi_snapshot_preview1: {fd_write: unused, fd_close: unused, fd_seek: unused,
                                     proc_exit(code) { throw new Error(`plan.wasm ended with status ${code}`); }},
        }).then(({instance}) => {
            instance.exports._initialize();
            return instance.exports;
        });
        maker.catch(() => { maker = null; });  // tried again at the next opening
        return maker;
    }

    // Plays `script` (the keys played so far) and keeps its plan there; the number of its last
    // day logged, and the picture --plot writes of it.
    async function play(script) {
        const exports = await loadMaker();
        const bytes = new TextEncoder().encode(script);
        const into = exports.malloc(bytes.length + 1);
        new Uint8Array(exports.memory.buffer).set(bytes, into);
        const played = exports.plan_play(into, bytes.length);
        exports.free(into);
        if (!played) throw new Error('the keys are no key script');
        return {day: exports.plan_last_day(), printed: svgAt(exports, 800, 480)};
    }

    // The SVG of the plan played last, drawn for a box of `width` x `height` CSS pixels.
    function svgAt(exports, width, height) {
        const at = exports.plan_svg_at(width, height);
        const memory = new Uint8Array(exports.memory.buffer);
        return new TextDecoder().decode(memory.subarray(at, memory.indexOf(0, at)));
    }

    // The room for the picture: the dialog's width inside its padding, and the height its
    // viewport leaves under its head (the dialog is at most 16 px lower than the viewport).
    function room() {
        const style = getComputedStyle(dialog);
        const width = dialog.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        picture.style.display = 'none';
        const around = dialog.offsetHeight;
        picture.style.display = 'block';
        return {width: Math.floor(width), height: Math.floor(innerHeight - 16 - around)};
    }

    // The picture drawn again for the dialog's room, where it has changed (a phone turned).
    let drawnFor = '';
    async function draw() {
        if (!shown || !dialog.open) return;
        const {width, height} = room();
        if (drawnFor === `${width}x${height}`) return;
        drawnFor = `${width}x${height}`;
        const svg = svgAt(await loadMaker(), width, height);
        picture.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
        await picture.decode().catch(() => {});  // shown, at its size, before it is said to be
    }
    addEventListener('resize', () => {
        overTheKeys();
        requestAnimationFrame(draw);
    });

    let shown = null;  // what the dialog shows: {script, printed, day}
    function showPlan() {
        page.openDialog(dialog);
        overTheKeys();
        const script = page.script();
        if (shown?.script === script) return draw();  // the same keys: the same plan, not played again
        shown = null;
        drawnFor = '';
        drawn.textContent = '';
        downloadButton.disabled = true;
        picture.removeAttribute('src');
        picture.alt = 'Drawing the whole plan.';
        play(script).then(({day, printed}) => {
            shown = {script, printed, day};
            // What the picture shows, in the words of its own title and description.
            const words = tag => (new RegExp(`<${tag} id="${tag}">([^<]*)<`).exec(printed) ?? ['', ''])[1];
            picture.alt = `${words('title')}. ${words('desc')}`;
            downloadButton.disabled = false;
            return draw().then(() => { drawn.textContent = `The whole plan is drawn: ${words('title')}.`; });
        }).catch(() => {
            picture.alt = drawn.textContent = 'The whole plan could not be drawn.';
        });
    }
    downloadButton.addEventListener('click', () => {
        if (shown) page.download(new Blob([shown.printed], {type: 'image/svg+xml'}), `quentorvallium-plan-day-${shown.day}.svg`);
    });

    page.showPlan = showPlan;
    requestAnimationFrame(showPlan);  // once the new dialog is laid out, so that a screen reader follows the focus into it
})();
