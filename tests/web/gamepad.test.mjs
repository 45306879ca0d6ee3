// The site played with a gamepad alone, in headless Chromium: the page is given a gamepad of the
// browser's standard layout by standing in for navigator.getGamepads before the program starts.
// Y switches the title's page, Start starts a game, the sticks aim, A charges and fires, B leaves,
// and the d-pad enters a name that the browser keeps.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import {
  findPicture, hallOfFameProblems, meterMark, pictureFile, ringCover, showsNameEntryPrompt,
} from "./picture.mjs";
import { kAssets, kReactLimit, scoreFileBytes, Session, sleep } from "./session.mjs";

// The standard layout's buttons and axes.
const kA = 0, kB = 1, kY = 3, kStart = 9, kUp = 12, kRight = 15;
const kLeftX = 0, kLeftY = 1, kRightY = 3;
// A table any score reaches, so that leaving a game asks for a name.
const kSeeded = ["A", "B", "C", "D", "E", "F", "G"].map((name) => [name, 0, 0, 0]);

// Before any script of the page: one gamepad, plugged in, that the test moves through
// window.testPad. The browser hands out a new sample of it whenever its timestamp moves on.
function standInGamepad() {
  const pad = {
    id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
    timestamp: 1, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  window.testPad = {
    button(index, down) {
      pad.buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp += 1;
    },
    axis(index, value) {
      pad.axes[index] = value;
      pad.timestamp += 1;
    },
  };
  Object.defineProperty(Navigator.prototype, "getGamepads", {
    configurable: true,
    value: () => [{ ...pad, axes: [...pad.axes], buttons: [...pad.buttons] }, null, null, null],
  });
}

describe("the site with a gamepad", () => {
  let s;
  let playBackground = null;
  const aimingCross = pictureFile(`${kAssets}gfx/aim.png`);
  const showsRing = (frame) => ringCover(frame, playBackground) > 0.5;
  const crossIn = (frame, box) => findPicture(frame, aimingCross, box);

  const button = (index, down) => s.page.evaluate((i, d) => window.testPad.button(i, d), index, down);
  const axis = (index, value) => s.page.evaluate((i, v) => window.testPad.axis(i, v), index, value);
  // Pressed and let go at a player's pace.
  const tap = async (index) => {
    await button(index, true);
    await sleep(200);
    await button(index, false);
    await sleep(200);
  };

  before(async () => {
    s = await Session.start();
    await s.page.evaluateOnNewDocument(standInGamepad);
    await s.open();
    playBackground = await s.decodePicture(`${kAssets}gfx/bg2.jpg`, "image/jpeg");
    await s.storeFame(scoreFileBytes(kSeeded));
    await s.open();
    s.takeProblems();
  });
  after(async () => {
    await s?.stop();
  });

  it("switches the title's page with Y, starts a game with Start, aims with the sticks, fires with A and enters a name with the d-pad",
    async () => {
      await s.play("Windowed");
      // The first run compiles the program, which takes long on a busy machine.
      assert.ok(await s.waitForFrame((f) => hallOfFameProblems(f, kSeeded).length === 0, 120000),
        "the title with the stored table");
      // The page follows the title's page, which no key of its own switched: the replays' bar
      // stands below the hall of fame only.
      const bar = (state) => s.page.waitForSelector(`#replays${state}`, { timeout: kReactLimit });
      await bar(":not([hidden])");
      await tap(kY);
      await bar("[hidden]");
      assert.ok(await s.waitForFrame((f) => hallOfFameProblems(f, kSeeded).length > 0), "the instructions");
      await tap(kY);
      await bar(":not([hidden])");
      assert.ok(await s.waitForFrame((f) => hallOfFameProblems(f, kSeeded).length === 0), "the table again");
      await tap(kStart);
      assert.ok(await s.waitForFrame(showsRing), "Start starts a game");

      // The left stick moves the cross down and to the right from the top-left corner.
      await axis(kLeftX, 1);
      await axis(kLeftY, 1);
      await sleep(400);
      await axis(kLeftX, 0);
      await axis(kLeftY, 0);
      const moved = await s.waitForFrame((f) => {
        const found = crossIn(f, { x: 0, y: 20, w: 420, h: 400 });
        return found.share >= 0.9 && found.x > 40 && found.y > 60;
      });
      assert.ok(moved, "the left stick moves the cross");

      // The right stick pushed up puts the cross straight above the cannon, at the top.
      await axis(kRightY, -1);
      await sleep(300);
      await axis(kRightY, 0);
      const aimed = await s.waitForFrame((f) => crossIn(f, { x: 190, y: 20, w: 100, h: 1 }).share >= 0.9);
      assert.ok(aimed, "the right stick points the cross up from the cannon");

      // A held charges the meter; let go, the shot flies and the meter empties.
      await button(kA, true);
      assert.ok(await s.waitForFrame((f) => meterMark(f) > 216 && meterMark(f) < 310),
        "holding A raises the meter");
      await button(kA, false);
      assert.ok(await s.waitForFrame((f) => meterMark(f) === 316), "A let go fires");

      // B leaves the game; the result takes a row, and the d-pad enters its name: up twice
      // for B, right takes it, up once for A, and Start enters the name with it.
      await tap(kB);
      assert.ok(await s.waitForFrame(showsNameEntryPrompt), "the name entry");
      await tap(kUp);
      await tap(kUp);
      await tap(kRight);
      await tap(kUp);
      await tap(kStart);
      const stored = await s.waitForStoredFame((rows) => rows.some(([name]) => name === "BA"));
      assert.ok(stored, "the name entered with the d-pad is kept in the browser");
      assert.deepEqual(s.takeProblems(), [], "nothing on the page's error channel");
    });
});
