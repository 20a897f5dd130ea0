// The page's service worker: it keeps every file that the page loads, so that a reload and a new
// tab work without a network after the first visit. The build names its cache from a hash of
// those files, so that a new build is a new cache: it takes over at once, and deletes every older
// cache of this page. Each file is checked against the hash
// the build gave it, so that a visit during a deploy, when the host serves some files of the
// old build, never keeps them under the new build's name: the worker then does not install,
// and the next visit tries again.
'use strict';

// Each file's SHA-256, as the build made it; './' is index.html.
const files = FILES;
const prefix = `quentorvallium ${self.registration.scope} `;
const current = prefix + HASH;
const scopePath = new URL(self.registration.scope).pathname;

function hex(buffer) {
    return Array.from(new Uint8Array(buffer), byte => byte.toString(16).padStart(2, '0')).join('');
}

// `file` once it is this build's own: from the HTTP cache, which holds what the page has just
// loaded; where that copy is not this build's (or there is none), from the network past the
// cache, asked again twice, a moment apart, while the host serves another build's; then refused.
async function fetchOwn(file) {
    for (let attempt = 0; ; ++attempt) {
        const response = await fetch(new Request(file, {cache: attempt ? 'reload' : 'force-cache'}));
        if (!response.ok) throw new Error(`${file}: ${response.status}`);
        const digest = hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
        if (digest === files[file]) return response;
        if (attempt === 3) throw new Error(`${file} is not this build's`);
        if (attempt) await new Promise(resolve => setTimeout(resolve, 500));
    }
}

// The page is fetched once, at its own address (where the page was just loaded from), and kept
// also as index.html.
self.addEventListener('install', event => {
    event.waitUntil(caches.open(current)
        .then(cache => Promise.all(Object.keys(files).filter(file => file !== 'index.html').map(file => fetchOwn(file)
            .then(response => Promise.all([cache.put(file, response.clone()),
                                           file === './' && cache.put('index.html', response)])))))
        .then(() => self.skipWaiting(),
              error => caches.delete(current).then(() => Promise.reject(error))));
});

self.addEventListener('activate', event => {
    event.waitUntil(caches.keys()
        .then(names => Promise.all(names.filter(name => name.startsWith(prefix) && name !== current)
            .map(name => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The page's files from the cache, the page itself for its own address (whatever its query; the
// keys are in the fragment, which no request carries); anything else from the network, other
// addresses below the page's folder too.
self.addEventListener('fetch', event => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const navigation = request.mode === 'navigate';
    if (navigation) {
        const {pathname} = new URL(request.url);
        if (pathname !== scopePath && pathname !== scopePath + 'index.html') return;
    }
    const lookup = navigation ? new URL('./', self.registration.scope).href : request;
    event.respondWith(caches.open(current)
        .then(cache => cache.match(lookup, {ignoreSearch: navigation}))
        .then(found => found || fetch(request)));
});
