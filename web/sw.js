// Keeps every file of the game so it plays offline after the first visit. Each build has a
// cache of its own: tools/web/build_site.sh puts QUILLFERN_BUILD (the build's hash and its
// files) above this text, so a new build is a changed worker that fills a new cache and, once
// it takes over, drops the old ones.
/* global QUILLFERN_BUILD */
const build = typeof QUILLFERN_BUILD === "object" ? QUILLFERN_BUILD : { hash: "unbuilt", files: [] };
const cachePrefix = "quillfern-";
const cacheName = cachePrefix + build.hash;

self.addEventListener("install", (event) => {
  // "reload" goes past the HTTP cache, so every file is this build's own.
  event.waitUntil(
    caches.open(cacheName).then((cache) => cache.addAll(build.files.map((f) => new Request(f, { cache: "reload" })))),
  );
  // No skipWaiting: a page that is playing keeps the program and the files it started with;
  // the new build takes over when no page of the old one is open.
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
      // The first visit's page runs this very build, so the worker may serve it at once.
      await self.clients.claim();
    })(),
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(cacheName);
      const hit = await cache.match(request, { ignoreSearch: true });
      if (hit) return hit;
      if (request.mode === "navigate") {
        const page = await cache.match("./");
        if (page) return page;
      }
      return fetch(request);
    })(),
  );
});
