// The site kept for playing with no connection: every file of one build, in a cache named after
// the build's fingerprint, and every request of the site answered from it. The build writes this
// file (fingerprint.cmake) with the list of its files and the SHA-256 of each: a file fetched
// that is not of this build (a new one was put up meanwhile) fails the install, so a cache never
// mixes two builds, and the next visit tries again. A new build's worker takes over when the page
// tells it to, between runs (page.js), and removes the older builds' caches.
"use strict";

const kBuild = "@BUILD@";
const kFiles = @FILES@;
const kCache = `zirkulon-${kBuild}`;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return [...digest].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

async function keep(cache, [file, expected]) {
  // Revalidated, so an unchanged file comes from the browser's own cache.
  const response = await fetch(file, { cache: "no-cache" });
  if (!response.ok) throw new Error(`${file}: ${response.status}`);
  const bytes = await response.arrayBuffer();
  if (await sha256(bytes) !== expected) throw new Error(`${file} is not of build ${kBuild}`);
  await cache.put(file, new Response(bytes, { headers: {
    "Content-Type": response.headers.get("Content-Type") || "application/octet-stream",
    "Content-Length": String(bytes.byteLength),
  } }));
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    try {
      await Promise.all(kFiles.map((file) => keep(cache, file)));
    } catch (error) {
      await caches.delete(kCache);
      throw error;
    }
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith("zirkulon-") && name !== kCache) await caches.delete(name);
    }
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== "GET" || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || "index.html";
  // The server's answer whether it keeps a shared hall of fame is asked of it every time.
  if (file === "online.json") return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    return (await cache.match(file, { ignoreSearch: true })) || fetch(request);
  })());
});
