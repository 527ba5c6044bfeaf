// A loopback HTTP proxy in front of a skarn-server that makes its API a bad one: every request under /v1
// either hangs (read, never answered; the connection is dropped after dropAfterMs, or held until the
// client gives up) or is answered late (forwarded after a delay drawn between minDelayMs and
// maxDelayMs). Everything else (the page's files, and the API paths that start with passPrefix) is
// forwarded at once, headers included, so a page loaded through the proxy still takes its origin for a
// game-services server.
//
// As a module: startStallingProxy({ target, mode, ... }) -> { url, close, stats }. As a program (the
// benchmark's): node stalling-proxy.mjs --target URL --mode hang|slow [--listen PORT] [--drop-after MS]
// [--min-delay MS] [--max-delay MS] [--pass PREFIX]; prints "listening on http://127.0.0.1:PORT" and runs until killed.
import http from 'node:http';
import { pathToFileURL } from 'node:url';

export async function startStallingProxy({ target, mode = 'hang', port = 0, dropAfterMs = 0, minDelayMs = 2000,
  maxDelayMs = 5000, passPrefix = '' } = {}) {
  if (!['hang', 'slow'].includes(mode)) throw new Error(`the mode is hang or slow, not "${mode}"`);
  const upstream = new URL(target);
  const stats = { stalled: 0, forwarded: 0 };
  const timers = new Set();
  const later = (ms, work) => {
    const timer = setTimeout(() => {
      timers.delete(timer);
      work();
    }, ms);
    timers.add(timer);
  };

  const forward = (request, body, response) => {
    const out = http.request({
      host: upstream.hostname, port: upstream.port, method: request.method, path: request.url,
      headers: { ...request.headers, host: upstream.host },
    }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    out.on('error', () => response.destroy());
    out.end(body);
  };

  const server = http.createServer((request, response) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => {
      const body = Buffer.concat(chunks);
      if (!request.url.startsWith('/v1/') || (passPrefix !== '' && request.url.startsWith(passPrefix))) {
        forward(request, body, response);
        return;
      }
      if (mode === 'hang') {
        ++stats.stalled;
        if (dropAfterMs > 0) later(dropAfterMs, () => request.socket.destroy());
        return;
      }
      ++stats.forwarded;
      later(minDelayMs + Math.random() * (maxDelayMs - minDelayMs), () => forward(request, body, response));
    });
  });
  server.keepAliveTimeout = 0;
  server.requestTimeout = 0;
  await new Promise((done) => server.listen(port, '127.0.0.1', done));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    stats,
    close: () => new Promise((done) => {
      for (const timer of timers) clearTimeout(timer);
      server.closeAllConnections();
      server.close(() => done());
    }),
  };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const option = (name, fallback) => {
    const i = process.argv.indexOf(name);
    return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
  };
  const proxy = await startStallingProxy({
    target: option('--target', 'http://127.0.0.1:8787'), mode: option('--mode', 'hang'),
    port: Number(option('--listen', '0')), dropAfterMs: Number(option('--drop-after', '0')),
    minDelayMs: Number(option('--min-delay', '2000')), maxDelayMs: Number(option('--max-delay', '5000')),
    passPrefix: option('--pass', ''),
  });
  console.log(`listening on ${proxy.url}`);
  const stop = async () => {
    await proxy.close();
    console.error(`stalling proxy: ${proxy.stats.stalled} requests left unanswered, ${proxy.stats.forwarded} answered late`);
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}
