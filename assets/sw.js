// Service worker for the web build of the interface (the desktop app never registers it).
// Navigations go to the network first and fall back to the last start page seen, so the
// app still opens offline; every other request goes straight to the network.
const CACHE = 'quorvel-shell-v1';
const START_PAGE = '/index.html';

self.addEventListener('install', (event) => {
  event.waitUntil(self.skipWaiting());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((key) => key !== CACHE).map((key) => caches.delete(key))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.mode !== 'navigate' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(CACHE).then((cache) => cache.put(START_PAGE, copy)));
        }
        return response;
      })
      .catch(() => caches.match(START_PAGE).then((cached) => cached ?? Response.error())),
  );
});
