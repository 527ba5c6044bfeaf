// Serves a static folder (the web build's dist/) over http, with the files' types and the page's security
// headers. Stops on Ctrl+C.
//
//   node web/serve.mjs DIR [--port 8080] [--host 127.0.0.1]
//
// --host 0.0.0.0 lets a phone on the same network play; browsers keep service workers (offline play) to
// https and localhost, so from another device the page needs the network at every visit.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};
// The page's own policy travels in its <meta> tag; the header adds what a meta tag cannot say.
const HEADERS = {
  'X-Content-Type-Options': 'nosniff',
  'Content-Security-Policy': "frame-ancestors 'none'",
  'Referrer-Policy': 'no-referrer',
  'Cache-Control': 'no-cache',
};

// mounts: { '/prefix/': folder } serves other folders beside dir, under their prefixes (the browser tests
// serve the recordings they make this way, so that nothing of theirs goes into dist/).
export function serve(dir, { port = 8080, host = '127.0.0.1', mounts = {} } = {}) {
  const rootDir = resolve(dir);
  const mounted = Object.entries(mounts).map(([prefix, folder]) => [prefix, resolve(folder)]);
  const server = createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    let base = rootDir;
    for (const [prefix, folder] of mounted) {
      if (path.startsWith(prefix)) {
        base = folder;
        path = path.slice(prefix.length - 1);
        break;
      }
    }
    const file = normalize(join(base, path));
    let stat;
    if (!file.startsWith(base + sep) || !(stat = statOf(file)) || !stat.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8', ...HEADERS }).end('Not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
      'Content-Length': stat.size,
      ...HEADERS,
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(file).pipe(response);
  });
  return new Promise((resolvePromise, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolvePromise(server));
  });
}

function statOf(file) {
  try {
    return statSync(file);
  } catch {
    return null;
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const args = process.argv.slice(2);
  const option = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const dir = args[0];
  if (!dir || dir.startsWith('--')) {
    console.error('usage: node web/serve.mjs DIR [--port 8080] [--host 127.0.0.1]');
    process.exit(2);
  }
  const port = Number(option('--port', '8080'));
  const host = option('--host', '127.0.0.1');
  try {
    statSync(join(dir, 'index.html'));
  } catch {
    console.error(`serve: ${dir} has no index.html`);
    process.exit(1);
  }
  serve(dir, { port, host }).then(() => {
    console.log(`Serving ${resolve(dir)} on http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${port}/ (Ctrl+C stops)`);
  }, (error) => {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  });
}
