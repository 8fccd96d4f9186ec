// Over http(s) the page is an app that runs offline: its manifest names it
// and its icon, and a service worker (service_worker.js) keeps it for a
// visit with no network. From disk, where no service worker runs, neither
// is asked for.
export function becomeApp() {
    if (!/^https?:$/.test(location.protocol) || !navigator.serviceWorker)
        return;
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'personal-details.webmanifest';
    document.head.append(manifest);
    navigator.serviceWorker.register('service-worker.js').catch(() => {}); // a host of the page alone
}
