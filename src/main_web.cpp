// The program in a browser page. The game's folder (the hall of fame and the settings) lives in
// the browser's lasting storage (IndexedDB): it is read before the game starts. A page can be
// closed at any moment without the program being told, so the table is saved whenever it
// changes, and every save is handed on to the storage at once. While the program waits for the
// next frame the page may not call into it; the page itself hands the folder to the storage
// again when it is hidden (page.js), which is JavaScript alone.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "fame/score_file.h"
#include "shell/startup.h"

namespace {

// Mounts the browser's storage on the folder and waits until what it holds is there. (No arrow
// functions here: the preprocessor would part their "=>".)
EM_ASYNC_JS(void, MountLastingFolder, (const char* path), {
  const folder = UTF8ToString(path);
  FS.mkdirTree(folder);
  FS.mount(IDBFS, {}, folder);
  Module["storeFolder"] = function() {
    Module["storing"] = Module["storing"].then(function() {
      return new Promise(function(done) {
        FS.syncfs(
            false, function(error) {
              if (error) console.error("Zirkulon: cannot write the browser's storage:", error);
              done();
            });
      });
    });
    return Module["storing"];
  };
  Module["storing"] = new Promise(function(done) {
    FS.syncfs(
        true, function(error) {
          if (error) console.error("Zirkulon: cannot read the browser's storage:", error);
          done();
        });
  });
  await Module["storing"];
});

// Writes the folder's files to the browser's storage, after any write still under way.
EM_JS(void, StoreLastingFolder, (), { Module["storeFolder"](); });

}  // namespace

int main() {
  const std::string folder = ScoreFolder();
  if (!folder.empty()) {
    MountLastingFolder(folder.c_str());
    SaveHallOfFameOnEachChange(StoreLastingFolder);
    // The settings' save and the title loop's last save reach the storage too.
    std::atexit(StoreLastingFolder);
  }
  RunZirkulon();
}
