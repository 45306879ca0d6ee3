// The network's browser transport (the page's fetch, src/platform/network/fetch.cpp) built into a
// small program (network_probe.cpp) and run on Node's fetch against the tests' web server
// (tests/support/web_test_server.py): answers, bodies, tokens, Retry-After, and hostile answers
// ending as failures.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile, spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const root = fileURLToPath(new URL("../..", import.meta.url));

async function startServer() {
  const server = spawn("python3", [join(root, "tests/support/web_test_server.py")],
                       { stdio: ["ignore", "pipe", "inherit"] });
  const lines = createInterface({ input: server.stdout });
  const [port] = await new Promise((resolve) => lines.once("line", (line) => resolve([line])));
  return { server, base: `http://127.0.0.1:${port.trim()}` };
}

test("the page's fetch runs the network's requests", { timeout: 300000 }, async () => {
  const folder = await mkdtemp(join(tmpdir(), "zirkulon-probe-"));
  const { server, base } = await startServer();
  try {
    const source = join(root, "src/platform/network");
    await promisify(execFile)("em++", [
      "-std=c++20", "-O2", "-sSINGLE_FILE", `-I${join(root, "src")}`,
      join(root, "tests/web/network_probe.cpp"),
      ...["fetch", "network", "address", "retry_after"].map((name) => join(source, `${name}.cpp`)),
      "-o", join(folder, "probe.js"),
    ], { env: { ...process.env, NODE_PATH: "/usr/share/nodejs" } });
    const requests = ["GET:/echo", "POST:/echo", "DELETE:/echo", "GET:/retry", "GET:/big/1001",
                      "GET:/silent", "GET:/status/404", "GET:/plain"];
    const { stdout } = await promisify(execFile)("node",
                                                 [join(folder, "probe.js"), base, ...requests]);
    const answers = [];
    for (const line of stdout.trim().split("\n")) {
      const answer = JSON.parse(line);
      answers[answer.request] = answer;
    }
    const expect = (i, status, body, failure, retryAfter = -1) =>
      assert.deepEqual(answers[i], { request: i, status, retryAfter, failure, body }, requests[i]);
    expect(0, 200, "GET\n\n\n", "");
    expect(1, 200, "POST\n\napplication/octet-stream\nreplay\u0000\u00ff", "");
    expect(2, 200, "DELETE\nBearer k3y\n\n", "");
    expect(3, 429, "slow down", "", 7);
    expect(4, 0, "", "answer too long");
    expect(5, 0, "", "no answer in time");
    expect(6, 404, "status 404", "");
    expect(7, 404, "no such path", "");
  } finally {
    server.kill();
    await rm(folder, { recursive: true, force: true });
  }
});
