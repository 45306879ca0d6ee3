// The program in a browser page. The folder of the hall of fame lives in the browser's lasting
// storage (IndexedDB): it is read before the game starts and written back when the program ends
// (Escape on the title screen), after the title loop's save. Everything else starts as on the
// desktop.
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
  Module["storing"] = Promise.resolve();
  await new Promise(function(done) {
    FS.syncfs(
        true, function(error) {
          if (error) console.error("Zirkulon: cannot read the browser's storage:", error);
          done();
        });
  });
});

// Writes the folder's files to the browser's storage, one write after another.
EM_JS(void, StoreLastingFolder, (), {
  Module["storing"] = Module["storing"].then(function() {
    return new Promise(function(done) {
      FS.syncfs(
          false, function(error) {
            if (error) console.error("Zirkulon: cannot write the browser's storage:", error);
            done();
          });
    });
  });
});

std::string ScoreFolder() {
  const std::string path = ScoreFilePath();
  return path.substr(0, path.rfind('/'));
}

}  // namespace

int main() {
  MountLastingFolder(ScoreFolder().c_str());
  // The title loop saves the table before the program ends; that save reaches the storage too.
  std::atexit(StoreLastingFolder);
  RunZirkulon();
}
