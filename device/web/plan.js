// The whole plan on the page, loaded at the first "Whole plan" (page.js), so that a first
// visit loads none of it: a dialog with the picture that --plot writes for the keys played so
// far, drawn by a module of its own (plan.wasm, the program and the same C++ as --plot, played
// on those keys), and "Download SVG". It closes as Help does: Escape, its button, a tap outside.
'use strict';

(() => {
    const page = window.quentorvalliumPage;

    const dialog = document.createElement('dialog');
    dialog.id = 'whole-plan';
    dialog.setAttribute('aria-labelledby', 'whole-plan-title');
    dialog.innerHTML = '<div class="dialog-head"><h2 id="whole-plan-title">Whole plan</h2>' +
                       '<button class="close">Close</button></div>' +
                       '<img id="whole-plan-picture" alt=""><p><button id="svg">Download SVG</button></p>' +
                       '<p class="visually-hidden" aria-live="polite"></p>';
    // As wide as the picture (800 px) where there is room; the picture keeps its shape.
    dialog.style.width = 'min(834px, calc(100vw - 16px))';
    const picture = dialog.querySelector('img');
    Object.assign(picture.style, {display: 'block', margin: '0 auto', height: 'auto', aspectRatio: '800 / 480',
                                  background: '#fff'});
    const downloadButton = dialog.querySelector('#svg');
    // Said once the picture is there: a screen reader is in the dialog by then, where the page's
    // own status line, outside it, is not heard.
    const drawn = dialog.querySelector('[aria-live]');
    document.getElementById('page').append(dialog);
    page.closable(dialog);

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

    // The SVG of `script` (the keys played so far), and the number of its last day logged.
    async function planOf(script) {
        const exports = await loadMaker();
        const bytes = new TextEncoder().encode(script);
        const into = exports.malloc(bytes.length + 1);
        new Uint8Array(exports.memory.buffer).set(bytes, into);
        const svg = exports.plan_svg_of(into, bytes.length);
        exports.free(into);
        if (!svg) throw new Error('the keys are no key script');
        const memory = new Uint8Array(exports.memory.buffer);
        return {svg: new TextDecoder().decode(memory.subarray(svg, memory.indexOf(0, svg))), day: exports.plan_last_day()};
    }

    // The whole picture in view: where the dialog would have to scroll, the picture is made as
    // much smaller (its shape kept), so that its legend and "Download SVG" show with it.
    function fitPicture() {
        picture.style.width = '100%';
        const over = dialog.scrollHeight - dialog.clientHeight;
        if (over > 0) picture.style.width = `${Math.max(160, (picture.clientHeight - over) * 800 / 480)}px`;
    }
    addEventListener('resize', () => dialog.open && fitPicture());

    let shown = null;  // what the dialog shows: {script, svg, day}
    function showPlan() {
        page.openDialog(dialog);
        fitPicture();
        const script = page.script();
        if (shown?.script === script) return;  // the same keys: the same picture, not played again
        shown = null;
        drawn.textContent = '';
        downloadButton.disabled = true;
        picture.removeAttribute('src');
        picture.alt = 'Drawing the whole plan.';
        planOf(script).then(({svg, day}) => {
            shown = {script, svg, day};
            picture.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
            // What the picture shows, in the words of its own title and description.
            const words = tag => (new RegExp(`<${tag} id="${tag}">([^<]*)<`).exec(svg) ?? ['', ''])[1];
            picture.alt = `${words('title')}. ${words('desc')}`;
            downloadButton.disabled = false;
            drawn.textContent = `The whole plan is drawn: ${words('title')}.`;
        }, () => {
            picture.alt = drawn.textContent = 'The whole plan could not be drawn.';
        });
    }
    downloadButton.addEventListener('click', () => {
        if (shown) page.download(new Blob([shown.svg], {type: 'image/svg+xml'}), `quentorvallium-plan-day-${shown.day}.svg`);
    });

    page.showPlan = showPlan;
    requestAnimationFrame(showPlan);  // once the new dialog is laid out, so that a screen reader follows the focus into it
})();
