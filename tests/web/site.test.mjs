// The site's build after a change of assets alone: the site's own rules (web/site.cmake), built in
// a scratch folder around the program make web linked (tests/web/site/), ship each changed asset
// in its file of the site and a service worker that names every file as it is now. No browser.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { appendFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative } from "node:path";
import { after, before, describe, it } from "node:test";

import { kAssets, kSite } from "./session.mjs";

const kProject = new URL("./site/", import.meta.url).pathname;

const sha256 = (path) => createHash("sha256").update(readFileSync(path)).digest("hex");

// Every file of the site by its path there, with its checksum.
function sums(site) {
  const found = {};
  const walk = (folder) => {
    for (const name of readdirSync(folder)) {
      const path = join(folder, name);
      if (statSync(path).isDirectory()) walk(path);
      else found[relative(site, path)] = sha256(path);
    }
  };
  walk(site);
  return found;
}

// The build's fingerprint and the files with their checksums, as sw.js names them.
function serviceWorkerList(site) {
  const text = readFileSync(join(site, "sw.js"), "utf8");
  const build = text.match(/const kBuild = "([0-9a-f]+)";/)[1];
  const files = JSON.parse(text.match(/const kFiles = (\[[^]*?\n\]);/)[1].replace(/,\n\]$/, "]"));
  return { build, files: Object.fromEntries(files) };
}

describe("the site's build after a change of assets alone", () => {
  let folder;
  let assets;
  let site;
  let build;
  const make = () => execFileSync("cmake", ["--build", build], { stdio: "pipe" });

  before(() => {
    folder = mkdtempSync(join(tmpdir(), "zirkulon-site-"));
    assets = join(folder, "assets");
    site = join(folder, "site");
    build = join(folder, "build");
    for (const asset of ["gfx", "fx", "music", "data", "web", "icon2.ico"]) {
      cpSync(join(kAssets, asset), join(assets, asset), { recursive: true });
    }
    execFileSync("emcmake", ["cmake", "-S", kProject, "-B", build, `-DASSET_DIR=${assets}`,
      `-DSITE_DIR=${site}`, `-DPROGRAM_DIR=${kSite}`], { stdio: "pipe" });
    make();
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  it("lists every file of the site with its checksum", () => {
    const { files } = serviceWorkerList(site);
    const shipped = sums(site);
    delete shipped["sw.js"];
    assert.deepEqual(files, shipped);
  });

  // Each case: the asset changed (or added), and the files of the site that change with it besides
  // sw.js. The packer names each package anew, so its script changes with the package.
  const kPackage = ["zirkulon.data", "zirkulon.data.js"];
  const kCases = [
    ["an image changed", "gfx/aim.png", kPackage],
    ["a sound changed", "fx/hit.ogg", kPackage],
    ["the instructions changed", "data/instructions.txt", kPackage],
    ["an image added", "gfx/new.png", kPackage],
    ["the music changed", "music/music.ogg", ["music/music.ogg"]],
    ["the app's icon changed", "web/icon-512.png", ["icon-512.png"]],
    ["the window's icon changed, packed and served", "icon2.ico", ["zirkulon.ico", ...kPackage]],
  ];
  for (const [what, asset, changed] of kCases) {
    it(`ships ${what}, and a service worker that names it`, () => {
      const before = sums(site);
      const fingerprint = serviceWorkerList(site).build;
      appendFileSync(join(assets, asset), `changed ${asset}`);
      make();

      const now = sums(site);
      const differ = Object.keys(now).filter((file) => now[file] !== before[file]).sort();
      assert.deepEqual(differ, [...changed, "sw.js"].sort(), "the files of the site that changed");
      const { build: newFingerprint, files } = serviceWorkerList(site);
      assert.notEqual(newFingerprint, fingerprint, "a new fingerprint");
      for (const [file, sum] of Object.entries(files)) assert.equal(sum, now[file], `sw.js on ${file}`);
      if (!asset.startsWith("web/") && !asset.startsWith("music/")) {
        const packed = readFileSync(join(site, "zirkulon.data"));
        assert.ok(packed.includes(readFileSync(join(assets, asset))), `${asset} in the package`);
      }
    });
  }

  it("makes nothing again when no asset changed", () => {
    const before = sums(site);
    make();
    assert.deepEqual(sums(site), before);
  });
});
