// The replays on the page. While the title shows the hall of fame, a bar below the table offers
// the replay of each row that has one, and the last game's, to download, and a replay file to
// watch. A file dropped onto the page, or chosen there, goes into the program's folders and is
// handed to its title as a window's dropped file (Module.watchFile): the program reads it, and
// says so on the title when it is no replay. The page only reads and writes files: it never calls
// into the program, which may be waiting for its next frame.
"use strict";

window.ZirkulonReplays = (() => {
  const byId = (id) => document.getElementById(id);
  const canvas = byId("canvas");
  const bar = byId("replays");
  const chooser = byId("replay-file");
  const keys = window.ZirkulonKeys;

  // The files beside the hall of fame, as the program names them.
  const kReplays = [1, 2, 3, 4, 5, 6, 7].map((row) => ({
    file: `replay-${row}.zrp`, label: String(row), title: `Download the replay of row ${row}`,
  }));
  kReplays.push({ file: "replay-last.zrp", label: "Last game", title: "Download the replay of the last game" });
  // The program reads no larger replay: a larger file is handed over cut (and refused), so that a
  // huge file dropped by mistake is not read whole into memory.
  const kLargestReplay = 16 * 1024 * 1024;
  // The bar's top in the game's picture: below the table's last row.
  const kBarTop = 312;
  const kLookEvery = 250;  // ms

  let program = null;  // the running program's module
  let looking = 0;

  const buttons = kReplays.map((replay) => {
    const button = byId("replays-list").appendChild(document.createElement("button"));
    button.type = "button";
    button.textContent = replay.label;
    button.title = replay.title;
    button.setAttribute("aria-label", replay.title);
    button.hidden = true;
    button.addEventListener("click", () => {
      button.blur();
      download(replay);
    });
    return button;
  });

  function download({ file }) {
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
      kReplays.forEach((replay, i) => {
        buttons[i].hidden = !program.gameFile || !program.gameFile(replay.file);
      });
      place();
    }
    bar.hidden = !shown;
  }

  async function watch(file) {
    if (!program || !program.watchFile || !file) return;
    const bytes = new Uint8Array(await file.slice(0, kLargestReplay + 1).arrayBuffer());
    if (program && program.watchFile) program.watchFile(bytes);
  }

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
    start(module) {
      program = module;
      looking = setInterval(look, kLookEvery);
    },
    stop() {
      clearInterval(looking);
      program = null;
      look();
    },
  };
})();
