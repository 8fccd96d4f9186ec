// Keeps the page for a visit with no network, and keeps only a release's
// own bytes. The build writes the SHA-256 of each of the page's files
// into this worker: the page, its manifest and its icon. A visit that has
// the network takes each from the server, asking it whether it has
// changed, and keeps and shows it only if its bytes are this release's or
// the next one's, whose worker the server gives beside it with the new
// digests; anything else (the server's error, a file missing or cut short,
// a deploy caught halfway, a page the release never built) leaves the
// kept copy in place and gets it, as a visit without the network does.
const kept = 'personal-details';
const digests = APP_DIGESTS; // the build's: each file's name, and the SHA-256 of its bytes in hex
const files = Object.keys(digests);
const name = (url) => new URL(url).pathname.split('/').pop();
const keptAt = (file) => new URL(file, self.registration.scope).href;

const hex = (buffer) => [...new Uint8Array(buffer)].map((byte) => byte.toString(16).padStart(2, '0')).join('');

/** @typedef {{ response: Response, bytes: ArrayBuffer, digest: string }} Answer */

// The server's answer for `file`, its body read whole: a body that the
// network cuts short rejects, as no network does.
/** @returns {Promise<Answer>} */
async function fromServer(request) {
    const response = await fetch(request, { cache: 'no-cache' });
    const bytes = await response.arrayBuffer();
    return { response, bytes, digest: hex(await crypto.subtle.digest('SHA-256', bytes)) };
}

// Whether the worker that the server gives now, a new release's, names
// `digest`: its files are taken at the first visit that has them all.
async function nextReleaseHas(digest) {
    try {
        const worker = await fetch(location.href, { cache: 'no-cache' });
        return worker.ok && (await worker.text()).includes(digest);
    } catch {
        return false;
    }
}

/** @param {Answer} answer */
async function isRelease(file, { response, digest }) {
    return response.ok && (digests[file] === digest || await nextReleaseHas(digest));
}

/** @param {Answer} answer */
const asKept = ({ response, bytes }) => new Response(bytes,
    { status: response.status, statusText: response.statusText, headers: response.headers });

// This release's files, all of them as it built them, or the install
// fails and the worker before it, and what it kept, stay.
async function keepRelease() {
    const answers = await Promise.all(files.map((file) => fromServer(new Request(keptAt(file)))));
    answers.forEach(({ response, digest }, i) => {
        if (!response.ok || digest !== digests[files[i]])
            throw new Error(`${files[i]}: the server's is not this release's (${response.status}, SHA-256 ${digest})`);
    });
    const cache = await caches.open(kept);
    await Promise.all(answers.map((answer, i) => cache.put(keptAt(files[i]), asKept(answer))));
}

self.addEventListener('install', (event) => event.waitUntil(keepRelease().then(() => self.skipWaiting())));
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

async function answer(request) {
    const file = name(request.url);
    const keptCopy = await caches.match(keptAt(file));
    let fresh;
    try {
        fresh = await fromServer(request);
    } catch (failure) {
        if (keptCopy)
            return keptCopy;
        throw failure;
    }
    if (await isRelease(file, fresh)) {
        const cache = await caches.open(kept);
        await cache.put(keptAt(file), asKept(fresh));
        return asKept(fresh);
    }
    return keptCopy ?? asKept(fresh); // nothing kept: the server's answer, as without a service worker
}

self.addEventListener('fetch', (event) => {
    const { request } = event;
    if (request.method !== 'GET' || !files.includes(name(request.url)))
        return; // not the page's: the network's, as without a service worker
    event.respondWith(answer(request));
});
