// A static file server on 127.0.0.1 for the browser site: `node serve.mjs FOLDER [PORT]` serves
// until stopped; the tests import serve() and take a free port. Answers are compressed (Brotli,
// else gzip) when the browser takes it and it makes them smaller, and carry a validator, so a
// browser that has a file asks only whether it changed.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { brotliCompress, constants as zlib, gzip } from "node:zlib";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".ico": "image/vnd.microsoft.icon",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

const kEncoders = {
  br: (bytes) => promisify(brotliCompress)(bytes, {
    params: { [zlib.BROTLI_PARAM_QUALITY]: 11, [zlib.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }),
  gzip: (bytes) => promisify(gzip)(bytes, { level: 9 }),
};
// A compressed answer must save this share at least (pictures and sound barely shrink).
const kWorthCompressing = 0.97;

// The file's bytes in each encoding, kept while the file stays as it was.
const kept = new Map();
async function bodies(file) {
  const info = await stat(file);
  const tag = `${info.size}-${Math.trunc(info.mtimeMs)}`;
  const known = kept.get(file);
  if (known && known.tag === tag) return known;
  const identity = await readFile(file);
  const entry = { tag, identity, encoded: {} };
  kept.set(file, entry);
  for (const [name, encode] of Object.entries(kEncoders)) {
    entry.encoded[name] = encode(identity).then((bytes) =>
      bytes.length < identity.length * kWorthCompressing ? bytes : null);
  }
  return entry;
}

function accepted(request) {
  const header = String(request.headers["accept-encoding"] || "");
  return Object.keys(kEncoders).filter((name) => new RegExp(`\\b${name}\\b`).test(header));
}

// Resolves to the server once it listens; its address tells the port, and `site` the folder it
// serves, which may be changed.
export function serve(folder, port = 0) {
  const server = createServer(async (request, response) => {
    const root = resolve(server.site);
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = normalize(join(root, path.endsWith("/") ? `${path}index.html` : path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const entry = await bodies(file);
      let encoding = null;
      let body = entry.identity;
      for (const name of accepted(request)) {
        const bytes = await entry.encoded[name];
        if (bytes) {
          encoding = name;
          body = bytes;
          break;
        }
      }
      const etag = `"${entry.tag}${encoding ? `-${encoding}` : ""}"`;
      const headers = {
        "Content-Type": kTypes[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache",
        ETag: etag,
        Vary: "Accept-Encoding",
      };
      if (request.headers["if-none-match"] === etag) {
        response.writeHead(304, headers).end();
        return;
      }
      if (encoding) headers["Content-Encoding"] = encoding;
      headers["Content-Length"] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === "HEAD" ? undefined : body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
    }
  });
  server.site = folder;
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder = "build-web", port = "8000"] = process.argv.slice(2);
  const server = await serve(folder, Number(port));
  console.log(`Serving ${folder} on http://127.0.0.1:${server.address().port}/`);
}
