// A game shared from the browser site as zirkulon-server serves it, in headless Chromium: the
// page's dialog shows the sharing box and the name's field, refuses the box without a name, and
// hands both to the program; games are played until one scores, which the page sends and the
// server verifies to the same result; the table's page lists it without JavaScript, and its Watch
// link plays it in the page.
// Run by the server's tests (tests/server/test_site.py): node share_online.mjs ORIGIN NAME
// It prints the game's result as JSON: {"id", "score", "longest_run", "rounds"}.
import assert from "node:assert/strict";

import { meterMark, showsNameEntryPrompt, showsReplayMark } from "./picture.mjs";
import { kFameDatabase, kReactLimit, kSettingsFile, Session, sleep } from "./session.mjs";

const [origin, name] = process.argv.slice(2);
const showsGame = (frame) => meterMark(frame) > 0;
const kLastGame = `${kFameDatabase}/replay-last.zrp`;

// The result a replay file records: score, longest run, rounds (after its mark, format and
// version).
function replayResult(bytes) {
  const at = 13 + bytes[12];
  return { score: bytes.readInt32LE(at), longest_run: bytes.readInt32LE(at + 4),
    rounds: bytes.readInt32LE(at + 8) };
}

async function titleShown(s) {
  await s.page.waitForFunction(() => window.ZirkulonKeys.hallOfFameShown(),
    { timeout: kReactLimit });
}

// A game of aiming and firing as a player would, left with Escape unless it ended; a name typed
// when the result earns a row. The last game's bytes once the browser keeps them.
async function playAGame(s, before) {
  await s.key("Enter");
  assert.ok(await s.waitForFrame(showsGame), "a game");
  // At the ring's lower half (its middle at 250, 200, 150 pixels across), nearest the cannon.
  for (let shot = 0; shot < 8; ++shot) {
    const angle = ((20 + ((shot * 47) % 140)) * Math.PI) / 180;
    await s.pointAt(Math.round(250 + 150 * Math.cos(angle)), Math.round(200 + 150 * Math.sin(angle)));
    await s.page.mouse.down();
    await sleep(250 + ((shot * 131) % 350));
    await s.page.mouse.up();
    await sleep(350);
  }
  if (showsGame(await s.gameFrame())) await s.key("Escape");
  const left = await s.waitForFrame((f) => showsNameEntryPrompt(f) || !showsGame(f));
  assert.ok(left, "the game left");
  if (showsNameEntryPrompt(left)) {
    await s.page.keyboard.type("web", { delay: 250 });
    await s.key("Enter");
  }
  await titleShown(s);
  const deadline = performance.now() + kReactLimit;
  for (;;) {
    const bytes = await s.storedFile(kLastGame);
    if (bytes && (!before || !bytes.equals(before))) return bytes;
    assert.ok(performance.now() < deadline, "the last game kept in the browser");
    await sleep(100);
  }
}

// The row of the verified result of that name on the server's table, once it is there.
async function sharedRow(limit) {
  const deadline = performance.now() + limit;
  for (;;) {
    const table = await (await fetch(`${origin}/api/v1/table?period=all&limit=100`)).json();
    const row = table.rows.find((r) => r.name === name);
    if (row) return row;
    assert.ok(performance.now() < deadline, `a verified result of ${name} on the table`);
    await sleep(500);
  }
}

const s = await Session.start(undefined, origin);
try {
  const page = s.page;
  await page.goto(`${origin}/play/`, { waitUntil: "load" });
  await page.waitForSelector("#sharing:not([hidden])", { timeout: kReactLimit });
  assert.equal(await page.$eval("#share", (box) => box.checked), false, "off at first");

  // The box ticked with no name: Play keeps the dialog and says why.
  await page.click("#share");
  await page.click("#play");
  await sleep(500);
  assert.equal(await page.$eval("#dialog", (d) => d.hidden), false, "the dialog stays");
  assert.match(await page.$eval("#share-name", (f) => f.validationMessage), /1 to 8 letters/);

  await page.type("#share-name", name.toLowerCase());
  await s.play("Windowed");
  await titleShown(s);
  const settings = (await s.storedFile(kSettingsFile)).toString("latin1");
  assert.match(settings, new RegExp(`\r\nshare=on\r\nname=${name}\r\n`));
  assert.doesNotMatch(settings, /server=/);

  // Games until one scores: only those are sent.
  let game = null;
  let bytes = null;
  for (let tries = 0; tries < 20 && !game; ++tries) {
    bytes = await playAGame(s, bytes);
    const result = replayResult(bytes);
    console.error(`game ${tries + 1} in the page: ${JSON.stringify(result)}`);
    if (result.score > 0) game = result;
  }
  assert.ok(game, "a game that scored");
  const row = await sharedRow(180000);
  assert.deepEqual({ score: row.score, longest_run: row.longest_run, rounds: row.rounds }, game);
  // The page's game has the server's answer too: the result's id kept with its token.
  const deadline = performance.now() + kReactLimit;
  for (;;) {
    const shared = await s.storedFile(`${kFameDatabase}/shared.txt`);
    if (shared && shared.toString("latin1").includes(`\t${row.id}\t`)) break;
    assert.ok(performance.now() < deadline, "the result's id kept in the page's shared.txt");
    await sleep(200);
  }

  // The table's page without JavaScript: the row with its Watch link.
  const watchLink = `a[href="play/#watch=${row.id}"]`;
  await page.setJavaScriptEnabled(false);
  await page.goto(`${origin}/?period=all`, { waitUntil: "load" });
  const text = await page.$eval(watchLink, (link) => link.closest("tr").textContent);
  assert.match(text, new RegExp(`${name}[\\s\\S]*${game.score}`), "the row, without JavaScript");

  // With JavaScript, the link plays the game in the page.
  await page.setJavaScriptEnabled(true);
  await page.goto(`${origin}/?period=all`, { waitUntil: "load" });
  await Promise.all([page.waitForNavigation(), page.click(watchLink)]);
  assert.ok(await s.waitForFrame(showsReplayMark, 60000), "the shared game plays in the page");
  assert.deepEqual(s.takeProblems(), []);
  console.log(JSON.stringify({ id: row.id, ...game }));
} finally {
  await s.stop();
}
