// Keeps the page for a visit with no network. A visit that has the network
// takes the page from it, asking the server whether it has changed, and
// keeps what it got, so a new release replaces the kept one at once; a
// visit without the network gets the kept one. Only the page's own files
// are kept: the page, its manifest and its icon.
const kept = 'personal-details';
const files = APP_FILES; // the build's list: the page, its manifest, its icon
const name = (url) => new URL(url).pathname.split('/').pop();

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(kept)
        .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'no-cache' }))))
        .then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

async function fromNetwork(request) {
    const response = await fetch(request, { cache: 'no-cache' });
    if (response.ok) {
        const cache = await caches.open(kept);
        await cache.put(new URL(name(request.url), self.registration.scope).href, response.clone());
    }
    return response;
}

async function fromKept(request, failure) {
    const response = await caches.match(new URL(name(request.url), self.registration.scope).href);
    if (!response)
        throw failure;
    return response;
}

self.addEventListener('fetch', (event) => {
    const { request } = event;
    if (request.method !== 'GET' || !files.includes(name(request.url)))
        return; // not the page's: the network's, as without a service worker
    event.respondWith(fromNetwork(request).catch((failure) => fromKept(request, failure)));
});
