// The browser site on an emulated phone (a touch screen, device pixel ratio 2 or 3, landscape and
// upright; the picture is read where it shows at one device pixel a game pixel, upright): taps
// for Play, the title and the screens that wait for a key, a finger for aiming and firing, the
// on-screen keys beside or below the picture, the music turned off and on by its key, a pause
// when the page is hidden, a name typed as an Android keyboard sends it, the site installable and
// playable offline, and a new build taken whole.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";

import { findPicture, hallOfFameProblems, kDefaultFame, meterMark, pictureFile, ringChanged, ringCover,
  showsNameEntryPrompt } from "./picture.mjs";
import { serve } from "./serve.mjs";
import { kAssets, kReactLimit, kSettingsFile, kSite, scoreFileBytes, Session, sleep } from "./session.mjs";

const aimingCross = pictureFile(`${kAssets}gfx/aim.png`);
const kLandscape = [740, 320, 3];
// Upright the picture is 320 CSS pixels wide, 640 device pixels: the game's own.
const kUpright = [320, 568, 2];

const showsTitle = (rows) => (frame) => hallOfFameProblems(frame, rows).length === 0;

// The aiming cross's top-left corner within a game pixel or two of the point: a finger is placed
// in whole CSS pixels.
function showsCrossNear(frame, x, y) {
  const found = findPicture(frame, aimingCross, { x: x - 8, y: y - 8, w: 17, h: 17 });
  return Math.abs(found.x - x) <= 2 && Math.abs(found.y - y) <= 2 && found.share >= 0.9;
}

// The on-screen keys shown now, by their text, with their boxes.
async function shownKeys(s) {
  return s.page.$$eval("#keys button, #name-form", (elements) => elements
    .filter((element) => !element.hidden && !element.closest("[hidden]"))
    .map((element) => {
      const r = element.getBoundingClientRect();
      return { text: element.textContent.trim(), x: r.x, y: r.y, width: r.width, height: r.height };
    }));
}

// The keys are large enough for a thumb, on the screen and nowhere over the picture.
async function assertKeysBesidePicture(s) {
  const picture = await s.canvasBox();
  const screen = await s.page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
  for (const key of await shownKeys(s)) {
    assert.ok(key.width >= 44 && key.height >= 44, `${key.text} is ${key.width}x${key.height}`);
    assert.ok(key.x >= 0 && key.y >= 0 && key.x + key.width <= screen.width &&
      key.y + key.height <= screen.height, `${key.text} lies off the screen`);
    const apart = key.x >= picture.x + picture.width || key.x + key.width <= picture.x ||
      key.y >= picture.y + picture.height || key.y + key.height <= picture.y;
    assert.ok(apart, `${key.text} lies over the picture`);
  }
}

async function keyTexts(s) {
  return (await shownKeys(s)).filter((key) => key.text).map((key) => key.text);
}

async function waitForKeys(s, texts) {
  const deadline = performance.now() + kReactLimit;
  while (performance.now() < deadline) {
    if (JSON.stringify(await keyTexts(s)) === JSON.stringify(texts)) return;
    await sleep(100);
  }
  assert.deepEqual(await keyTexts(s), texts);
}

describe("the site on a phone", () => {
  let s;
  let playBackground;
  const showsRing = (frame) => ringCover(frame, playBackground) > 0.5;
  // Two frames a second apart: whether the ring turned between them.
  const ringTurns = async () => {
    const first = await s.gameFrame();
    await sleep(1000);
    return ringChanged(first, await s.gameFrame()) > 500;
  };

  before(async () => {
    s = await Session.start();
    await s.phone(...kLandscape);
    await s.open();
    playBackground = await s.decodePicture(`${kAssets}gfx/bg2.jpg`, "image/jpeg");
  });
  after(async () => {
    const problems = s.takeProblems();
    await s.stop();
    assert.deepEqual(problems, [], "the page had no problems");
  });

  it("starts a game by a tap on Play and one on the title, the keys of each beside the picture", async () => {
    await s.tapElement("#play");
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame)), "the title screen");
    await waitForKeys(s, ["Instructions", "Reset the hall of fame", "Music on/off", "Back to the start"]);
    await assertKeysBesidePicture(s);
    await s.tap(320, 240);
    assert.ok(await s.waitForFrame(showsRing), "a game");
    await waitForKeys(s, ["Pause", "Leave", "Music on/off"]);
    await assertKeysBesidePicture(s);
    await s.tapElement("xpath/.//button[text()='Leave']");
    await s.tapElement("xpath/.//button[text()='Back to the start']");
    await s.page.waitForSelector("#dialog:not([hidden])", { timeout: kReactLimit });
  });

  it("turns the music off and on by its key, silent meanwhile, and keeps the choice", async () => {
    await s.tapElement("#play");
    await waitForKeys(s, ["Instructions", "Reset the hall of fame", "Music on/off", "Back to the start"]);
    const stored = async (line) => {
      const deadline = performance.now() + kReactLimit;
      while (performance.now() < deadline) {
        if (line.test((await s.storedFile(kSettingsFile))?.toString("latin1") ?? "")) return true;
        await sleep(100);
      }
      return false;
    };
    // The loudest sample the game gives the browser in a while, after what it gave before.
    const peak = async () => {
      await sleep(500);
      await s.page.evaluate(() => { window.soundPeak = 0; });
      await sleep(1500);
      return s.page.evaluate(() => window.soundPeak);
    };
    assert.ok(await peak() > 0.01, "the music plays");
    await s.tapElement("#music");
    assert.ok(await stored(/^music=off\r?$/m), "the game's settings file");
    assert.equal(await peak(), 0, "silent");
    await s.tapElement("#music");
    assert.ok(await stored(/^music=on\r?$/m), "on again in the file");
    assert.ok(await peak() > 0.01, "the music plays again");
    await s.tapElement("xpath/.//button[text()='Back to the start']");
    await s.page.waitForSelector("#dialog:not([hidden])", { timeout: kReactLimit });
  });

  it("lays the keys out below the picture on an upright phone, where the picture fills the width", async () => {
    await s.phone(...kUpright);
    await s.open();
    await s.tapElement("#play");
    await waitForKeys(s, ["Instructions", "Reset the hall of fame", "Music on/off", "Back to the start"]);
    const picture = await s.canvasBox();
    assert.deepEqual([picture.x, picture.width], [0, 320], "the picture fills the width");
    for (const key of await shownKeys(s)) assert.ok(key.y >= picture.y + picture.height, `${key.text} below`);
    await assertKeysBesidePicture(s);
    await s.tap(320, 240);
    assert.ok(await s.waitForFrame(showsRing), "a game, its picture read at one device pixel each");
    await waitForKeys(s, ["Pause", "Leave", "Music on/off"]);
    await assertKeysBesidePicture(s);
  });


  it("aims and charges with a finger held on the playfield, and fires when it is lifted", async () => {
    const finger = await s.touch(100, 380);
    await finger.move(60, 400);
    assert.ok(await s.waitForFrame((f) => showsCrossNear(f, 60, 400)), "the cross under the finger");
    assert.ok(await s.waitForFrame((f) => meterMark(f) > 216 && meterMark(f) < 310), "charging");
    const charged = await s.waitForFrame((f) => meterMark(f) === 216);
    assert.ok(charged, "charged to the top");
    const path = { x: 70, y: 400, w: 170, h: 70 };
    await s.recordFrames(path);
    await finger.lift();
    await sleep(3000);
    const seenAt = shotPositions(await s.recordedFrames(), charged, path);
    assert.ok(seenAt.length >= 2, "a shot in flight");
    assert.ok(seenAt.at(-1) < seenAt[0] - 5, "the shot moves left");
  });

  it("fires nothing for a touch the system cancels; the next finger lifted fires", async () => {
    assert.ok(await s.waitForFrame((f) => meterMark(f) === 316), "the meter empty");
    const finger = await s.touch(60, 400);
    const charging = await s.waitForFrame((f) => meterMark(f) < 300 && showsCrossNear(f, 60, 400));
    assert.ok(charging, "charging");
    const path = { x: 70, y: 400, w: 170, h: 70 };
    await s.recordFrames(path);
    await finger.cancel();
    await sleep(2500);
    assert.deepEqual(shotPositions(await s.recordedFrames(), charging, path), [], "no shot");

    const charged = await s.waitForFrame((f) => meterMark(f) === 216);
    await s.recordFrames(path);
    await s.tap(60, 400);
    await sleep(3000);
    assert.ok(shotPositions(await s.recordedFrames(), charged, path).length >= 2, "the next tap fires");
  });

  it("pauses and resumes by its button, and leaves the game by Leave", async () => {
    await s.tapElement("#pause");
    await waitForKeys(s, ["Resume", "Music on/off"]);
    assert.equal(await ringTurns(), false, "paused");
    await s.tapElement("#pause");
    await waitForKeys(s, ["Pause", "Leave", "Music on/off"]);
    assert.equal(await ringTurns(), true, "going again");
    await s.tapElement("xpath/.//button[text()='Leave']");
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame)), "back on the title");
  });

  it("pauses a game when the page is hidden, and keeps it paused when the page comes back", async () => {
    await s.tap(320, 240);
    assert.ok(await s.waitForFrame(showsRing), "a game");
    await waitForKeys(s, ["Pause", "Leave", "Music on/off"]);
    const other = await s.browser.newPage();
    await other.bringToFront();
    await s.page.waitForFunction(() => document.visibilityState === "hidden");
    await sleep(1500);
    await s.page.bringToFront();
    await other.close();
    await s.page.waitForFunction(() => document.visibilityState === "visible");
    await waitForKeys(s, ["Resume", "Music on/off"]);
    assert.equal(await ringTurns(), false, "still paused");
    await s.tapElement("#pause");
    assert.equal(await ringTurns(), true, "resumed by the button");
    await s.tapElement("xpath/.//button[text()='Leave']");
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame)), "back on the title");
  });

  it("takes a name as an Android keyboard sends it, ends it on Enter, and keeps it", async () => {
    // A table any result enters.
    const seeded = ["AB", "CD", "EF", "GH", "IJ", "KL", "MN"].map((name) => [name, 0, 0, 0]);
    await s.tapElement("xpath/.//button[text()='Back to the start']");
    await s.page.waitForSelector("#dialog:not([hidden])", { timeout: kReactLimit });
    await s.storeFame(scoreFileBytes(seeded));
    await s.open();
    await s.tapElement("#play");
    assert.ok(await s.waitForFrame(showsTitle(seeded)), "the stored table");
    await s.tap(320, 240);
    assert.ok(await s.waitForFrame(showsRing), "a game");
    await s.tapElement("xpath/.//button[text()='Leave']");
    assert.ok(await s.waitForFrame(showsNameEntryPrompt), "the name entry");
    await s.page.waitForSelector("#name-form:not([hidden])", { timeout: kReactLimit });
    assert.match(await s.page.$eval("#name-label", (label) => label.textContent), /Tap to type your name/);
    await assertKeysBesidePicture(s);
    await s.tap(320, 240);
    await s.page.waitForFunction(() => document.activeElement?.id === "name");

    // Composed text with key code 229, as Android's keyboards send it, corrected once (the n
    // becomes a b), then committed; a letter at a player's pace.
    const client = await s.cdp();
    for (const text of ["w", "we", "wen", "web"]) {
      await client.send("Input.dispatchKeyEvent", { type: "rawKeyDown", windowsVirtualKeyCode: 229, key: "Unidentified" });
      await client.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
      await client.send("Input.dispatchKeyEvent", { type: "keyUp", windowsVirtualKeyCode: 229, key: "Unidentified" });
      await sleep(300);
    }
    await client.send("Input.insertText", { text: "web" });
    await sleep(300);
    const typed = await s.waitForStoredFame((rows) => rows.some((row) => row[0] === "WEB"));
    assert.ok(typed, "WEB in the table while it is typed");
    await s.page.keyboard.press("Enter");
    await s.page.waitForFunction(() => document.activeElement?.id !== "name");
    await waitForKeys(s, ["Instructions", "Reset the hall of fame", "Music on/off", "Back to the start"]);
    await s.open();
    const kept = await s.waitForStoredFame((rows) => rows.some((row) => row[0] === "WEB"));
    assert.ok(kept, "kept after a reload");
  });

  it("is installable", async () => {
    await s.open();
    const client = await s.cdp();
    const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = await (await fetch(`${s.origin}/manifest.webmanifest`)).json();
    assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ["192x192", "512x512"]);
  });

  it("starts and plays with the server gone after one visit, asking it nothing", async () => {
    await s.open();
    await s.page.waitForFunction(async () => (await navigator.serviceWorker.ready).active.state === "activated",
      { timeout: kReactLimit });
    const port = s.server.address().port;
    await new Promise((done) => {
      s.server.close(done);
      s.server.closeAllConnections();
    });
    const answers = [];
    const note = (response) => answers.push(response.fromServiceWorker());
    s.page.on("response", note);
    try {
      await s.open();
      await s.tapElement("#play");
      await waitForKeys(s, ["Instructions", "Reset the hall of fame", "Music on/off", "Back to the start"]);
      await s.tap(320, 240);
      assert.ok(await s.waitForFrame(showsRing), "a game");
      assert.ok(answers.length >= 8, "the site's files were asked for");
      assert.ok(answers.every(Boolean), "every one answered by the service worker");
      await s.tapElement("xpath/.//button[text()='Leave']");
      await s.tapElement("xpath/.//button[text()='Back to the start']");
    } finally {
      s.page.off("response", note);
      s.server = await serve(kSite, port);
    }
  });

  it("takes a new build whole, never a page of one with the program of another", async () => {
    const folder = mkdtempSync(join(tmpdir(), "zirkulon-builds-"));
    try {
      const build = (name) => {
        const site = join(folder, name);
        cpSync(kSite, site, { recursive: true });
        writeFileSync(join(site, "zirkulon.js"), `${readFileSync(join(site, "zirkulon.js"), "utf8")}\n` +
          `window.zirkulonBuild = "${name}";\n`);
        writeFileSync(join(site, "index.html"), readFileSync(join(site, "index.html"), "utf8")
          .replace("<head>", `<head>\n  <meta name="build" content="${name}">`));
        execFileSync("cmake", [`-DSITE_DIR=${site}`, `-DTEMPLATE=${new URL("../../web/service_worker.js", import.meta.url).pathname}`,
          "-P", new URL("../../web/fingerprint.cmake", import.meta.url).pathname]);
        return site;
      };
      // Each load: the page's build and its program's, once both are there.
      const loaded = async () => {
        for (let i = 0; i < 50; ++i) {
          try {
            await s.page.waitForFunction(() => window.zirkulonBuild, { timeout: 2000 });
            return await s.page.evaluate(() =>
              [document.querySelector("meta[name=build]")?.content, window.zirkulonBuild]);
          } catch {
            // The page loaded again meanwhile.
          }
        }
        throw new Error("no build loaded");
      };
      // Visits until the build is taken (its worker installs meanwhile, fetching every file).
      const until = async (name) => {
        const deadline = performance.now() + 90000;
        while (performance.now() < deadline) {
          await s.open().catch(() => {});
          await sleep(3000);
          const [page, program] = await loaded();
          assert.equal(page, program, "one build for the page and the program");
          if (page === name) return;
        }
        assert.fail(`build ${name} was not taken`);
      };
      s.server.site = build("A");
      await until("A");
      s.server.site = build("B");
      await until("B");
    } finally {
      s.server.site = kSite;
      rmSync(folder, { recursive: true, force: true });
    }
  });
});

// Where a shot is seen in each recorded frame of the box: the mean x of the pixels that differ
// from the reference frame, when enough do.
function shotPositions(frames, reference, box) {
  const seenAt = [];
  for (const frame of frames) {
    let sumX = 0;
    let changed = 0;
    for (let y = 0; y < box.h; ++y) {
      for (let x = 0; x < box.w; ++x) {
        if (!frame.near(x, y, reference.at(box.x + x, box.y + y), 8)) {
          sumX += box.x + x;
          ++changed;
        }
      }
    }
    if (changed >= 10) seenAt.push(sumX / changed);
  }
  return seenAt;
}

// What a tap on the picture presses and which keys show, screen by screen, with a stand-in for the
// program that asks for the keys each screen of the game asks for (the game's own screens are
// tested in the program's tests), keeps files in its folder and notes every key and character it is
// given. What it asked since the page last looked is window.asked, or first the tables queued in
// window.pending.
describe("the page's keys for each screen, on a phone", () => {
  let s;
  let folder;
  before(async () => {
    folder = mkdtempSync(join(tmpdir(), "zirkulon-stand-in-"));
    cpSync(kSite, folder, { recursive: true });
    writeFileSync(join(folder, "zirkulon.js"), `window.createZirkulon = async (module) => {
      window.asked = new Uint8Array(256);
      window.pending = [];
      window.files = {};
      window.given = [];
      window.looks = 0;
      module.takeAskedInput = () => {
        window.looks += 1;
        return (window.pending.shift() || window.asked).slice();
      };
      module.gameFile = (name) => (window.files[name] ? new Uint8Array(window.files[name]) : null);
      for (const type of ["keydown", "keyup", "keypress"]) {
        window.addEventListener(type, (event) => window.given.push(type === "keypress"
          ? String.fromCharCode(event.charCode) : \`\${type}:\${event.code}:\${event.keyCode}\`));
      }
      return module;
    };`);
    s = await Session.start(folder);
    await s.phone(...kLandscape);
    await s.open();
    await s.tapElement("#play");
    await s.page.waitForFunction(() => window.asked);
  });
  after(async () => {
    await s.stop();
    rmSync(folder, { recursive: true, force: true });
  });

  // The keys a screen asks for: 0 the typed characters, 1 the mouse, else key codes. The title
  // asks for the replays' keys, 0 to 7, while it shows the hall of fame.
  // Each screen: the keys it asks for, what a tap presses, the keys shown and what each presses
  // (the page switch aside).
  const kReplayKeys = [48, 49, 50, 51, 52, 53, 54, 55];
  const kTitle = [27, 32, 13, 112, ...kReplayKeys];
  const kPlay = [27, 80, 1];
  const kScreens = [
    { screen: "title", asked: kTitle, tap: "Enter",
      keys: ["Instructions", "Reset the hall of fame", "Music on/off", "Back to the start"],
      presses: ["F1", "KeyM", "Escape"] },
    { screen: "reset question", asked: [...kTitle, 89, 78], tap: "Enter",
      keys: ["Instructions", "Yes, reset", "No", "Music on/off", "Back to the start"],
      presses: ["KeyY", "KeyN", "KeyM", "Escape"] },
    { screen: "name entry", asked: [27, 32, 13, 112, 0], tap: null,
      keys: ["Tap to type your name", "Done", "Instructions", "Back to the start"],
      presses: ["Enter", "Escape"] },
    { screen: "play", asked: kPlay, tap: null, keys: ["Pause", "Leave", "Music on/off"],
      presses: ["KeyP", "Escape", "KeyM"] },
    { screen: "pause", asked: [80], tap: null, keys: ["Resume", "Music on/off"], presses: ["KeyP", "KeyM"] },
    { screen: "level end", asked: [32, 27], tap: "Space", keys: ["Music on/off"], presses: ["KeyM"] },
    { screen: "congratulations", asked: [27, 13], tap: "Enter", keys: ["Music on/off"], presses: ["KeyM"] },
  ];
  const kCodes = { Enter: 13, Space: 32, Escape: 27, F1: 112, KeyP: 80, KeyY: 89, KeyN: 78, KeyM: 77 };
  for (const { screen, asked, tap, keys, presses } of kScreens) {
    it(`on the ${screen}, a tap presses ${tap || "no key"} and the keys are ${keys.join(", ") || "none"}`, async () => {
      const looks = await s.page.evaluate((codes) => {
        window.asked.fill(0);
        for (const code of codes) window.asked[code] = 1;
        return window.looks;
      }, asked);
      // Screens with the same keys shown (none) are told apart only once the page has looked.
      await s.page.waitForFunction((before) => window.looks > before, {}, looks);
      await waitForKeys(s, keys);
      await s.page.evaluate(() => { window.given = []; });
      await s.tap(320, 240);
      await sleep(200);
      const pressed = (await s.page.evaluate(() => window.given)).filter((key) => key.startsWith("keydown"));
      assert.deepEqual(pressed, tap ? [`keydown:${tap}:${kCodes[tap]}`] : []);
      if (screen === "name entry") {
        assert.equal(await s.page.evaluate(() => document.activeElement?.id), "name", "the keyboard's field");
      }

      await s.page.evaluate(() => { window.given = []; });
      for (const button of await s.page.$$("#keys button:not([hidden]):not(#switch)")) {
        const box = await button.boundingBox();
        await s.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      }
      await sleep(200);
      const given = await s.page.evaluate(() => window.given);
      assert.deepEqual(given.filter((key) => key.startsWith("keydown")),
        presses.map((key) => `keydown:${key}:${kCodes[key]}`), "the buttons' keys");
      assert.equal(given.filter((key) => key.startsWith("keyup")).length, presses.length, "each let go");
    });
  }

  // The stand-in asks for these keys from now on, once the page has looked twice.
  const ask = async (codes) => {
    const looks = await s.page.evaluate((asked) => {
      window.asked.fill(0);
      for (const code of asked) window.asked[code] = 1;
      return window.looks;
    }, codes);
    await s.page.waitForFunction((before) => window.looks > before + 1, {}, looks);
  };
  const pressed = async () => (await s.page.evaluate(() => window.given)).filter((key) => key.startsWith("keydown"));

  // A replay file's start: its name, format, the version that recorded it and the result.
  const replayStart = ([score, longest, rounds], format = 1) => {
    const bytes = Buffer.alloc(38);
    bytes.write("ZRKREPLY", 0, "latin1");
    bytes.writeUInt32LE(format, 8);
    bytes[12] = 5;
    bytes.write("1.0.0", 13, "latin1");
    [score, longest, rounds].forEach((number, i) => bytes.writeInt32LE(number, 18 + 4 * i));
    return bytes;
  };

  it("takes a tap on a row for its replay only on the hall of fame and when the file holds the row's result", async () => {
    const rows = kDefaultFame.map((row) => [...row]);
    rows[0] = ["ACE", 5000, 12, 2];
    const result = rows[0].slice(1);
    const watch = "keydown:Digit1:49";
    const start = "keydown:Enter:13";
    // Each case: the file beside row 1, whether the title shows the hall of fame (a controller's Y
    // switches it with no key the page sees), what a tap on row 1 presses, and whether the page
    // offers the file to download.
    const kCases = [
      ["the row's replay", replayStart(result), true, watch, true],
      ["the row's replay, of the format that keeps the frames", replayStart(result, 2), true, watch, true],
      ["the row's replay beside a table cut short, which the game takes for its default one",
        replayStart(result), true, start, false, rows.slice(0, 6)],
      ["one of another score, left from an older table", replayStart([4000, 12, 2]), true, start, false],
      ["one of another longest run", replayStart([5000, 11, 2]), true, start, false],
      ["one of other rounds", replayStart([5000, 12, 1]), true, start, false],
      ["one of a later format", replayStart(result, 3), true, start, false],
      ["no replay", Buffer.from("not a replay at all, though long enough"), true, start, false],
      ["none", null, true, start, false],
      ["the row's replay, the instructions shown", replayStart(result), false, start, null],
    ];
    for (const [what, file, hallOfFame, tap, offered, table = rows] of kCases) {
      await s.page.evaluate((scores, replay) => {
        window.files = { "scores.dat": scores };
        if (replay) window.files["replay-1.zrp"] = replay;
      }, [...scoreFileBytes(table)], file && [...file]);
      await ask(hallOfFame ? kTitle : kTitle.filter((code) => !kReplayKeys.includes(code)));
      await s.page.evaluate(() => { window.given = []; });
      await s.tap(100, 223);
      await sleep(200);
      assert.deepEqual(await pressed(), [tap], what);
      if (offered === null) continue;
      await sleep(300);
      const options = await s.page.$$eval("#replay-download option[value$='.zrp']",
        (list) => list.map((option) => option.value));
      assert.deepEqual(options, offered ? ["replay-1.zrp"] : [], `${what}: offered to download`);
    }
  });

  it("pauses a game in play when the page is hidden, and never resumes one paused just before", async () => {
    // Each case: what the stand-in asks once the page is hidden, and the keys it is given. What it
    // asked since the page last looked holds the game's frames either way.
    for (const [what, then, given] of [["in play", kPlay, ["keydown:KeyP:80"]], ["paused", [80], []]]) {
      await ask(kPlay);
      await s.page.evaluate((play, asked) => {
        const table = (codes) => {
          const marks = new Uint8Array(256);
          for (const code of codes) marks[code] = 1;
          return marks;
        };
        window.given = [];
        window.addEventListener("visibilitychange", () => {
          window.pending = [table(play)];
          window.asked = table(asked);
        }, { capture: true, once: true });
      }, kPlay, then);
      const other = await s.browser.newPage();
      await other.bringToFront();
      await s.page.waitForFunction(() => document.visibilityState === "hidden");
      await sleep(1000);
      await s.page.bringToFront();
      await other.close();
      await s.page.waitForFunction(() => document.visibilityState === "visible");
      await sleep(300);
      assert.deepEqual(await pressed(), given, what);
    }
  });

  it("names the title's other page on its switch, also when Space comes from a keyboard", async () => {
    await s.page.evaluate((codes, replayKeys) => {
      window.asked.fill(0);
      for (const code of codes) window.asked[code] = 1;
      // The title's page switches on Space, and asks for the replays' keys on the hall of fame only.
      window.addEventListener("keydown", (event) => {
        if (event.code === "Space") for (const code of replayKeys) window.asked[code] ^= 1;
      });
    }, kTitle, kReplayKeys);
    await waitForKeys(s, ["Instructions", "Reset the hall of fame", "Music on/off", "Back to the start"]);
    await s.tapElement("#switch");
    await waitForKeys(s, ["Hall of fame", "Reset the hall of fame", "Music on/off", "Back to the start"]);
    await s.page.keyboard.press("Space");
    await waitForKeys(s, ["Instructions", "Reset the hall of fame", "Music on/off", "Back to the start"]);
  });

  it("gives the game the letters of the name field, as it changes, and Backspaces", async () => {
    await s.page.evaluate(() => {
      window.asked.fill(0);
      for (const code of [27, 32, 13, 112, 0]) window.asked[code] = 1;
    });
    await waitForKeys(s, ["Tap to type your name", "Done", "Instructions", "Back to the start"]);
    await s.tap(320, 240);
    await s.page.waitForFunction(() => document.activeElement?.id === "name");
    const client = await s.cdp();
    const given = async (step) => {
      await s.page.evaluate(() => { window.given = []; });
      await step();
      await sleep(100);
      return (await s.page.evaluate(() => window.given)).filter((key) => !key.startsWith("keyup"));
    };
    const compose = (text) => () => client.send("Input.imeSetComposition",
      { text, selectionStart: text.length, selectionEnd: text.length });
    const kBackspace = "keydown:Backspace:8";
    // Each case: what happens, and what the game is given.
    const cases = [
      [compose("a"), ["A"]],
      [compose("ab"), ["B"]],
      [compose("ab1 "), []],                       // no letters: no change of the name
      [compose("aX"), [kBackspace, "X"]],          // a correction
      [() => client.send("Input.insertText", { text: "aX" }), []],
      [() => client.send("Input.insertText", { text: "cdefghij" }), ["C", "D", "E", "F", "G", "H"]],  // eight at most
      [() => s.page.keyboard.press("Backspace"), [kBackspace]],
    ];
    for (const [step, expected] of cases) assert.deepEqual(await given(step), expected);
    await s.page.evaluate(() => { document.getElementById("name").value = ""; });
    assert.deepEqual(await given(() => s.page.keyboard.press("Backspace")), [kBackspace],
      "Backspace on an empty field");
    assert.deepEqual(await given(() => s.page.keyboard.press("Enter")), ["keydown:Enter:13"]);
    assert.notEqual(await s.page.evaluate(() => document.activeElement?.id), "name", "the keyboard closes");
  });
});
