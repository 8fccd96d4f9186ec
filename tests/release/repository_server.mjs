// A static web server for an apt repository, on 127.0.0.1, for the Debian
// root check: it serves the files under FOLDER, and says the port it
// listens on (PORT, or a free one for 0) on a line of its own. With
// STOP_AFTER, the first .deb asked for gets its headers and that many bytes
// of its body, and then the server stops, as one that goes down in the
// middle of a download.
//   node tests/release/repository_server.mjs FOLDER PORT [STOP_AFTER]
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { resolve, sep } from 'node:path';

const [folder, port, stopAfter] = process.argv.slice(2);
const root = resolve(folder);

const server = createServer((request, response) => {
    const path = resolve(root, `.${decodeURIComponent(new URL(request.url, 'http://host').pathname)}`);
    let size = -1;
    try {
        if (path.startsWith(root + sep) && statSync(path).isFile())
            size = statSync(path).size;
    } catch {
        // not there: 404
    }
    if (size < 0 || !['GET', 'HEAD'].includes(request.method)) {
        response.writeHead(404).end();
        return;
    }
    response.writeHead(200, { 'Content-Length': size, 'Content-Type': 'application/octet-stream' });
    if (request.method === 'HEAD') {
        response.end();
    } else if (stopAfter !== undefined && path.endsWith('.deb')) {
        createReadStream(path, { end: Number(stopAfter) - 1 })
            .on('end', () => response.socket.end(() => process.exit(0)))
            .pipe(response, { end: false });
    } else {
        createReadStream(path).pipe(response);
    }
});
server.listen(Number(port), '127.0.0.1', () => console.log(server.address().port));
