// Keeps every file of the game so it plays offline after the first visit. Each build has a
// cache of its own: tools/web/build_site.sh puts QUILLFERN_BUILD (the build's hash and its
// files) above this text, so a new build is a changed worker that fills a new cache and, once
// it takes over, drops the old ones.
/* global QUILLFERN_BUILD */
const build = typeof QUILLFERN_BUILD === "object" ? QUILLFERN_BUILD : { hash: "unbuilt", files: [] };
const cachePrefix = "quillfern-";
const cacheName = cachePrefix + build.hash;
const listed = new Set(build.files.map((f) => new URL(f, self.location.href).pathname));

// "reload" goes past the HTTP cache, so every file is this build's own.
const fresh = (file) => new Request(file, { cache: "reload" });

// Fetches what the cache lacks, a few files at a time: all of it on the first install, what
// the browser threw away since on a later start. A file that fails now is tried next time.
// Fills run one after another, and one asked for while another runs follows it, so a cache
// dropped in the middle of a fill is filled again from the start.
async function fillOnce() {
  const have = new Set((await (await caches.open(cacheName)).keys()).map((r) => new URL(r.url).pathname));
  const missing = build.files.filter((f) => !have.has(new URL(f, self.location.href).pathname));
  let failed = 0;
  const next = async () => {
    for (let file = missing.shift(); file !== undefined; file = missing.shift()) {
      try {
        const response = await fetch(fresh(file));
        if (response.ok) await (await caches.open(cacheName)).put(file, response);
        else ++failed;
      } catch {
        ++failed;
      }
    }
  };
  await Promise.all([next(), next(), next(), next()]);
  return failed;
}

let filling = Promise.resolve(0);
let fillQueued = false;
function fill() {
  if (fillQueued) return filling;
  fillQueued = true;
  filling = filling.then(
    () => {
      fillQueued = false;
      return fillOnce();
    },
    () => {
      fillQueued = false;
      return fillOnce();
    },
  );
  return filling;
}

self.addEventListener("install", (event) => {
  event.waitUntil(
    fill().then((failed) => {
      if (failed) throw new Error(`${failed} files of the build could not be fetched`);
    }),
  );
  // No skipWaiting here: a page that is playing keeps the program and the files it started
  // with; the page asks the new build to take over at the menu or the map.
});

self.addEventListener("message", (event) => {
  const type = event.data && event.data.type;
  if (type === "take-over") self.skipWaiting();
  else if (type === "precache") event.waitUntil(fill());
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
      const response = await fetch(request);
      // A file of the build that the cache lost comes back into it on its way to the page.
      const path = new URL(request.url).pathname;
      if (response.ok && listed.has(path) && !request.headers.has("range"))
        event.waitUntil(cache.put(path, response.clone()).catch(() => {}));
      return response;
    })(),
  );
});
