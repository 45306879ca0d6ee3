// The games waiting to go to the shared hall of fame: outbox/ in the game's folder, one replay
// file each, saved the careful way. A file is named by when it was put there, a hash of its bytes
// and the name it is shared under (game-<seconds>-<hash>-<NAME>.zrp), so the oldest goes first and
// two programs never write the same file for different games. A game stays until the server has
// answered it with an id, or with a refusal that sending again would not change: then it stays
// with the server's reason beside it (<file>.refused) and is not sent again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OutboxGame {
  std::string file;  // the replay file's path
  std::string name;  // the name it is shared under
};

// The outbox folder of the game's folder.
std::string OutboxFolder(const std::string& gameFolder);
// The file PutInOutbox keeps these bytes in.
std::string OutboxFile(const std::string& gameFolder, const std::string& replayBytes,
                       const std::string& name, std::int64_t now);
// Keeps a finished game's replay bytes to be sent under the name (1 to 8 letters A-Z), as put
// there at `now` (seconds since 1970); false when they could not be saved.
bool PutInOutbox(const std::string& gameFolder, const std::string& replayBytes,
                 const std::string& name, std::int64_t now);
// The games waiting to be sent, oldest first; refused games and names that are not the outbox's
// are passed over.
std::vector<OutboxGame> GamesToSend(const std::string& gameFolder);
// The replay's bytes; false when the file cannot be read (another program has sent it) or is
// larger than any replay.
bool ReadOutboxGame(const OutboxGame& game, std::string& bytes);
// The server has the game: its file goes.
void RemoveFromOutbox(const OutboxGame& game);
// The server refused the game for good: it stays, with the reason beside it, never sent again.
// False when the reason could not be saved (the game is then sent again at the next start).
bool KeepRefused(const OutboxGame& game, const std::string& reason);
