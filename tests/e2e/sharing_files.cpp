/*
 * Handles the sharing files in a game's folder through the file system alone, without asking the
 * program. The settings must be written before the start that is to read them; WaitSent then polls
 * the two readers until a game has left the outbox and its result is recorded.
 */
#include "e2e/sharing_files.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

void WriteSharingSettings(const fs::path& gameFolder, const std::string& server,
                          const std::string& name) {
  fs::create_directories(gameFolder);
  std::ofstream(gameFolder / "settings.ini", std::ios::binary)
      << "[options]\nserver=" << server << "\nshare=on\nname=" << name << "\n";
}

std::vector<fs::path> OutboxGames(const fs::path& gameFolder) {
  std::vector<fs::path> games;
  // With an error code, a missing outbox gives the end iterator, so it counts as no games instead
  // of throwing.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(gameFolder / "outbox", error))
    if (entry.path().extension() == ".zrp") games.push_back(entry.path());
  return games;
}

std::vector<SharedLine> SharedLines(const fs::path& gameFolder) {
  std::vector<SharedLine> lines;
  std::istringstream in(FileBytes(gameFolder / "shared.txt"));
  std::string text;
  while (std::getline(in, text)) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::vector<std::string> fields;
    std::istringstream line(text);
    for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
    // A line with any other number of fields is skipped, so the indexes below stay in range.
    if (fields.size() == 7)
      lines.push_back(
          {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]});
  }
  return lines;
}

bool WaitSent(const fs::path& gameFolder, milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  // Both conditions are needed: the outbox is also empty before a game has been put there.
  while (!OutboxGames(gameFolder).empty() || SharedLines(gameFolder).empty()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(100));
  }
  return true;
}

}  // namespace e2e
