/*
 * Keeps finished games as files in a folder, with all that is needed to send them in the file's
 * name. PutInOutbox writes a name that NameOfFile can take apart again, so the two must change
 * together. GamesToSend lists the folder and gives the records that ReadOutboxGame,
 * RemoveFromOutbox and KeepRefused work on. No list is held in memory: the folder is the only
 * state, and a game's standing follows from which files exist.
 */
#include "online/outbox.h"

#include <algorithm>
#include <cstdio>

#include "game/replay_file.h"
#include "online/sharing.h"
#include "platform/stream.h"

namespace {

const char kPrefix[] = "game-";
const char kEnding[] = ".zrp";
const char kRefusedEnding[] = ".refused";

// Already as the hall of fame takes it, so a file's name tells it.
bool SharedName(const std::string& name) {
  return !name.empty() && ShareableName(name) == name;
}

bool Digits(const std::string& text, std::size_t size) {
  return text.size() == size &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HexDigits(const std::string& text, std::size_t size) {
  // Lower case only, as %llx writes it.
  return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The bytes' 64-bit FNV-1a hash. (Not their CRC-32: that of every file that ends in its own
// CRC-32, as a replay does, is one and the same number.)
std::uint64_t Fingerprint(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3;
  return hash;
}

// The shared name of an outbox file's name, or "" when the name is not one the outbox gives:
// game-<12 digits>-<16 hex digits>-<NAME>.zrp.
std::string NameOfFile(const std::string& file) {
  // sizeof counts the closing zero of each array, hence the - 1.
  const std::size_t prefix = sizeof kPrefix - 1, ending = sizeof kEnding - 1;
  // The least size leaves at least 31 characters in middle: 12 digits, a dash, 16 hex digits, a
  // dash and one letter. The fixed positions 12, 29 and 30 below rely on it.
  if (file.size() < prefix + 12 + 1 + 16 + 1 + 1 + ending || file.rfind(kPrefix, 0) != 0 ||
      file.compare(file.size() - ending, ending, kEnding) != 0)
    return "";
  const std::string middle = file.substr(prefix, file.size() - prefix - ending);
  if (!Digits(middle.substr(0, 12), 12) || middle[12] != '-' ||
      !HexDigits(middle.substr(13, 16), 16) || middle[29] != '-')
    return "";
  const std::string name = middle.substr(30);
  return SharedName(name) ? name : "";
}

}  // namespace

std::string OutboxFolder(const std::string& gameFolder) {
  return gameFolder + "/outbox";
}

std::string OutboxFile(const std::string& gameFolder, const std::string& replayBytes,
                       const std::string& name, std::int64_t now) {
  char stamp[40];
  // The remainder keeps the time to 12 digits, and the leading zeros make the order of names the
  // order of time: 1700000000 becomes 001700000000.
  std::snprintf(stamp, sizeof stamp, "%012lld-%016llx", static_cast<long long>(now % 1000000000000),
                static_cast<unsigned long long>(Fingerprint(replayBytes)));
  return OutboxFolder(gameFolder) + "/" + kPrefix + stamp + "-" + name + kEnding;
}

bool PutInOutbox(const std::string& gameFolder, const std::string& replayBytes,
                 const std::string& name, std::int64_t now) {
  // Refuses what would give a file name that NameOfFile does not take, since such a game would
  // never be listed; a negative time would put a minus sign among the digits.
  if (!SharedName(name) || now < 0 || replayBytes.empty()) return false;
  if (!CreateFolders(OutboxFolder(gameFolder))) return false;
  return SaveFileSafely(OutboxFile(gameFolder, replayBytes, name, now),
                        [&](TStream& stream) { return stream.WriteBytes(replayBytes); });
}

std::vector<OutboxGame> GamesToSend(const std::string& gameFolder) {
  const std::string folder = OutboxFolder(gameFolder);
  std::vector<std::string> names = NamesInFolder(folder);
  // The sort serves twice: it puts the oldest first, and binary_search below needs it.
  std::sort(names.begin(), names.end());
  std::vector<OutboxGame> games;
  for (const std::string& file : names) {
    const std::string name = NameOfFile(file);
    // A .refused note is in the same listing, but its ending makes NameOfFile return "", so it is
    // never taken for a game.
    if (name.empty() || std::binary_search(names.begin(), names.end(), file + kRefusedEnding))
      continue;
    games.push_back({folder + "/" + file, name});
  }
  return games;
}

bool ReadOutboxGame(const OutboxGame& game, std::string& bytes) {
  const auto stream = ReadStream(game.file);
  // The size is tested before reading, so an oversized file is never loaded into memory.
  if (!stream || static_cast<std::size_t>(stream->Size()) > kMaxReplayFileBytes) return false;
  try {
    bytes = stream->ReadBytes(static_cast<std::size_t>(stream->Size()));
  } catch (const TStreamReadException&) {
    return false;
  }
  return !bytes.empty();
}

void RemoveFromOutbox(const OutboxGame& game) {
  DeleteFile(game.file);
}

bool KeepRefused(const OutboxGame& game, const std::string& reason) {
  // The note's existence is what makes GamesToSend skip the game; the reason inside is not read
  // there.
  return SaveFileSafely(game.file + kRefusedEnding,
                        [&](TStream& stream) { return stream.WriteLine(reason); });
}
