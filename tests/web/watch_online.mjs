// The world's table as zirkulon-server serves it, in headless Chromium: its page is whole without
// JavaScript, and a row's Watch link plays the row's game in the browser site under /play/, which
// goes back to its title on Escape; a game the server does not have is said on the page.
// Run by the server's tests (tests/server/test_site.py): node watch_online.mjs ORIGIN ID
import assert from "node:assert/strict";

import { hallOfFameProblems, kDefaultFame, showsReplayMark } from "./picture.mjs";
import { kReactLimit, Session } from "./session.mjs";

const [origin, id] = process.argv.slice(2);
const watchLink = `a[href="play/#watch=${id}"]`;
const showsTitle = (frame) => hallOfFameProblems(frame, kDefaultFame).length === 0;

const s = await Session.start(undefined, origin);
try {
  const page = s.page;
  await page.setJavaScriptEnabled(false);
  await page.goto(`${origin}/?period=all`, { waitUntil: "load" });
  const row = await page.$eval(watchLink, (link) => link.closest("tr").textContent);
  assert.match(row, /KEPTA/, "the row of the game, read without JavaScript");

  await page.setJavaScriptEnabled(true);
  await page.goto(`${origin}/?period=all`, { waitUntil: "load" });
  await Promise.all([page.waitForNavigation(), page.click(watchLink)]);
  assert.ok(await s.waitForFrame(showsReplayMark), "the row's game plays in the page");
  await s.key("Escape");
  assert.ok(await s.waitForFrame((frame) => showsTitle(frame) && !showsReplayMark(frame)),
    "back on the title after Escape");
  assert.deepEqual(s.takeProblems(), []);

  // A game the server does not have: the page says so, and the title shows as usual.
  await page.goto("about:blank");
  await page.goto(`${origin}/play/#watch=999999999`, { waitUntil: "load" });
  await page.waitForSelector("#message:not([hidden])", { timeout: kReactLimit });
  assert.match(await page.$eval("#message", (m) => m.textContent), /no verified game 999999999/);
  // (The message below the picture leaves it at no whole scale: the page tells what shows.)
  await page.waitForFunction(() => window.ZirkulonKeys.hallOfFameShown(), { timeout: kReactLimit });
  assert.deepEqual(s.takeProblems().filter((p) => !/HTTP 404|status of 404/.test(p)), []);
} finally {
  await s.stop();
}
