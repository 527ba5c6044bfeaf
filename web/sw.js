// Plays the game offline after the first visit: every file of the page is cached at install, under a
// cache named after the build's version, and answered from there first. A new version installs beside
// the old one and takes over when no page of the old one is open any more, so one page never mixes the
// files of two builds. The build stamps the next line with the version and the file list.
const BUILD = { version: 'dev', files: [] };
const CACHE = `skarn-${BUILD.version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(BUILD.files.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('skarn-') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A page opened with options (index.html?seed=7, or the folder itself) is the cached index.html.
    const key = request.mode === 'navigate' ? 'index.html' : request;
    const cached = await cache.match(key, { ignoreSearch: true });
    return cached || fetch(request);
  })());
});
