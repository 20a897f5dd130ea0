// What a first visit to the page costs on the wire, as the DevTools protocol counts it: the
// encoded bytes (headers and body, as they came over the network; none for what a cache gave) of
// every request the page and its service worker make, from the navigation until the worker is
// active and controls the page. The worker's own script is fetched by the browser before the
// worker's target exists (the target shows only part of it), so its response is counted as the
// server sends it again.
import {request} from 'node:http';

// The bytes of the response to GET `url` with `headers`, as they are sent: status line, header
// lines, the blank line and the body.
function responseBytes(url, headers) {
    return new Promise((resolve, reject) => {
        request(url, {headers}, response => {
            let bytes = `HTTP/${response.httpVersion} ${response.statusCode} ${response.statusMessage}\r\n`.length + 2;
            for (let i = 0; i < response.rawHeaders.length; i += 2) {
                bytes += `${response.rawHeaders[i]}: ${response.rawHeaders[i + 1]}\r\n`.length;
            }
            response.on('data', chunk => { bytes += chunk.length; });
            response.on('end', () => resolve(bytes));
        }).on('error', reject).end();
    });
}

// Opens the page at `url` in a fresh context of `browser`: {total, requests}, each request
// {who: 'page' or 'service_worker', url, bytes, asked, done}, the last two the order in which its
// start and its end were heard, counted over every request.
export async function firstVisit(browser, url) {
    const context = await browser.createBrowserContext();
    const root = await browser.target().createCDPSession();
    const requests = new Map();
    const acceptEncoding = {};
    let heard = 0;
    const listen = (session, who) => {
        session.on('Network.requestWillBeSent', event => {
            acceptEncoding.value ??= event.request.headers['Accept-Encoding'];
            requests.set(who + event.requestId, {who, url: event.request.url, bytes: 0, asked: ++heard, done: Infinity});
        });
        session.on('Network.loadingFinished', event => {
            const made = requests.get(who + event.requestId);
            if (made) Object.assign(made, {bytes: event.encodedDataLength, done: ++heard});
        });
    };
    // The worker's target waits, once made, until its requests are heard.
    root.on('Target.attachedToTarget', async event => {
        const worker = root.connection().session(event.sessionId);
        listen(worker, 'service_worker');
        await worker.send('Network.enable');
        await worker.send('Runtime.runIfWaitingForDebugger');
    });
    await root.send('Target.setAutoAttach', {autoAttach: true, waitForDebuggerOnStart: true, flatten: true,
                                             filter: [{type: 'service_worker'}, {exclude: true}]});
    try {
        const page = await context.newPage();
        const session = await page.createCDPSession();
        listen(session, 'page');
        await session.send('Network.enable');
        await page.goto(url);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000});
        const worker = new URL('sw.js', url).href;
        const listed = [...requests.values()].filter(made => made.url !== worker);
        listed.push({who: 'browser', url: worker, asked: 0, done: 0,
                     bytes: await responseBytes(worker, {'Accept-Encoding': acceptEncoding.value ?? 'gzip, deflate, br'})});
        return {total: listed.reduce((sum, made) => sum + made.bytes, 0), requests: listed};
    } finally {
        await root.send('Target.setAutoAttach', {autoAttach: false, waitForDebuggerOnStart: false, flatten: true});
        await root.detach();
        await context.close();
    }
}
