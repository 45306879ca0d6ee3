// The program in a browser page. The folder of the hall of fame lives in the browser's lasting
// storage (IndexedDB): it is read before the game starts, and written back whenever the table
// has changed (the page asks every half second and when it is hidden or closed) and when the
// program ends. Everything else starts as on the desktop.
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fame/score_file.h"
#include "game/state.h"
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

struct Table {
  std::vector<std::string> names;
  std::vector<int> scores, maxInARow, rounds;
  bool operator==(const Table&) const = default;
};

Table stored;
bool seen = false;

std::string ScoreFolder() {
  const std::string path = ScoreFilePath();
  return path.substr(0, path.rfind('/'));
}

}  // namespace

// Saves the table when it differs from the last one seen; 1 when it saved. The first table seen
// is the one loaded at start.
extern "C" EMSCRIPTEN_KEEPALIVE int zirkulon_keep_hall_of_fame() {
  if (static_cast<int>(fameNames.size()) != kFameRows) return 0;  // not loaded yet
  const Table now{fameNames, fameScores, fameMaxInARow, fameRounds};
  const bool changed = seen && now != stored;
  stored = now;
  seen = true;
  if (!changed) return 0;
  SaveHallOfFame();
  StoreLastingFolder();
  return 1;
}

int main() {
  MountLastingFolder(ScoreFolder().c_str());
  // The title loop saves the table before the program ends; that save reaches the storage too.
  std::atexit(StoreLastingFolder);
  RunZirkulon();
}
