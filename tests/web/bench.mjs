// The browser site's figures in headless Chromium, measured inside the page while the game is
// played: the work of each play frame (the program's own time between two waits for the
// browser, summed over the frame), the frames shown a second, and the share of a core the
// browser's processes use over ten seconds of play; and how soon a phone on a slow connection
// shows the start choice and the title, on the first visit and on the next (from the service
// worker). `node bench.mjs SITE_FOLDER` prints figure, value, unit and target, tab separated, one
// a line.
import { readFileSync, readdirSync } from "node:fs";
import { relative } from "node:path";

import { Picture, hallOfFameProblems, kDefaultFame } from "./picture.mjs";
import { Session, sleep } from "./session.mjs";

// A slow mobile connection: 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trip.
const kSlowConnection = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8,
  uploadThroughput: 750e3 / 8 };

const kPlaySeconds = 10;
const kClockTicks = 100;  // the kernel's clock ticks a second in /proc's times

// Before any script of the page: every timer callback is timed. The program waits for the
// browser through timers alone (the paced wait before a frame, and the wait after showing it);
// the wait that follows showing a frame is the one of no delay, so it closes the frame's work.
function timeTimerCallbacks() {
  window.frameWork = [];
  let open = 0;         // the work of the frame so far, in ms
  let lastDelay = -1;   // the delay of the last timer set while a callback ran
  let running = false;
  const setTimer = window.setTimeout;
  window.setTimeout = function (callback, delay, ...rest) {
    if (running) lastDelay = Number(delay) || 0;
    if (typeof callback !== "function") return setTimer(callback, delay, ...rest);
    return setTimer(function (...args) {
      if (!window.measuring) return callback.apply(this, args);
      running = true;
      lastDelay = -1;
      const started = performance.now();
      try {
        return callback.apply(this, args);
      } finally {
        open += performance.now() - started;
        running = false;
        if (lastDelay === 0) {
          window.frameWork.push(open);
          open = 0;
        }
      }
    }, delay, ...rest);
  };
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The processor time in clock ticks of a process and every process below it.
function treeTicks(root) {
  const children = new Map();
  const ticks = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const parent = Number(fields[1]);
      ticks.set(Number(name), Number(fields[11]) + Number(fields[12]));
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch {
      // A process that ended meanwhile.
    }
  }
  let total = 0;
  const pending = [root];
  while (pending.length) {
    const pid = pending.pop();
    total += ticks.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

// The heading of the hall of fame, which only the title shows.
const kFameHeading = { x: 236, y: 168, w: 170, h: 18 };

// One visit on the slow connection, Play tapped as soon as it shows: the seconds from opening the
// page to the start choice and to the title. The title counts from the frame that first showed
// it, which the page's frame recorder notes, not from the later moment a screenshot finds it.
async function visit(session) {
  const started = performance.timeOrigin + performance.now();
  await session.page.goto(`${session.origin}/`, { waitUntil: "domcontentloaded" });
  await session.recordFrames(kFameHeading);
  await session.page.waitForSelector("#dialog:not([hidden])");
  const choice = (performance.timeOrigin + performance.now() - started) / 1000;
  await session.play(null);
  const shown = await session.waitForFrame((frame) => hallOfFameProblems(frame, kDefaultFame).length === 0,
    60000);
  if (!shown) throw new Error("the title did not show");
  const recorded = await session.recordedFrames();
  const first = recorded.find((frame) => {
    const moved = { ...kFameHeading, x: 0, y: 0 };
    return frame.changed(crop(shown, kFameHeading), moved) === 0;
  });
  if (!first) throw new Error("no frame shown was the title");
  return { choice, title: (first.shownAt - started) / 1000 };
}

function crop(picture, box) {
  const rgb = Buffer.alloc(box.w * box.h * 3);
  for (let y = 0; y < box.h; ++y) {
    const from = ((box.y + y) * picture.width + box.x) * 3;
    picture.rgb.copy(rgb, y * box.w * 3, from, from + box.w * 3);
  }
  return new Picture(box.w, box.h, rgb);
}

// The server compresses each file once, when it is first asked for: it is asked for every file
// before anything is measured, as a host that keeps its files compressed would have them.
async function primeServer(session, site) {
  const files = readdirSync(site, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(site, `${entry.parentPath ?? entry.path}/${entry.name}`));
  for (const file of files) {
    await (await fetch(`${session.origin}/${file}`, { headers: { "Accept-Encoding": "br, gzip" } })).arrayBuffer();
  }
}

async function downloadFigures(site) {
  const session = await Session.start(site);
  try {
    await primeServer(session, site);
    const client = await session.cdp();
    await client.send("Network.enable");
    await client.send("Network.setCacheDisabled", { cacheDisabled: false });
    await client.send("Network.emulateNetworkConditions", kSlowConnection);
    const first = await visit(session);
    // The service worker keeps the site once the page has it all.
    await session.page.waitForFunction(async () =>
      (await navigator.serviceWorker.ready).active.state === "activated", { timeout: 120000 });
    const second = await visit(session);
    return { first, second };
  } finally {
    await session.stop();
  }
}

const site = process.argv[2];
if (!site) {
  console.error("usage: node bench.mjs SITE_FOLDER");
  process.exit(2);
}
const session = await Session.start(site);
try {
  await primeServer(session, site);
  await session.page.evaluateOnNewDocument(timeTimerCallbacks);
  await session.open();
  await session.play("Windowed");
  await sleep(3000);
  await session.key("Enter");
  await sleep(2000);
  // Aim and fire now and then, as a player would, while the ring turns.
  const browser = session.browser.process().pid;
  await session.page.evaluate(() => {
    window.frameWork = [];
    window.measuring = true;
  });
  const before = treeTicks(browser);
  const started = performance.now();
  for (let shot = 0; performance.now() - started < kPlaySeconds * 1000; ++shot) {
    await session.pointAt(60 + (shot * 97) % 380, 380);
    await session.page.mouse.down();
    await sleep(300);
    await session.page.mouse.up();
    await sleep(700);
  }
  const seconds = (performance.now() - started) / 1000;
  const share = (treeTicks(browser) - before) / kClockTicks / seconds;
  const work = await session.page.evaluate(() => {
    window.measuring = false;
    return window.frameWork;
  });
  if (work.length < kPlaySeconds * 10) throw new Error(`only ${work.length} frames were played`);
  const print = (figure, value, unit, target) => console.log([figure, value, unit, target].join("\t"));
  print("Browser: play frame work, median", median(work).toFixed(2), "ms", 4);
  // The game's rules run once a frame: fewer than 60 shown a second is a slower game.
  print("Browser: play frames shown a second", (work.length / seconds).toFixed(1), "frames/s", 60);
  print("Browser: processes' share of a core during play", (share * 100).toFixed(0), "%", "");
} finally {
  await session.stop();
}
{
  const { first, second } = await downloadFigures(site);
  const print = (figure, value, unit, target) => console.log([figure, value, unit, target].join("\t"));
  print("Browser, slow phone connection: start choice shown", first.choice.toFixed(2), "s", 1.5);
  print("Browser, slow phone connection: title shown, first visit", first.title.toFixed(2), "s", 6);
  print("Browser, slow phone connection: title shown, next visit", second.title.toFixed(2), "s", 2);
}
