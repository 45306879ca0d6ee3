// The replays on the page. While the title shows the hall of fame, a bar below the table offers
// the replay of each row that has one, and the last game's, to download (a list named by the
// rows), and a replay file to watch. A file dropped onto the page, or chosen there, goes into
// the program's folders and is handed to its title as a window's dropped file
// (Module.watchFile): the program reads it, and says so on the title when it is no replay. The
// page only reads and writes files: it never calls into the program, which may be waiting for
// its next frame. A page opened as #watch=ID (a Watch link of the world's table) fetches that
// game's replay from the server and hands it over as soon as the title shows.
"use strict";

window.ZirkulonReplays = (() => {
  const byId = (id) => document.getElementById(id);
  const canvas = byId("canvas");
  const bar = byId("replays");
  const list = byId("replay-download");
  const chooser = byId("replay-file");
  const keys = window.ZirkulonKeys;
  const folder = window.ZirkulonFolder;

  // The program reads no larger replay: a larger file is handed over cut (and refused), so that a
  // huge file dropped by mistake is not read whole into memory.
  const kLargestReplay = 16 * 1024 * 1024;
  // The bar's top in the game's picture: below the table's last row.
  const kBarTop = 306;
  const kLookEvery = 250;  // ms

  let program = null;  // the running program's module
  let looking = 0;
  let offered = "";    // the replays in the list, as last looked at

  // The world's game to watch: its replay's bytes once fetched, or why it cannot be watched.
  const watchAsked = /^#watch=([0-9]{1,18})$/.exec(window.location.hash);
  let watched = watchAsked ? fetchWatched(watchAsked[1]) : null;
  // A failure is said once the run takes the game; until then it is no error of the page's.
  if (watched) watched.catch(() => {});
  async function fetchWatched(id) {
    // The server serves this site under /play/ and its answers under /api/.
    const address = new URL(`../api/v1/replays/${id}`, window.location.href);
    let response;
    try {
      response = await fetch(address);
    } catch {
      throw new Error("The game to watch could not be fetched: the server cannot be reached.");
    }
    if (response.status === 404) throw new Error(`There is no verified game ${id} to watch.`);
    if (!response.ok) throw new Error(`The game to watch could not be fetched (${response.status}).`);
    return new Uint8Array(await response.arrayBuffer());
  }
  // Hands the fetched game to the run once its title shows; a game that cannot be had is said
  // below the picture, and the title shows as usual.
  async function handOverWatched(module) {
    const fetched = watched;
    watched = null;
    history.replaceState(null, "", window.location.pathname + window.location.search);
    let bytes;
    try {
      bytes = await fetched;
    } catch (error) {
      const message = byId("message");
      message.textContent = error.message;
      message.hidden = false;
      return;
    }
    const handOver = setInterval(() => {
      if (program !== module) {
        clearInterval(handOver);
      } else if (module.watchFile && keys.hallOfFameShown()) {
        clearInterval(handOver);
        module.watchFile(bytes.subarray(0, kLargestReplay + 1));
      }
    }, kLookEvery);
  }

  // The replays of the game's folder, by file and with what the list says of them.
  function replays() {
    if (!program.gameFile) return [];
    const rows = folder.rows(program);
    const found = [];
    for (let row = 1; row <= folder.kRows; ++row) {
      if (!folder.rowHasReplay(program, row, rows)) continue;
      const { name, result: [score] } = rows[row - 1];
      found.push({ file: `replay-${row}.zrp`, label: `${row}. ${name || "?"} (${score})` });
    }
    if (program.gameFile("replay-last.zrp")) found.push({ file: "replay-last.zrp", label: "The last game" });
    return found;
  }

  function download(file) {
    const bytes = program && program.gameFile && program.gameFile(file);
    if (!bytes) return;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    link.download = `zirkulon-${file}`;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // The bar stands over the title's picture below the table, as wide as the picture.
  function place() {
    const box = canvas.getBoundingClientRect();
    bar.style.left = `${box.left}px`;
    bar.style.width = `${box.width}px`;
    bar.style.top = `${box.top + (box.height * kBarTop) / 480}px`;
  }

  function look() {
    const shown = Boolean(program) && keys.hallOfFameShown();
    if (shown) {
      const found = replays();
      // The list is made anew only when it changes, so that an open list stays as it is.
      if (JSON.stringify(found) !== offered) {
        offered = JSON.stringify(found);
        list.replaceChildren(list.options[0], ...found.map(({ file, label }) => new Option(label, file)));
        list.hidden = found.length === 0;
      }
      place();
    }
    bar.hidden = !shown;
  }

  async function watch(file) {
    if (!program || !program.watchFile || !file) return;
    const bytes = new Uint8Array(await file.slice(0, kLargestReplay + 1).arrayBuffer());
    if (program && program.watchFile) program.watchFile(bytes);
  }

  list.addEventListener("change", () => {
    download(list.value);
    list.value = "";
    list.blur();
  });
  // The game's keys (0 to 7 watch, Escape quits) never choose in the list by its first letters.
  list.addEventListener("keydown", (event) => {
    if (/^[0-9]$/.test(event.key) || event.key === "Escape") {
      event.preventDefault();
      list.blur();
    }
  });
  byId("replay-choose").addEventListener("click", (event) => {
    event.currentTarget.blur();
    chooser.click();
  });
  chooser.addEventListener("change", () => {
    watch(chooser.files[0]);
    chooser.value = "";
  });
  // A file dropped anywhere on the page is the game's, never the browser's to open in place of it.
  window.addEventListener("dragover", (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = program ? "copy" : "none";
  });
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    watch(event.dataTransfer.files[0]);
  });

  return {
    // Whether the page was opened to watch a game of the world's table (and has not yet).
    watching: () => watched !== null,
    start(module) {
      program = module;
      looking = setInterval(look, kLookEvery);
      if (watched) handOverWatched(module);
    },
    stop() {
      clearInterval(looking);
      program = null;
      offered = "";
      look();
    },
  };
})();
