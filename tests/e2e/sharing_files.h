// What the game keeps of sharing in its folder, as a test prepares and reads it: the settings
// that turn sharing on, the games waiting in outbox/ and the results the server took in
// shared.txt (docs/files.md).
#pragma once

#include <string>
#include <vector>

#include "e2e/game_session.h"

namespace e2e {

// settings.ini in the game's folder with the server, sharing on and the name, as a player writes
// it by hand.
void WriteSharingSettings(const fs::path& gameFolder, const std::string& server,
                          const std::string& name);

// The replay files waiting in outbox/.
std::vector<fs::path> OutboxGames(const fs::path& gameFolder);

// A line of shared.txt.
struct SharedLine {
  std::string server, id, token, score, longestRun, rounds, name;
  // In the words of --verify: "score 120, longest run 5, rounds 0".
  std::string Result() const {
    return "score " + score + ", longest run " + longestRun + ", rounds " + rounds;
  }
};
std::vector<SharedLine> SharedLines(const fs::path& gameFolder);

// Waits until the outbox is empty and shared.txt holds a line; whether it came to that.
bool WaitSent(const fs::path& gameFolder, milliseconds limit);

}  // namespace e2e
