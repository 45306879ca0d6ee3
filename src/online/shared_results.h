// The results this player has shared: what the server gave each (its id, and the token that lets
// the player withdraw it), in shared.txt beside the table, one line each, its fields separated by
// tabs: server, id, token, score, longest run, rounds, name. Saved the careful way; a line that
// is not one is passed over but kept as it is, so a later version's lines are not lost.
#pragma once

#include <string>
#include <vector>

struct SharedResult {
  std::string server, id, token;
  int score = 0, longestRun = 0, rounds = 0;
  std::string name;
  bool operator==(const SharedResult&) const = default;
};

std::string SharedResultsPath(const std::string& gameFolder);
// The results in the file, in its order; none when it is missing, unreadable or too large.
std::vector<SharedResult> ReadSharedResults(const std::string& gameFolder);
// Adds the result at the end; false when the file could not be saved.
bool AddSharedResult(const std::string& gameFolder, const SharedResult& result);
// Removes the server's result with the id; false when there was none or the file could not be
// saved.
bool RemoveSharedResult(const std::string& gameFolder, const std::string& server,
                        const std::string& id);
