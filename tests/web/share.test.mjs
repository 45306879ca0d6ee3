// The page's sharing controls on a host that keeps no hall of fame, in headless Chromium: none
// without a server (and the host never asked for one), shown when the page's address names a
// usable one, a ticked box refused without a name, and the choice handed to the program, which
// keeps it, and shown again on the next visit. (The site as zirkulon-server serves it, with a game
// shared and verified: tests/server/test_site.py and share_online.mjs.)
import assert from "node:assert/strict";
import { after, afterEach, before, describe, it } from "node:test";

import { hallOfFameProblems, kDefaultFame } from "./picture.mjs";
import { kSettingsFile, Session } from "./session.mjs";

const showsTitle = (frame) => hallOfFameProblems(frame, kDefaultFame).length === 0;

describe("sharing on the page", () => {
  let s;
  const asked = [];
  before(async () => {
    s = await Session.start();
    s.page.on("request", (request) => asked.push(new URL(request.url()).pathname));
  });
  after(async () => {
    await s?.stop();
  });
  afterEach(() => {
    assert.deepEqual(s.takeProblems(), [], "nothing on the page's error channel");
  });

  async function openAt(search) {
    await s.page.goto(`${s.origin}/${search}`, { waitUntil: "load" });
    await s.page.waitForSelector("#dialog:not([hidden])");
    // The page knows its server (or none) once its script has run its first turn.
    await s.page.evaluate(() => new Promise((done) => setTimeout(done, 200)));
    return s.page.$eval("#dialog", (dialog) => ({
      shown: !dialog.querySelector("#sharing").hidden,
      tall: dialog.classList.contains("sharing"),
      ticked: dialog.querySelector("#share").checked,
      name: dialog.querySelector("#share-name").value,
      tooltip: dialog.querySelector("#share-label").title,
    }));
  }

  it("shows nothing of it without a usable server, and asks the host nothing", async () => {
    for (const search of ["", "?server=http://fame.example/", "?server=ftp://127.0.0.1/",
      "?server=nonsense"]) {
      const seen = await openAt(search);
      assert.equal(seen.shown, false, search);
      assert.equal(seen.tall, false, search);
    }
    assert.ok(!asked.some((path) => path.endsWith("online.json")), "online.json asked of a plain host");
  });

  it("takes the server the address names, refuses the box without a name and hands both over", async () => {
    const seen = await openAt("?server=https://fame.example/");
    assert.deepEqual(seen, { shown: true, tall: true, ticked: false, name: "",
      tooltip: "Sends every game with a score above 0 to https://fame.example/" });
    await s.page.click("#share");
    await s.page.click("#play");
    await s.page.evaluate(() => new Promise((done) => setTimeout(done, 300)));
    assert.equal(await s.page.$eval("#dialog", (d) => d.hidden), false, "Play waits for a name");
    assert.equal(await s.page.$eval("#share-name", (f) => f.validationMessage),
      "Type a name of 1 to 8 letters to share under.");

    await s.page.type("#share-name", "abc");
    await s.play(null);
    // The first run of the session waits for the program as the test's server first compresses it.
    assert.ok(await s.waitForFrame(showsTitle, 120000), `the title ${s.problems}`);
    const settings = (await s.storedFile(kSettingsFile)).toString("latin1");
    assert.match(settings, /\r\nshare=on\r\nname=ABC\r\n/);
    // The page's server is the page's to say at each visit: never kept in the file.
    assert.doesNotMatch(settings, /server=/);
    await s.endRun();

    // The next visit shows the choice again.
    assert.deepEqual(await openAt("?server=https://fame.example/"), { ...seen, ticked: true, name: "ABC" });
    // Without the server in the address the program has none for the run, and keeps the file.
    assert.equal((await openAt("")).shown, false);
    await s.play(null);
    assert.ok(await s.waitForFrame(showsTitle), "the title without a server");
    await s.endRun();
    assert.equal((await s.storedFile(kSettingsFile)).toString("latin1"), settings);
  });

  it("carries the program's own texts", async () => {
    const texts = await s.page.$eval("#sharing", (part) => [
      part.querySelector("#share").value,
      part.querySelector("#share-name-label").firstChild.textContent.trim(),
      part.querySelector("#share-name-label").title,
    ]);
    const { readFileSync } = await import("node:fs");
    const source = readFileSync(new URL("../../src/shell/sharing_choice.cpp", import.meta.url), "utf8");
    for (const text of texts) assert.ok(source.includes(`"${text}"`), `sharing_choice.cpp has "${text}"`);
    const page = readFileSync(new URL("../../web/page.js", import.meta.url), "utf8");
    for (const text of ["Type a name of 1 to 8 letters to share under.", "Sends every game with a score above 0 to "]) {
      assert.ok(source.includes(text) && page.includes(text), `the same words on the page: ${text}`);
    }
  });
});
