// The program in a browser page. The game's folder (the hall of fame and the settings) lives in
// the browser's lasting storage (IndexedDB): it is read before the game starts. A page can be
// closed at any moment without the program being told, so the table is saved whenever it
// changes. Each save reaches the storage before the game goes on: the careful save syncs the file
// and its folder, and a sync on this folder writes it to the storage and waits for that. The page
// hands the folder to the storage once more when it is hidden (page.js), in JavaScript alone:
// while the program waits for its next frame, the page must not call into it. For the same reason
// the page learns which input the game reads on its current screen (to offer on-screen keys on a
// touch screen) from a table in the program's memory, read and cleared in JavaScript alone, and
// hands it a replay file to watch through a box in that memory.
#include <emscripten.h>

#include <string>
#include <vector>

#include "fame/score_file.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "shell/command_line.h"
#include "shell/startup.h"

namespace {

// Mounts the browser's storage on the folder, waits until what it holds is there, and gives the
// page Module.storeFolder. (No arrow functions here: the preprocessor would part their "=>".)
EM_ASYNC_JS(void, MountLastingFolder, (const char* path), {
  const folder = UTF8ToString(path);
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  function sync(populate) {
    return new Promise(function(done) {
      FS.syncfs(
          populate, function(error) {
            if (error) console.error("Zirkulon: cannot use the browser's storage:", error);
            done();
          });
    });
  }
  Module["storing"] = sync(true);
  Module["storeFolder"] = function() {
    Module["storing"] = Module["storing"].then(function() { return sync(false); });
    return Module["storing"];
  };
  await Module["storing"];
});

// Gives the page Module.takeAskedInput: a copy of the table of what the game asked about since the
// page last looked, which it then clears.
EM_JS(void, ShowAskedInputToPage, (unsigned char* table, int size), {
  Module["takeAskedInput"] = function() {
    var asked = HEAPU8.slice(table, table + size);
    HEAPU8.fill(0, table, table + size);
    return asked;
  };
});

// Gives the page Module.addFile, which puts a file it fetched after the start into the program's
// folders, and Module.addFilePart, which appends a part of one still arriving to "<file>.part"
// (the audio reads a streamed sound from there until the whole file is in). Then adds what the
// page has already: Module.laterFiles and Module.arrivingFiles, Maps of paths to the bytes and to
// the parts that came so far.
EM_JS(void, TakeLaterFilesFromPage, (), {
  function folderOf(path) {
    FS.mkdirTree(path.substring(0, path.lastIndexOf("/")) || "/");
  }
  Module["addFile"] = function(path, bytes) {
    folderOf(path);
    FS.writeFile(path, bytes);
    try {
      FS.unlink(path + ".part");
    } catch (missing) {
    }
  };
  Module["addFilePart"] = function(path, part) {
    folderOf(path);
    const stream = FS.open(path + ".part", "a");
    FS.write(stream, part, 0, part.length);
    FS.close(stream);
  };
  (Module["arrivingFiles"] || new Map()).forEach(function(parts, path) {
    parts.forEach(function(part) { Module["addFilePart"](path, part); });
  });
  (Module["laterFiles"] || new Map()).forEach(function(bytes, path) {
    Module["addFile"](path, bytes);
  });
});

// Gives the page Module.gameFile, the bytes of a file of the game's folder (a replay of the hall
// of fame to download) or null, and Module.watchFile, which puts a replay file dropped onto the
// page or chosen in it where the program's title takes it, as a window's dropped file.
EM_JS(void, ShowReplaysToPage, (const char* folderPath, char* dropBox, int size), {
  const folder = UTF8ToString(folderPath);
  Module["gameFile"] = function(name) {
    try {
      return FS.readFile(folder + "/" + name);
    } catch (missing) {
      return null;
    }
  };
  Module["watchFile"] = function(bytes) {
    const path = "/dropped/replay.zrp";
    FS.mkdirTree("/dropped");
    FS.writeFile(path, bytes);
    stringToUTF8(path, dropBox, size);
  };
});

// The shared hall of fame the page found for itself (Module.server): its own address when
// zirkulon-server serves it, one named in its address, or "" for none.
EM_JS(void, PageServer, (char* buffer, int size),
      { stringToUTF8(Module["server"] || "", buffer, size); });

}  // namespace

// The page starts the program with no arguments; a test may start it with a command line (such
// as --verify FILE), which runs as on the desktop.
int main(int argc, char** argv) {
  // The music comes after the start (web/CMakeLists.txt), and plays while it arrives.
  OpenStreamedSoundsWhenPlayed(true);
  TakeLaterFilesFromPage();
  if (argc > 1) RunZirkulon(ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
  ShowAskedInputToPage(AskedInput(), kAskedInputSize);
  const std::string folder = ScoreFolder();
  if (!folder.empty()) MountLastingFolder(folder.c_str());
  ShowReplaysToPage(folder.c_str(), DroppedFileBox(), kDroppedFileBoxSize);
  SaveHallOfFameOnEachChange(true);
  char server[2048] = {};
  PageServer(server, sizeof server);
  CommandLine commandLine;
  commandLine.pageServer = server;
  RunZirkulon(commandLine);
}
