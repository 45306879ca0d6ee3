// Replays in the browser, in headless Chromium: the site's own program verifies the games kept in
// tests/replays/ to their recorded results; a game played in the page is kept in the browser's
// storage, downloaded from the hall of fame and verified by the Linux program, and watched with 0
// after the page is loaded again; a file chosen in the page is watched and one dropped onto it
// that is no replay is refused; on a phone, a tap on a row watches that row's game.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, afterEach, before, describe, it } from "node:test";

import { hallOfFameProblems, kDefaultFame, meterMark, showsNameEntryPrompt, showsReplayMark } from
  "./picture.mjs";
import { kAssets, kFameDatabase, kReactLimit, scoreFileBytes, Session, sleep } from "./session.mjs";

const kKeptGames = new URL("../replays/", import.meta.url).pathname;
const kLinuxProgram = `${kAssets}zirkulon`;
const kLaterFiles = ["music/music.ogg", "music/tacky_background_music.ogg"];

// The red mark of the title's note (10, 190).
const kNoteBox = { x: 10, y: 190, w: 12 * 8, h: 8 };
const showsNote = (frame) => frame.count([255, 80, 80], kNoteBox, 4) > 20;
// The last game's replay offered to download, below the table.
const kLastGameOffered = "#replays:not([hidden]) option[value='replay-last.zrp']";
// The speed meter's mark: a game on the screen.
const showsGame = (frame) => meterMark(frame) > 0;

// The longest of the games kept in tests/replays/: watched, it is still on when Escape comes.
function longestKeptGame() {
  const games = readdirSync(kKeptGames).filter((name) => name.endsWith(".zrp"));
  const size = (name) => readFileSync(`${kKeptGames}${name}`).length;
  return `${kKeptGames}${games.reduce((a, b) => (size(b) > size(a) ? b : a))}`;
}

// The Linux program's check of a replay file: its status and what it printed.
function verifyOnLinux(file) {
  const run = spawnSync(kLinuxProgram, ["--verify", file], { encoding: "utf8", timeout: 60000 });
  return { status: run.status, output: `${run.stdout}${run.stderr}`.trim() };
}

// The result the Linux program reaches with a kept game: [score, longest run, rounds].
function keptResult(file) {
  const { output } = verifyOnLinux(file);
  const found = output.match(/score (\d+), longest run (\d+), rounds (\d+)/);
  assert.ok(found, output);
  return found.slice(1).map(Number);
}

describe("replays in the site", () => {
  let s;
  let table;  // the hall of fame after the game played in the page
  const showsTitle = (rows) => (frame) => hallOfFameProblems(frame, rows).length === 0;

  before(async () => {
    assert.ok(existsSync(kLinuxProgram), `${kLinuxProgram} is built (make web builds it)`);
    s = await Session.start();
    await s.open();
    s.takeProblems();
  });
  after(async () => {
    await s?.stop();
  });
  afterEach(() => {
    assert.deepEqual(s.takeProblems(), [], "nothing on the page's error channel");
  });

  it("verifies every kept game with the site's own program to its recorded result", async () => {
    const games = readdirSync(kKeptGames).filter((name) => name.endsWith(".zrp")).sort();
    assert.ok(games.length > 0, "kept games in tests/replays/");
    await s.page.waitForFunction(() => typeof window.createZirkulon === "function");
    for (const game of games) {
      const started = performance.now();
      // The program of the page, started with a command line, the file handed over as the page
      // hands over the music.
      const run = await s.page.evaluate(async (name, bytes, music) => {
        const laterFiles = new Map([[`/verify/${name}`, new Uint8Array(bytes)]]);
        for (const file of music) {
          laterFiles.set(`/${file}`, new Uint8Array(await (await fetch(file)).arrayBuffer()));
        }
        const printed = [];
        const status = await new Promise((done) => {
          const config = {
            arguments: ["--verify", `/verify/${name}`],
            laterFiles,
            canvas: document.createElement("canvas"),
            print: (text) => printed.push(text),
            printErr: (text) => printed.push(text),
            onExit: done,
            onAbort: () => done("aborted"),
          };
          // The game's data as the page hands it to every run.
          window.zirkulonDataPackage(config);
          window.createZirkulon(config)
            .catch((error) => done(error.name === "ExitStatus" ? error.status : String(error)));
        });
        return { status, printed: printed.join("\n") };
      }, game, Array.from(readFileSync(`${kKeptGames}${game}`)), kLaterFiles);
      console.log(`${run.printed} (${Math.round(performance.now() - started)} ms in the page)`);
      assert.equal(run.status, 0, `${game}: ${run.printed}`);
      assert.match(run.printed, /\(as recorded\)$/);
      const [score, longest, rounds] = keptResult(`${kKeptGames}${game}`);
      assert.ok(run.printed.includes(`score ${score}, longest run ${longest}, rounds ${rounds}`),
        `${game}: the Linux program reaches the same result`);
    }
  });

  it("keeps a game played in the page, which the Linux program verifies, for the next visit", async () => {
    await s.play("Windowed");
    // The first run of the session waits for the program as the test's server first compresses it.
    assert.ok(await s.waitForFrame(showsTitle(kDefaultFame), 120000), "the title");
    await s.key("Enter");
    assert.ok(await s.waitForFrame(showsGame), "a game");
    // Twenty seconds of aiming, charging and firing, as a player would.
    for (let shot = 0; shot < 20; ++shot) {
      await s.pointAt(60 + ((shot * 97) % 380), 60 + ((shot * 53) % 300));
      await s.page.mouse.down();
      await sleep(300 + ((shot * 131) % 400));
      await s.page.mouse.up();
      await sleep(400);
    }
    // Left with Escape, unless a landed group ended it already (then Escape would quit the title).
    if (showsGame(await s.gameFrame())) await s.key("Escape");
    // A result that earns a row asks for a name first.
    const left = await s.waitForFrame((f) => showsNameEntryPrompt(f) || showsTitle(kDefaultFame)(f));
    assert.ok(left, "the game left");
    if (showsNameEntryPrompt(left)) {
      await s.page.keyboard.type("web", { delay: 250 });
      await s.key("Enter");
    }
    table = showsNameEntryPrompt(left)
      ? await s.waitForStoredFame((rows) => rows.some(([name]) => name === "WEB")) : kDefaultFame;
    await s.page.waitForSelector(kLastGameOffered, { timeout: kReactLimit });

    // The download, as the browser saves it.
    const folder = mkdtempSync(join(tmpdir(), "zirkulon-downloads-"));
    try {
      const client = await s.cdp();
      await client.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
      await s.page.select("#replay-download", "replay-last.zrp");
      const file = join(folder, "zirkulon-replay-last.zrp");
      const deadline = performance.now() + kReactLimit;
      while (!existsSync(file) && performance.now() < deadline) await sleep(100);
      const downloaded = readFileSync(file);
      assert.deepEqual(downloaded, await s.storedFile(`${kFameDatabase}/replay-last.zrp`),
        "the file kept in the browser's storage");
      const linux = verifyOnLinux(file);
      console.log(`the browser's game on Linux: ${linux.output} (${downloaded.length} bytes)`);
      assert.equal(linux.status, 0, linux.output);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }

    // The next visit: the last game is there to watch, with its mark.
    await s.open();
    await s.play(null);
    assert.ok(await s.waitForFrame(showsTitle(table)), "the table after the reload");
    assert.ok(await s.page.waitForSelector(kLastGameOffered, { timeout: kReactLimit }),
      "offered after the reload");
    await s.key("0");
    assert.ok(await s.waitForFrame(showsReplayMark), "the game watched");
    await s.key("Escape");
    assert.ok(await s.waitForFrame((f) => showsTitle(table)(f) && !showsReplayMark(f)), "back on the title");
  });

  it("watches a replay file chosen in the page, and refuses one dropped onto it that is no replay", async () => {
    assert.ok(await s.waitForFrame((f) => showsTitle(table)(f) && !showsNote(f)), "the title without a note");
    // A score file dropped by mistake.
    await s.page.evaluate((bytes) => {
      const files = new DataTransfer();
      files.items.add(new File([new Uint8Array(bytes)], "scores.dat"));
      document.getElementById("canvas").dispatchEvent(new DragEvent("drop", { dataTransfer: files,
        bubbles: true, cancelable: true }));
    }, Array.from(scoreFileBytes(kDefaultFame)));
    assert.ok(await s.waitForFrame((f) => showsTitle(table)(f) && showsNote(f)), "NOT A REPLAY on the title");

    const chooser = await s.page.$("#replay-file");
    await chooser.uploadFile(longestKeptGame());
    assert.ok(await s.waitForFrame(showsReplayMark), "the chosen file watched");
    await s.key("Escape");
    assert.ok(await s.waitForFrame((f) => showsTitle(table)(f) && !showsReplayMark(f)), "back on the title");
    await s.endRun();
  });
});

describe("replays on a phone", () => {
  let s;

  before(async () => {
    s = await Session.start();
    await s.phone(740, 320, 3);
    await s.open();
  });
  after(async () => {
    const problems = s.takeProblems();
    await s.stop();
    assert.deepEqual(problems, [], "the page had no problems");
  });

  it("watches a row's game by a tap on the row", async () => {
    // A table that holds a kept game's result, with its replay beside the row.
    const game = longestKeptGame();
    const [score, longest, rounds] = keptResult(game);
    const rows = kDefaultFame.map((row) => [...row]);
    rows[2] = ["KEPT", score, longest, rounds];
    rows.sort((a, b) => b[1] - a[1]);
    const row = rows.findIndex(([name]) => name === "KEPT");
    await s.storeFame(scoreFileBytes(rows));
    await s.storeFile(`${kFameDatabase}/replay-${row + 1}.zrp`, readFileSync(game));
    await s.open();
    await s.tapElement("#play");
    assert.ok(await s.waitForFrame((f) => hallOfFameProblems(f, rows).length === 0, 120000), "the table");
    // Only the row with a replay is offered to download, by its name.
    await s.page.waitForSelector("#replays:not([hidden]) option[value$='.zrp']", { timeout: kReactLimit });
    assert.deepEqual(await s.page.$$eval("#replay-download option[value$='.zrp']",
      (options) => options.map((option) => [option.value, option.textContent])),
    [[`replay-${row + 1}.zrp`, `${row + 1}. KEPT (${score})`]]);
    await s.tap(100, 219 + 12 * row + 4);
    assert.ok(await s.waitForFrame(showsReplayMark),
      "the row's game watched");
    await s.tapElement("xpath/.//button[text()='Leave']");
    assert.ok(await s.waitForFrame((f) => hallOfFameProblems(f, rows).length === 0), "the table again");
  });
});
