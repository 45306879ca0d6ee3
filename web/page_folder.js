// The game's folder as the page reads it (Module.gameFile): the hall of fame's rows, and each row's
// replay, which counts only while it holds the row's result, as the program counts it: a file left
// from an older table is no replay of the row. Reading files never calls into the program.
"use strict";

window.ZirkulonFolder = (() => {
  const kRows = 7;
  const kReplayMagic = "ZRKREPLY";
  // The formats whose result the page reads: the frames that format 2 added follow the result.
  const kReplayFormats = [1, 2];

  const text = (bytes) => String.fromCharCode(...bytes);

  // The names and results (score, longest run, rounds) of the table's rows, from the score file: a
  // name, CR LF, then three little-endian 32-bit numbers a row. A file too short for every row
  // gives the game its default table, which the page does not know: then none.
  function rows(program) {
    const bytes = program && program.gameFile ? program.gameFile("scores.dat") : null;
    const found = [];
    for (let at = 0; bytes && found.length < kRows;) {
      const end = bytes.indexOf(10, at);
      if (end < 0 || end + 13 > bytes.length) break;
      const numbers = new DataView(bytes.buffer, bytes.byteOffset + end + 1, 12);
      found.push({
        name: text(bytes.subarray(at, end)).replace(/\r$/, ""),
        result: [0, 4, 8].map((offset) => numbers.getInt32(offset, true)),
      });
      at = end + 13;
    }
    return found.length === kRows ? found : [];
  }

  // The result a replay file holds: its name, format and the version that recorded it come first.
  function replayResult(bytes) {
    if (!bytes || bytes.length < 13 || text(bytes.subarray(0, 8)) !== kReplayMagic) return null;
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const at = 13 + bytes[12];
    if (!kReplayFormats.includes(view.getUint32(8, true)) || at + 12 > bytes.length) return null;
    return [0, 4, 8].map((offset) => view.getInt32(at + offset, true));
  }

  // Whether row (1 to 7) of the table has its replay, the table's rows given or read.
  function rowHasReplay(program, row, tableRows = rows(program)) {
    const kept = tableRows[row - 1];
    const result = kept && replayResult(program.gameFile(`replay-${row}.zrp`));
    return Boolean(result) && result.every((number, i) => number === kept.result[i]);
  }

  return { kRows, rows, rowHasReplay };
})();
