// The game offline after one visit: every file of one build (FILES, written above by
// tools/web/offline_build.py) in a cache named for that build, served from there. A new build's
// worker fetches its whole set in the background, each file checked against its sum, and waits;
// the page hands over to it at a launch, before anything of the game runs (page.js), so that no
// page ever runs on files of two builds. Once it has taken over, the older caches go.
"use strict";

const PREFIX = "spindle-";
const CACHE = PREFIX + BUILD;

async function sha256(buffer) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

async function fetchInto(cache, path) {
  if (await cache.match(path))
    return;  // an install that failed half-way kept what it had checked
  // Past the HTTP cache's own freshness: a file kept there may be of the build before.
  const response = await fetch(new Request(path, { cache: "no-cache" }));
  if (!response.ok)
    throw new Error(path + ": HTTP " + response.status);
  if (await sha256(await response.clone().arrayBuffer()) !== FILES[path])
    throw new Error(path + " is not the one of build " + BUILD);  // the server moved on meanwhile
  await cache.put(path, response);
}

self.addEventListener("install", (event) => {
  // A failed install is tried again at the browser's next check for a new worker.
  event.waitUntil(caches.open(CACHE).then((cache) =>
      Promise.all(Object.keys(FILES).map((path) => fetchInto(cache, path)))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
           .map((name) => caches.delete(name)))));
});

self.addEventListener("message", (event) => {
  if (event.data === "spindle-switch")
    self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const scope = self.registration.scope;
  if (request.method !== "GET" || !request.url.startsWith(scope))
    return;
  let path = new URL(request.url).pathname.slice(new URL(scope).pathname.length);
  if (path === "")
    path = "index.html";
  if (!(path in FILES))
    return;  // not the game's: the network's
  event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match(path))
      .then((kept) => kept || fetch(request)));
});
