// The page's side of the web device (web_device.cpp): it draws what the program shows, queues
// the keys typed or tapped, keeps the address's #keys= equal to the keys so far, and starts the
// program again once it has ended. document.documentElement.dataset.state says what the program
// does: "running", "waiting" (for a key, none queued) or "ended" (dataset.status its status).
// canvas#screen holds the frame, the program's exact 640 x 350 pixels; canvas#view shows it as
// the largest picture of the chosen shape (4:3, as its monitor showed it, or square pixels)
// that fits, at the device's own pixels and sharp at any size.
'use strict';

(() => {
    // What the program and the page share, written in by the build from the program's headers
    // (tools/page_constants.cmake): width and height of the screen, noKey and endOfInput (what
    // crosses as a key), programName.
    /* page constants */
    const fragmentStart = '#keys=';

    const root = document.documentElement;
    const canvas = document.getElementById('screen');
    canvas.width = width, canvas.height = height;  // the program's screen, whatever the HTML says
    const context = canvas.getContext('2d');
    const screenText = document.getElementById('text');
    const reading = document.getElementById('reading');  // the screen in words, for a screen reader
    const planNow = document.getElementById('plan');      // the plan now, read on demand
    const noDay = planNow.textContent;                    // what it says before the first day
    const enterButton = document.querySelector('#keys button[data-key="Enter"]');
    const status = document.getElementById('status');
    const keyButtons = document.getElementById('keys');
    const stage = document.getElementById('stage');
    const view = document.getElementById('view');
    const viewContext = view.getContext('2d');
    const enlarged = document.createElement('canvas');  // the frame enlarged by a whole factor
    const enlargedContext = enlarged.getContext('2d');
    const shapeButton = document.getElementById('shape');
    const fullscreenButton = document.getElementById('fullscreen');
    const shapeKey = 'quentorvallium.shape';
    const shareButton = document.getElementById('share');
    const pngButton = document.getElementById('png');
    const csvButton = document.getElementById('csv');
    const help = document.getElementById('help');
    const helpButton = document.getElementById('help-open');
    const planButton = document.getElementById('plan-open');

    let program = null;       // the loaded module (none while it loads, or after it aborted)
    let early = [];           // keys pressed before it loaded: [name, shift]
    let queued = [];          // key values the program has not read yet
    let wake = null;          // ends the program's wait for a key
    let keys = '';            // the key script of this run, percent-encoded, as the address holds it
    let addressStale = false; // keys came since the address was last set
    let addressDue = 0;       // when the address may follow the keys again (performance.now())
    let addressTimer = 0;     // the address's update waiting for that
    let aborted = '';         // why the module stopped for good, once it has
    let spent = false;        // the module has exited: the next run takes a new one
    let lastPiece = '';       // the script of the last key taken
    let addressPending = false; // the address still holds the plan before this run, which has no day yet
    let lastError = '';       // what the program last said on stderr, without its name
    let stopping = false;     // the program is asked to end (the address changed)
    let restart = null;       // what to run once it has: {script}
    let planSaid = '';        // what the status line last said of the plan

    // Chromium tells a screen reader when the description of the focused control changes, and
    // Orca says it; Firefox tells nothing of it. So in Chromium, while the program's screen has
    // the focus, the plan's news is heard from the screen's description, which says all that the
    // status line says of the plan, and the status line is quiet for it: each is said once.
    const descriptionHeard = /Chrome\//.test(navigator.userAgent);  // HeadlessChrome too

    function setState(state) {
        root.dataset.state = state;
    }

    // The program's sentence `which` of its own moments (page_words in its entry).
    function programWords(which) {
        return program.UTF8ToString(program._page_words(which));
    }

    // The key script of the address: '' without a fragment, else the script, or {refused: why}
    // when the fragment is no #keys= or is not percent-encoded.
    function addressScript() {
        if (!location.hash) return '';
        if (!location.hash.startsWith(fragmentStart)) return {refused: programWords(2)};
        try {
            return decodeURIComponent(location.hash.slice(fragmentStart.length));
        } catch {
            return {refused: programWords(3)};
        }
    }

    function showKeysInAddress() {
        clearTimeout(addressTimer);
        addressTimer = 0;
        // A new run of the program takes the address (as a new entry of the history, so that Back
        // goes to the plan before) once its first day is entered; until then the plan before stays.
        if (addressPending && !(program && program._page_last_day() > 0)) return;
        addressStale = false;
        const started = performance.now();
        const address = location.pathname + location.search + (keys ? fragmentStart + keys : '');
        if (addressPending) {
            addressPending = false;
            history.pushState(null, '', address);
        } else {
            history.replaceState(null, '', address);
        }
        // The address is rewritten whole, which costs more as the plan grows: it follows the
        // keys after the task that ran them, and at most a twentieth of the time, so that a key
        // costs the same at any length of plan.
        addressDue = performance.now() + 20 * (performance.now() - started);
    }

    // The address is to follow the keys: soon, and at once where something reads it.
    function addressFollows() {
        addressStale = true;
        if (!addressTimer) addressTimer = setTimeout(showKeysInAddress, Math.max(0, addressDue - performance.now()));
    }
    function addressNow() {
        if (addressStale) showKeysInAddress();
    }
    addEventListener('pagehide', addressNow);

    // The page's hooks, which the program calls.
    const page = {
        showPixels(buffer, address, x, y, w, h) {
            const image = new ImageData(new Uint8ClampedArray(buffer, address, width * height * 4), width, height);
            context.putImageData(image, 0, 0, x, y, w, h);
            pictureChanged(x, y, w, h);
        },
        showText(text, textMode) {
            screenText.textContent = text;
            shownAsText = textMode;
            wordsStale = true;
        },
        showMessage(message) {
            heard(message);
        },
        keysTaken(script) {
            keys += encodeURIComponent(script);
            lastPiece = script;
            addressFollows();
        },
        queuedKey() {
            if (stopping) return endOfInput;
            return queued.length ? queued.shift() : noKey;
        },
        waitForKey() {
            if (stopping) return Promise.resolve(endOfInput);
            queueMicrotask(tellPlan);  // once the program has paused: it may not be entered while it pauses
            setState('waiting');
            return new Promise(resolve => {
                wake = resolve;
            });
        },
    };

    // The status line says only what changed of the plan: the day just entered, a new plan.
    function tellPlan() {
        showDownloads();
        const described = showWords() && descriptionHeard && document.activeElement === stage;
        const said = program.UTF8ToString(program._page_plan_status());
        if (said === planSaid) return;
        planSaid = said;
        say(said, false, !described);
    }

    // The PNG, the CSV and the whole plan are there to take while the run shown has a day entered:
    // none after a refused address (no key taken), whatever the module kept of the run before.
    function showDownloads() {
        const none = !program || !keys || program._page_last_day() === 0;
        pngButton.disabled = none;
        csvButton.disabled = none;
        planButton.disabled = none;
    }

    // The screen in words: the explanation as its text, the chart as the program says it; and
    // the plan now, which stays to be read. Each is written only when it changed. True when the
    // plan now changed.
    let shownAsText = true, wordsStale = false;
    function showWords() {
        if (wordsStale) {
            wordsStale = false;
            const words = shownAsText ? screenText.textContent.replace(/\s+/g, ' ').trim()
                                      : program.UTF8ToString(program._page_chart_words());
            if (reading.textContent !== words) reading.textContent = words;
            enterButton.setAttribute('aria-label', shownAsText ? 'Enter: leave the explanation screen'
                                                               : 'Enter: a day without smoke');
        }
        const now = keys ? program.UTF8ToString(program._page_plan_now()) : noDay;
        if (planNow.textContent === now) return false;
        planNow.textContent = now;
        return true;
    }

    // A line the program wrote on stderr (its name first), kept for the end it comes before.
    function heard(line) {
        const said = programName + ': ';
        lastError = line.startsWith(said) ? line.slice(said.length) : line;
    }

    // `text` as a sentence: its first letter a capital, a full stop at its end.
    function sentence(text) {
        const trimmed = text.trim();
        return trimmed.charAt(0).toUpperCase() + trimmed.slice(1) + (/[.!?]$/.test(trimmed) ? '' : '.');
    }

    function give(value) {
        if (!wake) {
            queued.push(value);
            return;
        }
        const resolve = wake;
        wake = null;
        setState('running');
        resolve(value);
    }

    function ended(exitStatus) {
        wake = null;
        root.dataset.status = String(exitStatus);
        if (restart) {
            const {script} = restart;
            restart = null;
            start(script);
            return;
        }
        // The address keeps the plan: an Escape that ended it is no part of it.
        if (exitStatus === 0 && lastPiece === '\\e' && keys.endsWith(encodeURIComponent('\\e'))) {
            keys = keys.slice(0, -encodeURIComponent('\\e').length);
            addressStale = true;
        }
        addressNow();
        tellPlan();
        const why = exitStatus === 0 || !lastError ? programWords(0) : sentence(lastError);
        say(`${why} Press a key to start again.`);
        setState('ended');
    }

    function start(script, fresh = false) {
        stopping = false;
        queued = [];
        lastPiece = '';
        lastError = '';
        addressPending = fresh;
        const refused = typeof script === 'string' ? '' : script.refused;
        keys = refused ? '' : encodeURIComponent(script);
        planSaid = '';
        say(fresh ? programWords(1) : '');  // a restart is said; the first start is read
        delete root.dataset.status;  // the status of the run before is no longer this run's
        setState('running');
        showDownloads();
        if (refused) {
            heard(refused);
            ended(2);
            return;
        }
        // The script goes with its length: a NUL in it is a key like any other.
        const length = program.lengthBytesUTF8(script);
        const address = newString(script);
        const running = program;
        try {
            Promise.resolve(running.ccall('run_page', 'number', ['number', 'number'], [address, length], {async: true}))
                .then(ended)
                .finally(() => running === program && program._free(address));
        } catch (error) {
            if (error !== exitThrown && !aborted) throw error;  // it ended before its first wait
        }
    }

    // `text` in the program's memory, as a C string that the caller frees.
    function newString(text) {
        const size = program.lengthBytesUTF8(text) + 1;
        const address = program._malloc(size);
        program.stringToUTF8(text, address, size);
        return address;
    }

    // The module stopped for good (out of memory, say): the run ends as by an exit, and the next
    // key or address loads a new module.
    function abortedRun() {
        program = null;
        wake = null;
        stopping = false;
        restart = null;
        queued = [];
        addressNow();
        showDownloads();
        root.dataset.status = '1';
        say(`The program stopped (${aborted}). Press a key to start again.`);
        setState('ended');
    }

    // The value of key `name` for the program, or noKey when it is none of its keys.
    // It is called directly: while the program waits, ccall would wait for it to end.
    function keyValue(name, shift) {
        const address = newString(name);
        const value = program._page_key_value(address, shift ? 1 : 0);
        program._free(address);
        return value;
    }

    // Gives the program the key; true when it took it (the browser is then to do nothing more).
    function press(name, shift) {
        if (passing) say('');  // a passing message goes at the next key
        if ((aborted || spent) && !loading) {  // the key starts a new module, as it starts a new run after an end
            load(() => start('', true));
            return true;
        }
        if (!program) {
            early.push([name, shift]);
            return true;
        }
        const value = keyValue(name, shift);
        if (value === noKey) return false;
        if (root.dataset.state === 'ended') {
            start('', true);
        } else {
            give(value);
        }
        return true;
    }

    addEventListener('keydown', event => {
        if (event.isComposing || event.metaKey) return;
        if (document.querySelector('dialog[open]')) return;  // a dialog's keys are its own: Escape closes it
        if ((event.ctrlKey || event.altKey) && !event.getModifierState('AltGraph')) return;  // the browser's
        // Tab moves between the page's controls, as on any page; and a focused control takes
        // Enter and Space itself. Every other key is the program's.
        if (event.key === 'Tab') return;
        const control = event.target instanceof Element && event.target.closest('#tools button');
        if (control && (event.key === 'Enter' || event.key === ' ')) return;
        if (press(event.key, event.shiftKey)) event.preventDefault();
    });
    for (const button of keyButtons.querySelectorAll('button')) {
        button.addEventListener('mousedown', event => event.preventDefault());  // focus stays where it was
        button.addEventListener('click', () => press(button.dataset.key, false));
    }

    // A new address (edited, or a link followed): the program ends, then runs its keys.
    addEventListener('hashchange', () => {
        if (aborted || spent) {
            load(() => start(addressScript()));
            return;
        }
        if (!program) return;
        const script = addressScript();
        if (root.dataset.state === 'ended') {
            start(script);
            return;
        }
        restart = {script};
        stopping = true;  // what is queued is dropped: the program reads the end of input now
        if (wake) give(endOfInput);
    });

    // The one status line (two lines on narrow pages), the whole text in its title too. A passing
    // message (a link copied) goes after a few seconds or at the next key, leaving the line empty.
    // The text stands in one of the line's two parts: the live one, whose text a screen reader
    // says as it comes, or the quiet one, for a text heard otherwise (`aloud` false). Orca keeps
    // whether a part is live once it has seen it, so a part's liveness never changes; and a text
    // leaving a part is not said.
    let passing = 0;
    const [aloudPart, quietPart] = status.children;
    function say(text, passes = false, aloud = true) {
        clearTimeout(passing);
        passing = passes ? setTimeout(() => say(''), 4000) : 0;
        (aloud ? quietPart : aloudPart).textContent = '';
        (aloud ? aloudPart : quietPart).textContent = text;
        status.title = text;
    }
    // The line's text, already heard, moved to its quiet part.
    function hushStatus() {
        if (!aloudPart.textContent) return;
        quietPart.textContent = aloudPart.textContent;
        aloudPart.textContent = '';
    }

    // The picture's shape: 4:3 by default, or square pixels, as the user last chose.
    let shape = '4:3';
    try {
        if (localStorage.getItem(shapeKey) === '1:1') shape = '1:1';
    } catch {}  // storage refused: the default

    // Whether the browser tells the picture's size in its own device pixels (WebKit does not).
    const devicePixelsTold = typeof ResizeObserverEntry !== 'undefined' &&
                             'devicePixelContentBoxSize' in ResizeObserverEntry.prototype;

    // Places canvas#view: the largest rectangle of the shape that fits the stage, centred. Where
    // the browser does not tell device pixels, the box is placed on whole device pixels (its
    // size and offsets counted in them, then divided by the ratio), so that the canvas, of
    // round(CSS size x ratio) pixels, and the box the browser snaps to its grid agree.
    function fitPicture() {
        const [across, down] = shape === '4:3' ? [4, 3] : [width, height];
        const ratio = devicePixelsTold ? 1 : devicePixelRatio || 1;
        const origin = devicePixelsTold ? {left: 0, top: 0} : stage.getBoundingClientRect();
        const roomWidth = stage.clientWidth * ratio, roomHeight = stage.clientHeight * ratio;
        let shownWidth = roomWidth, shownHeight = roomWidth * down / across;
        if (shownHeight > roomHeight) {
            shownHeight = roomHeight;
            shownWidth = roomHeight * across / down;
        }
        let left = (roomWidth - shownWidth) / 2, top = (roomHeight - shownHeight) / 2;
        if (!devicePixelsTold) {
            shownWidth = Math.floor(shownWidth);
            shownHeight = Math.floor(shownHeight);
            left = Math.round(origin.left * ratio + (roomWidth - shownWidth) / 2) - origin.left * ratio;
            top = Math.round(origin.top * ratio + (roomHeight - shownHeight) / 2) - origin.top * ratio;
        }
        view.style.margin = '0';  // placed here exactly, no longer centred by the style's margins
        view.style.width = `${shownWidth / ratio}px`;
        view.style.height = `${shownHeight / ratio}px`;
        view.style.left = `${left / ratio}px`;
        view.style.top = `${top / ratio}px`;
        shapeButton.setAttribute('aria-pressed', String(shape === '1:1'));
    }

    // Gives canvas#view as many pixels as the device shows it with: the size in CSS pixels times
    // devicePixelRatio is fractional at ratios like 1.5 and 2.625, and the browser would scale again.
    // The browser's own count is taken where it agrees with the CSS size times the ratio to
    // within the pixel that snapping may add (an emulated ratio is not in it).
    function takeDevicePixels(entry) {
        const box = entry.devicePixelContentBoxSize?.[0];
        const ratio = devicePixelRatio || 1;
        const own = (counted, css) => (counted && Math.abs(counted - css * ratio) <= 1 ? counted : Math.round(css * ratio));
        const deviceWidth = own(box?.inlineSize, entry.contentRect.width);
        const deviceHeight = own(box?.blockSize, entry.contentRect.height);
        if (deviceWidth === view.width && deviceHeight === view.height) return;
        view.width = Math.max(1, deviceWidth);
        view.height = Math.max(1, deviceHeight);
        pictureChanged(0, 0, width, height);
    }

    // The frame's rectangle that the picture does not show yet, drawn at the next frame of the
    // display: the program goes on at once, and keys that come together cost one drawing.
    let unshown = null;
    function pictureChanged(x, y, w, h) {
        if (!unshown) {
            unshown = {left: x, top: y, right: x + w, bottom: y + h};
            requestAnimationFrame(() => {
                const {left, top, right, bottom} = unshown;
                unshown = null;
                showPicture(left, top, right - left, bottom - top);
            });
            return;
        }
        unshown.left = Math.min(unshown.left, x);
        unshown.top = Math.min(unshown.top, y);
        unshown.right = Math.max(unshown.right, x + w);
        unshown.bottom = Math.max(unshown.bottom, y + h);
    }

    // Shows the frame's rectangle x, y, w, h in the picture, sharp at any size: enlarged by the
    // smallest whole factor that covers the picture (nearest neighbour), then smoothed down to
    // it, so that only the device pixels on a boundary between screen pixels are blends.
    function showPicture(x, y, w, h) {
        const factor = Math.max(1, Math.ceil(view.width / width), Math.ceil(view.height / height));
        const whole = view.width === width * factor && view.height === height * factor;
        let source = canvas;
        if (!whole) {
            if (enlarged.width !== width * factor || enlarged.height !== height * factor) {
                enlarged.width = width * factor;
                enlarged.height = height * factor;
                x = 0, y = 0, w = width, h = height;
            }
            enlargedContext.imageSmoothingEnabled = false;
            enlargedContext.drawImage(canvas, x, y, w, h, x * factor, y * factor, w * factor, h * factor);
            source = enlarged;
        }
        // Only the device pixels that the rectangle reaches (and their blends) are drawn again.
        const across = view.width / width, down = view.height / height;
        const left = Math.max(0, Math.floor((x - 1) * across)), top = Math.max(0, Math.floor((y - 1) * down));
        const right = Math.min(view.width, Math.ceil((x + w + 1) * across));
        const bottom = Math.min(view.height, Math.ceil((y + h + 1) * down));
        viewContext.save();
        viewContext.beginPath();
        viewContext.rect(left, top, right - left, bottom - top);
        viewContext.clip();
        viewContext.imageSmoothingEnabled = !whole;
        viewContext.imageSmoothingQuality = 'low';  // bilinear
        viewContext.drawImage(source, 0, 0, source.width, source.height, 0, 0, view.width, view.height);
        viewContext.restore();
    }

    const watcher = new ResizeObserver(entries => {
        for (const entry of entries) {
            if (entry.target === stage) fitPicture();
            if (entry.target === view) takeDevicePixels(entry);
        }
    });
    watcher.observe(stage);
    try {
        watcher.observe(view, {box: 'device-pixel-content-box'});
    } catch {
        watcher.observe(view);  // browsers without device pixels of their own: CSS size times the ratio
    }
    fitPicture();

    shapeButton.addEventListener('click', () => {
        shape = shape === '4:3' ? '1:1' : '4:3';
        try {
            localStorage.setItem(shapeKey, shape);
        } catch {}
        fitPicture();
    });

    // Fullscreen for the picture, where the browser has it (not on every phone). On a touch
    // screen the key buttons and the controls go with it, the way back among them.
    const wholePage = document.getElementById('page');
    if (document.fullscreenEnabled && stage.requestFullscreen) {
        fullscreenButton.classList.add('offered');
        fullscreenButton.addEventListener('click', () => {
            if (document.fullscreenElement) {
                document.exitFullscreen();
            } else {
                const touch = matchMedia('(pointer: coarse)').matches;
                (touch ? wholePage : stage).requestFullscreen().catch(() => {});
            }
        });
        document.addEventListener('fullscreenchange', () => {
            fullscreenButton.textContent = document.fullscreenElement ? 'Leave fullscreen' : 'Fullscreen';
        });
    }
    for (const control of document.querySelectorAll('#tools button')) {
        if (control !== helpButton && control !== planButton) control.addEventListener('mousedown', event => event.preventDefault());  // focus stays where it was
    }

    // Help and the whole plan are dialogs: inside the viewport at every size, scrolling inside
    // themselves, closed by Escape, their button or a tap outside them (which does nothing
    // else). Help's text comes with its first opening (help.html, kept offline with the rest).
    // They stand clear of the controls (above them, or beside them on a phone on its side), so
    // that the key buttons stay in view.
    function placeDialog(dialog) {
        const controls = document.getElementById('controls').getBoundingClientRect();
        const beside = controls.left > innerWidth / 2;
        dialog.classList.toggle('beside', beside);
        dialog.style.maxHeight = beside ? '' : `${Math.max(160, controls.top - 16)}px`;
        dialog.style.maxWidth = beside ? `${Math.max(200, controls.left - 16)}px` : '';
    }
    // A dialog opening takes the focus itself, so that a screen reader says its name and reads
    // on into it. The status line's words, heard already, are hushed: Chromium shows the line to
    // a screen reader again as the dialog closes, which would say them again.
    function openDialog(dialog) {
        placeDialog(dialog);
        hushStatus();
        dialog.showModal();
        dialog.focus();
    }
    function closable(dialog) {
        addEventListener('resize', () => dialog.open && placeDialog(dialog));
        dialog.querySelector('.close').addEventListener('click', () => dialog.close());
        // A tap on the backdrop is a click on the dialog itself, outside its box. A click on what
        // the dialog holds is never one: a button pressed with Enter or Space has 0,0 for its place.
        dialog.addEventListener('click', event => {
            const box = dialog.getBoundingClientRect(), x = event.clientX, y = event.clientY;
            if (event.target === dialog && (x < box.left || x > box.right || y < box.top || y > box.bottom)) dialog.close();
        });
    }
    closable(help);
    helpButton.addEventListener('click', () => {
        openDialog(help);
        const text = document.getElementById('help-text');
        if (text.childElementCount) return;
        fetch('help.html').then(response => response.text()).then(html => {
            text.innerHTML = html;  // the page's own file, from its own folder
        }, () => {
            text.textContent = 'The help text could not be loaded.';
        });
    });
    // The whole plan: a dialog with the picture of the plan so far, which the program keeps as it
    // goes (the same C++ as --plot), drawn for the room the dialog has, one unit a CSS pixel, so
    // that its words are read without zoom; and "Download SVG", the picture --plot writes. It
    // closes as Help does.
    const wholePlan = document.getElementById('whole-plan');
    const picture = document.getElementById('whole-plan-picture');
    const svgButton = document.getElementById('svg');
    // What the picture is, in its title's words: a screen reader says them as the dialog opens,
    // after its name. The dialog's data-drawn says when the picture is shown.
    const planWords = document.getElementById('whole-plan-words');
    closable(wholePlan);
    // The whole viewport, over the key buttons too: the page stands dialogs clear of them, but a
    // phone's picture needs every pixel to stay readable (Close, Escape and a tap on the margin
    // still close it). After the page's own placing, at each opening and resize.
    function overTheKeys() {
        wholePlan.classList.remove('beside');
        Object.assign(wholePlan.style, {maxHeight: '', maxWidth: ''});
    }
    const planSvg = (width, height) => program.UTF8ToString(program._page_plan_svg(width, height));
    // The room for the picture: the dialog's width inside its padding, and the height its
    // viewport leaves under its head (the dialog is at most 16 px lower than the viewport).
    function room() {
        const style = getComputedStyle(wholePlan);
        const width = wholePlan.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
        picture.style.display = 'none';
        const around = wholePlan.offsetHeight;
        picture.style.display = '';
        return {width: Math.floor(width), height: Math.floor(innerHeight - 16 - around)};
    }
    // The picture drawn again for the dialog's room, where it has changed (a phone turned).
    let drawnFor = '';
    function drawPlan() {
        if (!wholePlan.open || !program) return Promise.resolve();
        const {width, height} = room();
        if (drawnFor === `${width}x${height}`) return Promise.resolve();
        drawnFor = `${width}x${height}`;
        picture.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(planSvg(width, height));
        return picture.decode().catch(() => {});  // shown, at its size, before it is said to be
    }
    addEventListener('resize', () => {
        if (!wholePlan.open) return;
        overTheKeys();
        requestAnimationFrame(drawPlan);
    });
    let printed = null;  // what the dialog shows: {svg, day}, the picture --plot writes
    planButton.addEventListener('click', () => {
        if (!program) return;
        printed = {svg: planSvg(800, 480), day: program._page_last_day()};
        // What the picture shows, in the words of its own title and description.
        const words = tag => (new RegExp(`<${tag} id="${tag}">([^<]*)<`).exec(printed.svg) ?? ['', ''])[1];
        picture.alt = `${words('title')}. ${words('desc')}`;
        planWords.textContent = `${words('title')}.`;
        delete wholePlan.dataset.drawn;
        openDialog(wholePlan);
        overTheKeys();
        drawnFor = '';
        drawPlan().then(() => { wholePlan.dataset.drawn = ''; });
    });
    svgButton.addEventListener('click', () => {
        if (printed) download(new Blob([printed.svg], {type: 'image/svg+xml'}), `quentorvallium-plan-day-${printed.day}.svg`);
    });

    // The plan given back: the address to share, the screen as a PNG, the days as CSV.
    function download(blob, name) {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }
    if (navigator.share) {
        shareButton.setAttribute('aria-label', 'Share link');
        shareButton.lastChild.textContent = 'link';
        shareButton.firstChild.textContent = 'Share ';
    }
    shareButton.addEventListener('click', () => {
        addressNow();
        const address = location.href;
        if (navigator.share) {
            navigator.share({title: document.title, url: address}).then(() => say('Link shared.', true), () => {});
            return;
        }
        navigator.clipboard.writeText(address).then(() => say('Link copied.', true),
                                                    () => say('The link could not be copied: copy the address instead.', true));
    });
    document.getElementById('copy-text').addEventListener('click', () => {
        navigator.clipboard.writeText(screenText.textContent).then(() => say('The screen\'s text is copied.', true),
                                                                  () => say('The text could not be copied.', true));
    });
    pngButton.addEventListener('click', () => {
        if (!program) return;
        const day = program._page_last_day();
        canvas.toBlob(blob => download(blob, `quentorvallium-day-${day}.png`), 'image/png');
    });
    csvButton.addEventListener('click', () => {
        if (!program) return;
        // In pieces, gathered by the Blob: the whole table is never in the program's memory.
        const pieces = [];
        program._page_days_csv_start();
        for (let piece; (piece = program.UTF8ToString(program._page_days_csv_piece()));) pieces.push(piece);
        download(new Blob(pieces, {type: 'text/csv'}), 'quentorvallium-days.csv');
    });

    // The program ends at once (exit) only when it cannot go on, after a line on stderr: the
    // page shows that line and says that it has ended. What exit throws to leave the program's
    // code is no fault of the page's, and is not reported as one.
    let exitThrown = null;
    // An exit leaves the module's stack where the program stood (exit throws out of its calls),
    // so the next run takes a new module, as after an abort.
    function quit(exitStatus, thrown) {
        spent = true;
        ended(exitStatus);
        exitThrown = thrown;
        throw thrown;
    }
    addEventListener('unhandledrejection', event => {
        if (event.reason === exitThrown || aborted) event.preventDefault();
    });
    const printErr = line => aborted || heard(line);
    // Called as the module aborts, before it throws out of the program's code: the run is
    // ended once that has unwound.
    function onAbort(what) {
        aborted = String(what);
        queueMicrotask(abortedRun);
    }

    // Kept for visits without a network (sw.js); a browser without service workers just goes on.
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});

    // Loads the module, then calls `then`; keys pressed meanwhile wait for it.
    function load(then) {
        if (loading) return;
        loading = true;
        Quentorvallium({page, quit, printErr, onAbort}).then(module => {
            loading = false;
            aborted = '';
            spent = false;
            program = module;
            shareButton.disabled = false;
            then();
            for (const [name, shift] of early) press(name, shift);
            early = [];
        }, error => {
            loading = false;
            say(`The program could not be loaded: ${error}`);
            console.error(error);
        });
    }
    let loading = false;
    load(() => start(addressScript()));
})();
