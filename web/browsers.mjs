// The browsers that the page is tested and timed in, as puppeteer-core
// launches them: Debian's Chromium and Firefox, from CHROMIUM and FIREFOX
// or from PATH. Nothing downloads a browser.
import { existsSync } from 'node:fs';

const found = (setting, ...names) => setting ?? names.flatMap((name) =>
    (process.env.PATH ?? '').split(':').map((folder) => `${folder}/${name}`)).find((path) => existsSync(path));

export const chromium = {
    name: 'Chromium',
    options: {
        browser: 'chrome',
        executablePath: found(process.env.CHROMIUM, 'chromium'),
        headless: true,
        // no calls home, which the closed network refuses; as root, Chromium
        // starts only without its sandbox
        args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
            '--disable-sync', '--no-first-run', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
    },
};

export const firefox = {
    name: 'Firefox',
    options: { browser: 'firefox', executablePath: found(process.env.FIREFOX, 'firefox-esr', 'firefox'), headless: true },
};
