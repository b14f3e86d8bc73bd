// Keeps the game's files for offline play. The build writes a version made from the files'
// contents below, so a new build replaces the old copy as a whole and never mixes the two.
const VERSION = '@FT_WEB_VERSION@';
const CACHE = 'fire-rescue-' + VERSION;
const FILES = [
  './',
  'index.html',
  'index.js',
  'index.wasm',
  'index.data',
  'manifest.webmanifest',
  'icons/icon-192.png',
  'icons/icon-512.png',
];

self.addEventListener('install', (event) => {
  // Fetched afresh, so a file the browser's HTTP cache kept from an older build is not stored.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('fire-rescue-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The kept copy first, so the game starts without a network; anything else goes to the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
