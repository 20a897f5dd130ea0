// The page's side of the web device (web_device.cpp): it draws what the program shows, queues
// the keys typed or tapped, keeps the address's #keys= equal to the keys so far, and starts the
// program again once it has ended. document.documentElement.dataset.state says what the program
// does: "running", "waiting" (for a key, none queued) or "ended" (dataset.status its status).
'use strict';

(() => {
    const width = 640, height = 350;
    const noKey = -1, endOfInput = -2;
    const fragmentStart = '#keys=';

    const root = document.documentElement;
    const canvas = document.getElementById('screen');
    const context = canvas.getContext('2d');
    const screenText = document.getElementById('text');
    const status = document.getElementById('status');
    const keyButtons = document.getElementById('keys');

    let program = null;       // the loaded module
    let early = [];           // keys pressed before it loaded: [name, shift]
    let queued = [];          // key values the program has not read yet
    let wake = null;          // ends the program's wait for a key
    let keys = '';            // the key script of this run, as the address is to hold it
    let addressStale = false; // keys came since the address was last set
    let stopping = false;     // the program is asked to end (the address changed)
    let restart = null;       // what to run once it has: {script}

    function setState(state) {
        root.dataset.state = state;
    }

    // The key script of the address: '' without one, null when it is not percent-encoded.
    function addressScript() {
        if (!location.hash.startsWith(fragmentStart)) return '';
        try {
            return decodeURIComponent(location.hash.slice(fragmentStart.length));
        } catch {
            return null;
        }
    }

    function showKeysInAddress() {
        addressStale = false;
        const address = location.pathname + location.search + (keys ? fragmentStart + encodeURIComponent(keys) : '');
        history.replaceState(null, '', address);
    }

    // The page's hooks, which the program calls.
    const page = {
        showPixels(buffer, address, x, y, w, h) {
            const image = new ImageData(new Uint8ClampedArray(buffer, address, width * height * 4), width, height);
            context.putImageData(image, 0, 0, x, y, w, h);
        },
        showText(text) {
            screenText.textContent = text;
        },
        showMessage(message) {
            status.textContent = message;
        },
        keysTaken(script) {
            keys += script;
            addressStale = true;
        },
        queuedKey() {
            if (stopping) return endOfInput;
            return queued.length ? queued.shift() : noKey;
        },
        waitForKey() {
            if (addressStale) showKeysInAddress();
            if (stopping) return Promise.resolve(endOfInput);
            setState('waiting');
            return new Promise(resolve => {
                wake = resolve;
            });
        },
    };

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
        if (addressStale) showKeysInAddress();
        const said = status.textContent ? status.textContent + ' ' : '';
        status.textContent = `${said}The program has ended (status ${exitStatus}). Press a key or tap a button to start it again.`;
        setState('ended');
    }

    function start(script) {
        stopping = false;
        queued = [];
        keys = script === null ? '' : script;
        status.textContent = '';
        setState('running');
        if (script === null) {
            page.showMessage('quentorvallium: the keys in the address are not percent-encoded');
            ended(2);
            return;
        }
        const address = newString(script);
        try {
            Promise.resolve(program.ccall('run_page', 'number', ['number'], [address], {async: true}))
                .then(ended)
                .finally(() => program._free(address));
        } catch (error) {
            if (error !== exitThrown) throw error;  // it ended before its first wait
        }
    }

    // `text` in the program's memory, as a C string that the caller frees.
    function newString(text) {
        const size = program.lengthBytesUTF8(text) + 1;
        const address = program._malloc(size);
        program.stringToUTF8(text, address, size);
        return address;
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
        if (!program) {
            early.push([name, shift]);
            return true;
        }
        const value = keyValue(name, shift);
        if (value === noKey) return false;
        if (root.dataset.state === 'ended') {
            keys = '';
            showKeysInAddress();
            start('');
        } else {
            give(value);
        }
        return true;
    }

    addEventListener('keydown', event => {
        if (event.isComposing || event.metaKey) return;
        if ((event.ctrlKey || event.altKey) && !event.getModifierState('AltGraph')) return;  // the browser's
        if (press(event.key, event.shiftKey)) event.preventDefault();
    });
    for (const button of keyButtons.querySelectorAll('button')) {
        button.addEventListener('mousedown', event => event.preventDefault());  // focus stays where it was
        button.addEventListener('click', () => press(button.dataset.key, false));
    }

    // A new address (edited, or a link followed): the program ends, then runs its keys.
    addEventListener('hashchange', () => {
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

    // The largest whole factor of device pixels at which the screen fits the window.
    function fitScreen() {
        const ratio = devicePixelRatio || 1;
        const below = keyButtons.offsetHeight + status.offsetHeight + 24;
        const room = Math.min(root.clientWidth / width, (innerHeight - below) / height) * ratio;
        const scale = Math.max(1, Math.floor(room + 1e-9));
        canvas.style.width = `${width * scale / ratio}px`;
        canvas.style.height = `${height * scale / ratio}px`;
    }
    addEventListener('resize', fitScreen);
    new ResizeObserver(fitScreen).observe(status);  // a message over more lines leaves less room
    fitScreen();

    // The program ends at once (exit) only when it cannot go on, after a line on stderr: the
    // page shows that line and says that it has ended. What exit throws to leave the program's
    // code is no fault of the page's, and is not reported as one.
    let exitThrown = null;
    function quit(exitStatus, thrown) {
        ended(exitStatus);
        exitThrown = thrown;
        throw thrown;
    }
    addEventListener('unhandledrejection', event => {
        if (event.reason === exitThrown) event.preventDefault();
    });
    const printErr = line => page.showMessage(line);

    Quentorvallium({page, quit, printErr}).then(module => {
        program = module;
        start(addressScript());
        for (const [name, shift] of early) press(name, shift);
        early = [];
    }, error => {
        status.textContent = `The program could not be loaded: ${error}`;
        console.error(error);
    });
})();
