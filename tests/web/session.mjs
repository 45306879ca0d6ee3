// One headless Chromium playing the site served on 127.0.0.1: the page's problems collected,
// the game's picture read back, the sound measured, the browser's storage seeded and read.
import { readFileSync } from "node:fs";
import { mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

import { decodePng, kGameHeight, kGameWidth, Picture } from "./picture.mjs";
import { serve } from "./serve.mjs";

export const kSite = new URL("../../build-web/", import.meta.url).pathname;
export const kAssets = new URL("../../build/", import.meta.url).pathname;
// Long enough for a busy machine drawing WebGL in software.
export const kReactLimit = 20000;

// Where the hall of fame lives in the browser: the program's folder, as IndexedDB stores it.
export const kFameDatabase = "/home/web_user/.local/share/Zirkulon";
const kFameFile = `${kFameDatabase}/scores.dat`;
export const kSettingsFile = `${kFameDatabase}/settings.ini`;

const kChromiumFlags = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  // Sound without a sound card, and without waiting for a gesture the tests do make anyway.
  "--autoplay-policy=no-user-gesture-required",
  "--use-fake-device-for-media-stream",
  "--disable-renderer-backgrounding",
  "--disable-background-timer-throttling",
];

// Before any script of the page: every sample the game's audio callback writes is measured.
function measureSound() {
  window.soundPeak = 0;
  window.soundBlocks = 0;
  const descriptor = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
  Object.defineProperty(ScriptProcessorNode.prototype, "onaudioprocess", {
    configurable: true,
    get() {
      return descriptor.get.call(this);
    },
    set(handler) {
      descriptor.set.call(this, handler && ((event) => {
        handler(event);
        const buffer = event.outputBuffer;
        for (let c = 0; c < buffer.numberOfChannels; ++c) {
          for (const sample of buffer.getChannelData(c)) {
            window.soundPeak = Math.max(window.soundPeak, Math.abs(sample));
          }
        }
        ++window.soundBlocks;
      }));
    },
  });
}

// Before any script of the page: while armed, every frame the game shows is copied at the game's
// own 640x480 size as it was drawn, and the armed box of it kept. The program shows a frame and
// then waits for the browser with no delay: at the end of that timer's callback the drawing
// buffer still holds the frame. Screenshots alone come too seldom to see a fast shot on its way.
function recordFrames() {
  window.recorder = { box: null, frames: [], times: [] };
  const copy = document.createElement("canvas");
  copy.width = 640;
  copy.height = 480;
  const context = copy.getContext("2d", { willReadFrequently: true });
  context.imageSmoothingEnabled = false;
  let running = false;
  let lastDelay = -1;  // the delay of the last timer set while a callback ran
  const setTimer = window.setTimeout;
  window.setTimeout = function (callback, delay, ...rest) {
    if (running) lastDelay = Number(delay) || 0;
    if (typeof callback !== "function") return setTimer(callback, delay, ...rest);
    return setTimer(function (...args) {
      running = true;
      lastDelay = -1;
      try {
        return callback.apply(this, args);
      } finally {
        running = false;
        const { box } = window.recorder;
        const canvas = document.getElementById("canvas");
        if (box && lastDelay === 0 && canvas && !canvas.hidden && canvas.width) {
          context.drawImage(canvas, 0, 0, 640, 480);
          const rgba = context.getImageData(box.x, box.y, box.w, box.h).data;
          window.recorder.frames.push(Array.from(rgba.filter((_, i) => i % 4 !== 3)));
          window.recorder.times.push(performance.timeOrigin + performance.now());
        }
      }
    }, delay, ...rest);
  };
}

export class Session {
  // `site`: the folder served, build-web/ of this clone unless told; or `origin`, a server of
  // another's that serves the site.
  static async start(site = kSite, origin = null) {
    const session = new Session();
    if (origin) {
      session.origin = origin;
    } else {
      session.server = await serve(site, 0);
      session.origin = `http://127.0.0.1:${session.server.address().port}`;
    }
    session.profile = await mkdtemp(join(tmpdir(), "zirkulon-chromium-"));
    session.browser = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
      headless: true,
      args: kChromiumFlags,
      userDataDir: session.profile,
      defaultViewport: null,
    });
    session.page = await session.browser.newPage();
    await session.viewport(1280, 960);
    session.problems = [];
    const page = session.page;
    page.on("console", (message) => {
      if (message.type() === "error") session.problems.push(`console: ${message.text()}`);
    });
    page.on("pageerror", (error) => session.problems.push(`page: ${error.message}`));
    page.on("requestfailed", (request) => {
      session.problems.push(`request failed: ${request.url()} ${request.failure()?.errorText}`);
    });
    page.on("response", (response) => {
      if (response.status() >= 400) session.problems.push(`HTTP ${response.status()}: ${response.url()}`);
    });
    await page.evaluateOnNewDocument(measureSound);
    await page.evaluateOnNewDocument(recordFrames);
    return session;
  }

  async stop() {
    await this.browser?.close();
    if (this.server) await new Promise((done) => this.server.close(done));
    await rm(this.profile, { recursive: true, force: true });
  }

  // The page's problems since the last call.
  takeProblems() {
    const problems = this.problems;
    this.problems = [];
    return problems;
  }

  async viewport(width, height) {
    await this.page.setViewport({ width, height, deviceScaleFactor: 1 });
  }

  // A phone: a touch screen of this size in CSS pixels at the device pixel ratio.
  async phone(width, height, ratio) {
    await this.page.emulate({
      userAgent: "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) " +
        "Chrome/120.0.0.0 Mobile Safari/537.36",
      viewport: { width, height, deviceScaleFactor: ratio, isMobile: true, hasTouch: true,
        isLandscape: width > height },
    });
  }

  async open() {
    const started = performance.now();
    await this.page.goto(`${this.origin}/`, { waitUntil: "load" });
    await this.page.waitForSelector("#dialog:not([hidden])");
    return performance.now() - started;
  }

  // The start choice: the label of a radio button, or null for none; then Play.
  async play(mode) {
    if (mode) await this.page.click(`input[value="${mode}"]`);
    await this.page.click("#play");
  }

  // Escape on the title screen ends the run: the page shows the start choice again.
  async endRun() {
    await this.key("Escape");
    await this.page.waitForSelector("#dialog:not([hidden])", { timeout: kReactLimit });
  }

  async canvasBox() {
    return this.page.$eval("#canvas", (canvas) => {
      const r = canvas.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, hidden: canvas.hidden,
        bufferWidth: canvas.width, bufferHeight: canvas.height };
    });
  }

  // The game's 640x480 picture, read from the canvas where it shows at a whole number of screen
  // pixels per game pixel.
  async gameFrame() {
    const ratio = await this.page.evaluate(() => window.devicePixelRatio);
    if (ratio !== 1) return this.deviceFrame(ratio);
    const box = await this.canvasBox();
    const scale = box.width / kGameWidth;
    if (box.hidden || scale !== Math.round(scale) || box.height !== kGameHeight * scale) {
      throw new Error(`the canvas shows at ${box.width}x${box.height}, not a whole scale`);
    }
    const png = await this.page.screenshot({
      clip: { x: box.x, y: box.y, width: box.width, height: box.height },
      type: "png",
      // Else the screenshot resizes the page for a moment (once even to 1x1), and the canvas,
      // resized with it, is blank until the game shows its frame again: a paused game does not.
      captureBeyondViewport: false,
    });
    return decodePng(Buffer.from(png)).sample(scale, kGameWidth, kGameHeight);
  }

  // The same on a screen of several device pixels a CSS pixel: the canvas's drawing buffer, cut
  // from a picture of the whole screen, each game pixel read in the middle of its block. (A
  // canvas of a fractional CSS size, such as 1280/3, gets a buffer a pixel short of a whole
  // scale: reading in the middle of each block still finds every game pixel.)
  async deviceFrame(ratio) {
    const box = await this.canvasBox();
    const scale = box.bufferWidth / kGameWidth;
    if (box.hidden || scale < 1 || Math.abs(box.bufferHeight / kGameHeight - scale) > 0.01) {
      throw new Error(`the canvas's buffer is ${box.bufferWidth}x${box.bufferHeight}, not 4:3`);
    }
    const png = await this.page.screenshot({ type: "png", captureBeyondViewport: false });
    const screen = decodePng(Buffer.from(png));
    const left = Math.round(box.x * ratio);
    const top = Math.round(box.y * ratio);
    const rgb = Buffer.alloc(kGameWidth * kGameHeight * 3);
    for (let y = 0; y < kGameHeight; ++y) {
      for (let x = 0; x < kGameWidth; ++x) {
        const from = ((top + Math.floor((y + 0.5) * scale)) * screen.width + left +
          Math.floor((x + 0.5) * scale)) * 3;
        screen.rgb.copy(rgb, (y * kGameWidth + x) * 3, from, from + 3);
      }
    }
    return new Picture(kGameWidth, kGameHeight, rgb);
  }

  // Waits until a frame passes the test; that frame, or null when none did in time.
  async waitForFrame(test, limit = kReactLimit) {
    const deadline = performance.now() + limit;
    while (performance.now() < deadline) {
      const frame = await this.gameFrame().catch(() => null);
      if (frame && test(frame)) return frame;
      await sleep(100);
    }
    return null;
  }

  // From now on the box of every frame shown is kept, until recordedFrames takes them.
  async recordFrames(box) {
    await this.page.evaluate((armed) => {
      window.recorder.box = armed;
      window.recorder.frames = [];
      window.recorder.times = [];
    }, box);
  }

  // The kept boxes, oldest first, as pictures of the box's size; recording stops.
  async recordedFrames() {
    const { box, frames, times } = await this.page.evaluate(() => {
      const taken = { ...window.recorder };
      window.recorder.box = null;
      window.recorder.frames = [];
      window.recorder.times = [];
      return taken;
    });
    // Each with the moment it was shown, in milliseconds since 1970 (as Date.now()).
    return frames.map((rgb, i) => Object.assign(new Picture(box.w, box.h, Buffer.from(rgb)),
      { shownAt: times[i] }));
  }

  async key(key) {
    await this.page.keyboard.press(key);
  }

  // Moves the pointer over the game pixel (x, y) as the canvas shows now.
  async pointAt(x, y) {
    const box = await this.canvasBox();
    await this.page.mouse.move(box.x + ((x + 0.5) * box.width) / kGameWidth,
      box.y + ((y + 0.5) * box.height) / kGameHeight);
  }

  // Where the game pixel (x, y) is on the page, in CSS pixels, as the canvas shows now.
  async pagePoint(x, y) {
    const box = await this.canvasBox();
    return { x: box.x + ((x + 0.5) * box.width) / kGameWidth,
      y: box.y + ((y + 0.5) * box.height) / kGameHeight };
  }

  // A finger put on the game pixel (x, y): the touch, to move, lift or have cancelled.
  async touch(x, y) {
    const client = await this.cdp();
    const at = await this.pagePoint(x, y);
    const point = { x: at.x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 };
    await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [point] });
    const session = this;
    return {
      async move(toX, toY) {
        Object.assign(point, await session.pagePoint(toX, toY));
        await client.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [point] });
      },
      lift: () => client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] }),
      cancel: () => client.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] }),
    };
  }

  // A tap on the game pixel (x, y).
  async tap(x, y) {
    await (await this.touch(x, y)).lift();
  }

  // A tap in the middle of a page element.
  async tapElement(selector) {
    const element = await this.page.waitForSelector(selector, { visible: true, timeout: kReactLimit });
    const box = await element.boundingBox();
    await this.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  }

  async cdp() {
    this.client ||= await this.page.createCDPSession();
    return this.client;
  }

  // A picture file decoded by the browser (JPEG as well as PNG), as RGB.
  async decodePicture(path, type) {
    const base64 = readFileSync(path).toString("base64");
    const decoded = await this.page.evaluate(async (url) => {
      const image = new Image();
      image.src = url;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      const rgba = context.getImageData(0, 0, image.width, image.height).data;
      return { width: image.width, height: image.height, rgb: Array.from(rgba.filter((_, i) => i % 4 !== 3)) };
    }, `data:${type};base64,${base64}`);
    return new Picture(decoded.width, decoded.height, Buffer.from(decoded.rgb));
  }

  // The score file kept in the browser, or null.
  async storedFame() {
    return this.storedFile(kFameFile);
  }

  // Waits until the score file kept in the browser passes the test; its rows, or null when it
  // did not in time.
  async waitForStoredFame(test, limit = kReactLimit) {
    const deadline = performance.now() + limit;
    while (performance.now() < deadline) {
      const bytes = await this.storedFame();
      const rows = bytes && bytes.length ? scoreFileRows(bytes) : null;
      if (rows && test(rows)) return rows;
      await sleep(100);
    }
    return null;
  }

  // A file of the game's folder kept in the browser, or null.
  async storedFile(file) {
    const bytes = await this.page.evaluate((database, file) => new Promise((done) => {
      const request = indexedDB.open(database);
      request.onerror = () => done(null);
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) return done(null);
        const get = db.transaction("FILE_DATA").objectStore("FILE_DATA").get(file);
        get.onsuccess = () => done(get.result ? Array.from(get.result.contents) : null);
        get.onerror = () => done(null);
      };
    }), kFameDatabase, file);
    return bytes && Buffer.from(bytes);
  }

  // Puts the bytes in the browser's storage as the score file, as the program would keep it.
  async storeFame(bytes) {
    await this.storeFile(kFameFile, bytes);
  }

  // Puts the bytes in the browser's storage as a file of the game's folder (its full path).
  async storeFile(file, bytes) {
    await this.page.evaluate((database, file, contents) => new Promise((done, fail) => {
      const request = indexedDB.open(database, 21);
      request.onupgradeneeded = () => {
        const store = request.result.createObjectStore("FILE_DATA");
        store.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onerror = () => fail(request.error);
      request.onsuccess = () => {
        const transaction = request.result.transaction("FILE_DATA", "readwrite");
        transaction.objectStore("FILE_DATA").put(
          { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(contents) }, file);
        transaction.oncomplete = () => {
          request.result.close();
          done();
        };
        transaction.onerror = () => fail(transaction.error);
      };
    }), kFameDatabase, file, Array.from(bytes));
  }
}

export function sleep(milliseconds) {
  return new Promise((done) => setTimeout(done, milliseconds));
}

// The bytes of a score file holding the rows: name, CR LF, then three little-endian integers.
export function scoreFileBytes(rows) {
  const parts = [];
  for (const [name, ...numbers] of rows) {
    parts.push(Buffer.from(`${name}\r\n`, "latin1"));
    const ints = Buffer.alloc(12);
    numbers.forEach((n, i) => ints.writeInt32LE(n, i * 4));
    parts.push(ints);
  }
  return Buffer.concat(parts);
}

// The rows of a score file's bytes.
export function scoreFileRows(bytes) {
  const rows = [];
  let at = 0;
  for (let i = 0; i < 7; ++i) {
    const end = bytes.indexOf(10, at);
    const name = bytes.toString("latin1", at, end).replace(/\r/g, "");
    at = end + 1;
    rows.push([name, bytes.readInt32LE(at), bytes.readInt32LE(at + 4), bytes.readInt32LE(at + 8)]);
    at += 12;
  }
  return rows;
}
