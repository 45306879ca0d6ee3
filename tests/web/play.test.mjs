// The browser site played as a player would, in headless Chromium: the start choice, the title,
// a game (the ring, aiming, charging, firing, the pause, leaving), the sound, the canvas's size,
// the end on Escape and a new run, and the hall of fame kept in the browser.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { after, afterEach, before, describe, it } from "node:test";

import {
  findPicture, hallOfFameProblems, kDefaultFame, meterMark, pictureFile, ringChanged, ringCover,
  showsNameEntryPrompt,
} from "./picture.mjs";
import {
  kAssets, kReactLimit, kSettingsFile, kSite, scoreFileBytes, scoreFileRows, Session, sleep,
} from "./session.mjs";

let playBackground = null;
const aimingCross = pictureFile(`${kAssets}gfx/aim.png`);

function showsTitle(rows, highlighted = -1) {
  return (frame) => hallOfFameProblems(frame, rows, highlighted).length === 0;
}

// The table after a game's result (name, score, max in a row, rounds) took its row: the first
// whose score it reaches; a tie takes that row over, otherwise the rows below make room and the
// last is lost.
function withEntry(table, entry) {
  const row = table.findIndex(([, score]) => score <= entry[1]);
  if (row < 0) return { rows: table, row };
  const rows = table[row][1] === entry[1] ? table.toSpliced(row, 1, entry)
    : [...table.slice(0, row), entry, ...table.slice(row, -1)];
  return { rows, row };
}

function showsRing(frame) {
  return ringCover(frame, playBackground) > 0.5;
}

// The aiming cross with its top-left corner exactly at the point.
function showsCross(frame, x, y) {
  const found = findPicture(frame, aimingCross, { x: x - 6, y: y - 6, w: 13, h: 13 });
  return found.x === x && found.y === y && found.share >= 0.9;
}

describe("the site in Chromium", () => {
  let s;
  before(async () => {
    s = await Session.start();
    await s.open();
    playBackground = await s.decodePicture(`${kAssets}gfx/bg2.jpg`, "image/jpeg");
    s.takeProblems();
  });
  after(async () => {
    await s?.stop();
  });
  afterEach(() => {
    assert.deepEqual(s.takeProblems(), [], "nothing on the page's error channel");
  });

  it("opens with the start choice, its texts and tooltips, and the game's icon", async () => {
    const time = await s.open();
    console.log(`page open to start choice: ${Math.round(time)} ms`);
    const dialog = await s.page.$eval("#dialog", (form) => ({
      caption: form.querySelector(".caption").textContent.trim(),
      legend: form.querySelector("legend").textContent.trim(),
      radios: [...form.querySelectorAll("fieldset label")].map((label) => ({
        text: label.textContent.trim(),
        tooltip: label.title,
        checked: label.querySelector("input").checked,
      })),
      play: form.querySelector("button").textContent.trim(),
      boxes: [...form.querySelectorAll("label.check")].map((label) => ({
        text: label.textContent.trim(),
        tooltip: label.title,
        checked: label.querySelector("input[type=checkbox]").checked,
      })),
    }));
    assert.deepEqual(dialog, {
      caption: "Zirkulon screen mode",
      legend: "Select screen mode",
      radios: [
        { text: "Full screen", tooltip: "This is not recommended for Windows 10", checked: false },
        { text: "Windowed", tooltip: "Recommended for Windows 10", checked: false },
      ],
      play: "Play",
      boxes: [
        { text: "Symbols on balls", tooltip: "Recommended if red and green look alike to you", checked: false },
      ],
    });
    // The page's dialog carries the same texts as the program's.
    const startup = readFileSync(new URL("../../src/shell/startup.cpp", import.meta.url), "utf8");
    for (const text of [dialog.caption, dialog.legend, dialog.play, ...[...dialog.radios, ...dialog.boxes].flatMap((r) => [r.text, r.tooltip])]) {
      assert.ok(startup.includes(`"${text}"`), `src/shell/startup.cpp has "${text}"`);
    }
    const icon = await s.page.evaluate(async () => {
      const link = document.querySelector("link[rel=icon]");
      const response = await fetch(link.href);
      return { status: response.status, bytes: Array.from(new Uint8Array(await response.arrayBuffer())) };
    });
    assert.equal(icon.status, 200);
    assert.deepEqual(Buffer.from(icon.bytes), readFileSync(`${kSite}zirkulon.ico`));
    assert.deepEqual(readFileSync(`${kSite}zirkulon.ico`), readFileSync(`${kAssets}icon2.ico`));
  });

  it("plays in the window after Windowed and Play, with sound and the hall of fame", async () => {
    const started = performance.now();
    await s.play("Windowed");
    const title = await s.waitForFrame(showsTitle(kDefaultFame));
    console.log(`Play to title screen: ${Math.round(performance.now() - started)} ms`);
    assert.ok(title, "the title screen shows the default hall of fame");
    assert.equal(await s.page.evaluate(() => document.fullscreenElement), null);
    const box = await s.canvasBox();
    assert.deepEqual([box.bufferWidth, box.bufferHeight], [1280, 960], "two buffer pixels a point");
    // No emulated GPU stands in the way in a browser: the game draws through WebGL, not through
    // SDL's software renderer into a 2D canvas.
    assert.equal(await s.page.$eval("#canvas", (canvas) => (canvas.getContext("webgl") ? "webgl"
      : canvas.getContext("webgl2") ? "webgl2" : "2d")), "webgl");

    // The music runs: the browser asks the game for samples and gets more than silence.
    await sleep(1000);
    const sound = await s.page.evaluate(() => ({ peak: window.soundPeak, blocks: window.soundBlocks }));
    assert.ok(sound.blocks > 10, `the sound runs (${sound.blocks} blocks)`);
    assert.ok(sound.peak > 0.01, `the sound is not silent (peak ${sound.peak})`);
  });

  it("starts a game on Return whose ring turns, and P pauses and resumes it", async () => {
    await s.key("Enter");
    const start = await s.waitForFrame(showsRing);
    assert.ok(start, "a ring around (250, 200)");
    assert.ok(await s.waitForFrame((frame) => showsRing(frame) && ringChanged(frame, start) > 200),
      "the ring turns");

    await s.key("p");
    await sleep(500);
    const paused = await s.gameFrame();
    await sleep(1000);
    assert.equal((await s.gameFrame()).changed(paused, { x: 0, y: 0, w: 640, h: 480 }), 0,
      "nothing moves while paused");
    await s.key("p");
    assert.ok(await s.waitForFrame((frame) => ringChanged(frame, paused) > 200),
      "the ring turns again");
  });

  it("aims with the mouse, charges while the button is held and fires on release", async () => {
    await s.pointAt(60, 400);
    assert.ok(await s.waitForFrame((f) => showsCross(f, 60, 400)), "the cross at the pointer");
    await s.pointAt(330, 390);
    assert.ok(await s.waitForFrame((f) => showsCross(f, 330, 390) && !showsCross(f, 60, 400)),
      "the cross follows the pointer");

    await s.pointAt(60, 400);
    const rest = await s.waitForFrame((f) => showsCross(f, 60, 400));
    assert.equal(meterMark(rest), 316, "the meter is empty at rest");
    await s.page.mouse.down();
    assert.ok(await s.waitForFrame((f) => meterMark(f) > 216 && meterMark(f) < 310),
      "holding the button raises the meter");
    const charged = await s.waitForFrame((f) => meterMark(f) === 216);
    assert.ok(charged, "and fills it to the top");

    // The shot flies from the cannon at (250, 460) towards the cross, leftwards: every frame
    // shown on its way is looked at.
    const path = { x: 70, y: 400, w: 170, h: 70 };
    await s.recordFrames(path);
    await s.page.mouse.up();
    await sleep(3000);
    const seenAt = [];
    for (const frame of await s.recordedFrames()) {
      let sumX = 0;
      let changed = 0;
      for (let y = 0; y < path.h; ++y) {
        for (let x = 0; x < path.w; ++x) {
          if (!frame.near(x, y, charged.at(path.x + x, path.y + y), 8)) {
            sumX += path.x + x;
            ++changed;
          }
        }
      }
      if (changed >= 10) seenAt.push(sumX / changed);
    }
    assert.ok(seenAt.length >= 2, "a shot in flight");
    assert.ok(seenAt.at(-1) < seenAt[0] - 5, "the shot moves left");
    assert.ok(await s.waitForFrame((f) => meterMark(f) === 316), "the meter empties after the shot");
  });

  it("keeps Space and the arrows from scrolling and the right button from opening a menu", async () => {
    const kept = await s.page.evaluate(() => ["keydown", "contextmenu"].map((type) => {
      const event = type === "keydown"
        ? new KeyboardEvent("keydown", { key: " ", bubbles: true, cancelable: true })
        : new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      (type === "keydown" ? window : document.getElementById("canvas")).dispatchEvent(event);
      return event.defaultPrevented;
    }));
    assert.deepEqual(kept, [true, true]);
  });

  it("follows the window's size with the picture 4:3 and the pointer on the right game pixel", async () => {
    await s.viewport(1000, 600);
    await sleep(300);
    let box = await s.canvasBox();
    assert.deepEqual([box.x, box.y, box.width, box.height], [100, 0, 800, 600]);
    await s.pointAt(200, 380);
    await sleep(300);
    await s.viewport(1000, 900);
    await sleep(300);
    box = await s.canvasBox();
    assert.deepEqual([box.x, box.y, box.width, box.height], [0, 75, 1000, 750]);
    // Back to two screen pixels a game pixel, where the picture can be read exactly.
    await s.viewport(1280, 960);
    assert.ok(await s.waitForFrame((f) => showsCross(f, 200, 380)),
      "the pointer placed at 800x600 is on game pixel (200, 380)");
  });

  it("leaves the game on Escape, and Escape on the title shows the start choice again", async () => {
    await s.key("Escape");
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame)), "back on the title screen");
    await s.endRun();
    assert.equal(await s.page.$eval("#canvas", (canvas) => canvas.hidden), true);
    assert.equal(await s.page.$$eval("input[name=mode]:checked", (inputs) => inputs.length), 0,
      "neither mode is chosen in the new dialog");

    await s.play(null);
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame)), "Play starts a new run");
    await s.endRun();
  });

  it("keeps every name typed even when the page is reloaded while the game runs", async () => {
    const seeded = ["AB", "CD", "EF", "GH", "IJ", "KL", "MN"].map((name) => [name, 0, 0, 0]);
    await s.storeFame(scoreFileBytes(seeded));
    await s.open();
    await s.play("Windowed");
    assert.ok(await s.waitForFrame(showsTitle(seeded)), "the stored table is read at start");

    // A game left at once; a ring that starts with a run of four scores even then, so the
    // result is read from the table the game stored, and must have taken its row by the rules.
    const enterName = async (letters, before) => {
      await s.key("Enter");
      assert.ok(await s.waitForFrame(showsRing), "a game");
      await s.key("Escape");
      assert.ok(await s.waitForFrame(showsNameEntryPrompt), "the name entry");
      // The game takes one letter a frame, and Return in any frame ends the entry: letters come
      // at a player's pace, not all within a frame or two of a slow browser.
      await s.page.keyboard.type(letters, { delay: 250 });
      const name = letters.toUpperCase();
      const stored = await s.waitForStoredFame((rows) => rows.some((row) => row[0] === name));
      assert.ok(stored, `${name} stored while the game runs`);
      const entry = withEntry(before, stored.find((row) => row[0] === name));
      assert.deepEqual(stored, entry.rows, "the result in its row, the others kept");
      return entry;
    };

    // A name entered, then the page reloaded at once: the program never ended.
    const entered = (await enterName("web", seeded)).rows;
    await s.key("Enter");
    assert.ok(await s.waitForFrame(showsTitle(entered)), "the name in the table");
    await s.open();
    assert.deepEqual(scoreFileRows(await s.storedFame()), entered, "kept in the browser");

    // A name half typed when the page goes is kept as far as it was typed, as when the program
    // ends during the entry.
    await s.play("Windowed");
    assert.ok(await s.waitForFrame(showsTitle(entered)), "shown after the reload");
    const { rows: typing, row } = await enterName("zo", entered);
    assert.ok(await s.waitForFrame(showsTitle(typing, row)), "the letters typed so far");
    await s.open();
    assert.deepEqual(scoreFileRows(await s.storedFame()), typing, "the letters kept");

    // And a run ended on the title as on the desktop keeps the table as well.
    await s.play(null);
    assert.ok(await s.waitForFrame(showsTitle(typing)), "the letters shown after the reload");
    await s.endRun();
    await s.open();
    assert.deepEqual(scoreFileRows(await s.storedFame()), typing, "kept after the run's end");
  });

  it("gives the default table for a damaged stored one", async () => {
    await s.storeFame(Buffer.from("AB\r\n\x01\x02"));
    await s.open();
    await s.play(null);
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame)), "the default hall of fame");
    await s.endRun();
  });

  it("hands the symbols box to the game, which keeps it, and ticks it again on the next visit", async () => {
    const box = "input[value='Symbols on balls']";
    await s.page.click(box);
    await s.play(null);
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame)), "the title screen");
    const settings = (await s.storedFile(kSettingsFile))?.toString("latin1") ?? "";
    assert.match(settings, /^symbols=on$/m, "the game's settings file");
    await s.endRun();
    await s.open();
    assert.equal(await s.page.$eval(box, (input) => input.checked), true);
    await s.page.click(box);
    await s.play(null);
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame)), "the title screen again");
    await s.endRun();
    assert.match((await s.storedFile(kSettingsFile)).toString("latin1"), /^symbols=off$/m);
  });

  it("makes the browser's full screen after Full screen and Play, and leaves it at the end", async () => {
    await s.play("Full screen");
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame)), "the title screen");
    assert.equal(await s.page.evaluate(() => document.fullscreenElement?.id), "stage");
    await s.endRun();
    await s.page.waitForFunction(() => document.fullscreenElement === null);
  });
});
