// The page's service worker: it keeps every file that the page loads, so that a reload and a new
// tab work without a network after the first visit. The build names its cache from a hash of
// those files, so that a new build is a new cache: it is fetched past the HTTP cache, takes over
// at once, and deletes every older cache of this page.
'use strict';

const files = FILES;
const prefix = `quentorvallium ${self.registration.scope} `;
const current = prefix + HASH;

self.addEventListener('install', event => {
    event.waitUntil(caches.open(current)
        .then(cache => cache.addAll(files.map(file => new Request(file, {cache: 'reload'}))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
    event.waitUntil(caches.keys()
        .then(names => Promise.all(names.filter(name => name.startsWith(prefix) && name !== current)
            .map(name => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The page's files from the cache, the page itself for any address of its folder (the keys are in
// the fragment, which no request carries); anything else from the network.
self.addEventListener('fetch', event => {
    const request = event.request;
    if (request.method !== 'GET') return;
    const lookup = request.mode === 'navigate' ? new URL('./', self.registration.scope).href : request;
    event.respondWith(caches.open(current)
        .then(cache => cache.match(lookup, {ignoreSearch: request.mode === 'navigate'}))
        .then(found => found || fetch(request)));
});
