// Game pictures as the player sees them: PNG screenshots decoded, the game's 640x480 pixels read
// back from the canvas shown at a whole number of screen pixels each, and what the title screen
// and a game look like (the same places and colours as the desktop's end-to-end tests).
import { inflateSync } from "node:zlib";
import { readFileSync } from "node:fs";

export const kGameWidth = 640;
export const kGameHeight = 480;

// Decodes an 8-bit, non-interlaced PNG (grey, RGB, RGBA or a palette) to RGB.
export function decodePng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let at = 8;
  let width = 0;
  let height = 0;
  let type = 0;
  let palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || body[12] !== 0) throw new Error("only 8-bit plain PNGs");
    } else if (kind === "PLTE") {
      palette = body;
    } else if (kind === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const lines = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? lines[y * stride + i - channels] : 0;
      const up = y > 0 ? lines[(y - 1) * stride + i] : 0;
      const corner = y > 0 && i >= channels ? lines[(y - 1) * stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left);
        const pb = Math.abs(p - up);
        const pc = Math.abs(p - corner);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      lines[y * stride + i] = value & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) {
    const s = i * channels;
    if (type === 3) {
      palette.copy(rgb, i * 3, lines[s] * 3, lines[s] * 3 + 3);
    } else if (channels <= 2) {
      rgb.fill(lines[s], i * 3, i * 3 + 3);
    } else {
      lines.copy(rgb, i * 3, s, s + 3);
    }
  }
  return new Picture(width, height, rgb);
}

export class Picture {
  constructor(width, height, rgb) {
    this.width = width;
    this.height = height;
    this.rgb = rgb;
  }

  at(x, y) {
    const i = (y * this.width + x) * 3;
    return [this.rgb[i], this.rgb[i + 1], this.rgb[i + 2]];
  }

  near(x, y, colour, tolerance) {
    const c = this.at(x, y);
    return c.every((v, i) => Math.abs(v - colour[i]) <= tolerance);
  }

  // Pixels of the colour (within the tolerance) inside the box, or the whole picture.
  count(colour, box = { x: 0, y: 0, w: this.width, h: this.height }, tolerance = 2) {
    let n = 0;
    for (let y = box.y; y < box.y + box.h; ++y) {
      for (let x = box.x; x < box.x + box.w; ++x) n += this.near(x, y, colour, tolerance) ? 1 : 0;
    }
    return n;
  }

  // Pixels inside the box that differ from the other picture's by more than the tolerance.
  changed(other, box, tolerance = 12) {
    let n = 0;
    for (let y = box.y; y < box.y + box.h; ++y) {
      for (let x = box.x; x < box.x + box.w; ++x) n += this.near(x, y, other.at(x, y), tolerance) ? 0 : 1;
    }
    return n;
  }

  // Every `step`-th pixel, starting in the middle of the first block.
  sample(step, width, height) {
    const rgb = Buffer.alloc(width * height * 3);
    const offset = step >> 1;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const from = ((y * step + offset) * this.width + x * step + offset) * 3;
        this.rgb.copy(rgb, (y * width + x) * 3, from, from + 3);
      }
    }
    return new Picture(width, height, rgb);
  }
}

export function pictureFile(path) {
  return decodePng(readFileSync(path));
}

// The title screen's texts: places and colours of the hall of fame.
const kFameHeading = [50, 50, 255];
const kFameColumns = [0, 0, 200];
const kFameRow = [100, 100, 255];
const kFameEntryRow = [200, 100, 10];
const kPrompt = [200, 200, 10];

export const kDefaultFame = [
  ["QUILBO", 500, 5, 0], ["VORKA", 300, 4, 0], ["PLOXEN", 250, 4, 0], ["TRUMIKA", 200, 4, 0],
  ["ZEBRO", 150, 4, 0], ["WUMP", 100, 4, 0], ["GRAFENOX", 50, 4, 0],
];

function textBox(x, y, text, scale) {
  const size = Math.trunc(8 * scale);
  return { x, y, w: size * text.length, h: size };
}

// Every box has pixels of the colour, and the colour shows nowhere else: the problems found.
function textsAt(frame, boxes, colour) {
  const problems = [];
  let inside = 0;
  for (const box of boxes) {
    const n = frame.count(colour, box);
    if (n === 0) problems.push(`nothing of ${colour} at ${box.x},${box.y}`);
    inside += n;
  }
  const outside = frame.count(colour) - inside;
  if (outside > 0) problems.push(`${outside} pixels of ${colour} outside their places`);
  return problems;
}

// The hall of fame with these rows (name, score, max in a row, rounds); row `highlighted` in
// the entry colour. An empty list when it shows, else what is wrong.
export function hallOfFameProblems(frame, rows, highlighted = -1) {
  const problems = textsAt(frame, [textBox(236, 170, "HALL OF FAME", 1.75)], kFameHeading);
  problems.push(...textsAt(frame, [textBox(60, 205, "NAME", 1.25), textBox(156, 205, "SCORE", 1.25),
    textBox(264, 205, "MAX IN A ROW", 1.25), textBox(468, 205, "ROUNDS", 1.25)], kFameColumns));
  const plain = [];
  const entry = [];
  rows.forEach(([name, score, maxInARow, rounds], i) => {
    const y = 219 + 12 * i;
    const boxes = [textBox(156, y, String(score), 1.25), textBox(314, y, String(maxInARow), 1.25),
      textBox(492, y, String(rounds), 1.25)];
    if (name) boxes.push(textBox(50, y, name, 1.25));
    (i === highlighted ? entry : plain).push(...boxes);
  });
  problems.push(...textsAt(frame, plain, kFameRow));
  problems.push(...textsAt(frame, entry, kFameEntryRow));
  return problems;
}

export function showsNameEntryPrompt(frame) {
  return textsAt(frame, [textBox(10, 190, "GREAT SCORE! ENTER YOUR NAME:", 1)], kPrompt).length === 0;
}

// The ring's band above and below the level object's path: a turning ring changes it.
export function ringChanged(a, b) {
  return a.changed(b, { x: 100, y: 40, w: 300, h: 30 }) +
    a.changed(b, { x: 100, y: 335, w: 300, h: 30 });
}

// The ring's band around (250, 200) differs from the empty play background over most of it.
export function ringCover(frame, background) {
  let band = 0;
  let covered = 0;
  for (let y = 40; y <= 360; ++y) {
    for (let x = 90; x <= 410; ++x) {
      const r2 = (x - 250) ** 2 + (y - 200) ** 2;
      if (r2 < 142 * 142 || r2 > 158 * 158) continue;
      ++band;
      covered += frame.near(x, y, background.at(x, y), 12) ? 0 : 1;
    }
  }
  return covered / band;
}

// Where a masked picture (black is see-through) matches the frame best, its top-left corner
// searched within the box, and the share of its visible pixels that match there.
export function findPicture(frame, art, box) {
  let best = { x: 0, y: 0, share: -1 };
  for (let y = box.y; y < box.y + box.h; ++y) {
    for (let x = box.x; x < box.x + box.w; ++x) {
      let visible = 0;
      let same = 0;
      for (let ay = 0; ay < art.height; ++ay) {
        for (let ax = 0; ax < art.width; ++ax) {
          const c = art.at(ax, ay);
          if (c[0] === 0 && c[1] === 0 && c[2] === 0) continue;
          ++visible;
          const fx = x + ax;
          const fy = y + ay;
          if (fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height &&
              frame.near(fx, fy, c, 10)) ++same;
        }
      }
      const share = visible ? same / visible : 0;
      if (share > best.share) best = { x, y, share };
    }
  }
  return best;
}

// The red mark of a replay shown (588, 468), drawn only while a replay plays.
const kReplayMarkBox = { x: 588, y: 468, w: 6 * 8, h: 8 };
export const showsReplayMark = (frame) => frame.count([255, 60, 60], kReplayMarkBox, 4) > 20;

// The speed meter's level mark: the first row from x 519 to 534 that is all white, or -1.
export function meterMark(frame) {
  for (let y = 210; y <= 320; ++y) {
    if (frame.count([255, 255, 255], { x: 519, y, w: 16, h: 1 }, 0) === 16) return y;
  }
  return -1;
}
