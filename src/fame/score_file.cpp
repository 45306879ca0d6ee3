#include "fame/score_file.h"

#include "fame/hall_of_fame.h"
#include "game/state.h"
#include "platform/stream.h"

namespace {

UniqueStreamCreator scoreWriteOpener;

// The file at start-up existed but did not hold a table; its bytes are kept before a save
// replaces it.
bool loadedFileDamaged = false;

// Writes the whole table; false when any byte of it could not be written.
bool WriteTable(TStream& stream) {
  try {
    for (int i = 0; i < kFameRows; ++i) {
      if (!stream.WriteLine(fameNames[i])) return false;
      stream.WriteInt(fameScores[i]);
      stream.WriteInt(fameMaxInARow[i]);
      stream.WriteInt(fameRounds[i]);
    }
  } catch (const TStreamWriteException&) {
    return false;
  }
  return true;
}

// Copies the file's bytes to <file>.damaged (replacing an older copy), complete or not at all.
void KeepDamagedFile(const std::string& path) {
  const std::string keep = path + ".damaged";
  std::string copy;
  if (!CreateUniqueStream(keep, copy)) return;
  if (!CopyFileBytes(path, copy) || !RenameFile(copy, keep)) DeleteFile(copy);
}

}  // namespace

std::string ScoreFolder() {
  std::string appDir = GetUserAppDir();
  if (appDir.empty()) return "";
  return PlatformPath(appDir + "\\Zirkulon");
}

std::string ScoreFilePath() {
  const std::string folder = ScoreFolder();
  return folder.empty() ? "" : folder + "/scores.dat";
}

void SetScoreWriteOpener(
    std::function<std::unique_ptr<TStream>(const std::string&, std::string&)> opener) {
  scoreWriteOpener = std::move(opener);
}

void LoadHallOfFame() {
  loadedFileDamaged = false;
  std::string path = ScoreFilePath();
  std::unique_ptr<TStream> stream = path.empty() ? nullptr : ReadStream(path);
  if (!stream) {
    ResetHallOfFame();
    return;
  }
  try {
    for (int i = 0; i < kFameRows; ++i) {
      fameNames[i] = stream->ReadLine();
      fameScores[i] = stream->ReadInt();
      fameMaxInARow[i] = stream->ReadInt();
      fameRounds[i] = stream->ReadInt();
    }
  } catch (const TStreamReadException&) {
    // A short or unreadable file keeps nothing of itself: every row takes the default.
    stream->Close();
    ResetHallOfFame();
    loadedFileDamaged = true;
    return;
  }
  stream->Close();
}

void SaveHallOfFame() {
  // Without an application-data folder there is nowhere to keep the table.
  std::string path = ScoreFilePath();
  if (path.empty()) return;
  // A fresh machine has no folder of ours yet.
  if (!CreateFolders(ScoreFolder())) return;

  if (loadedFileDamaged) KeepDamagedFile(path);

  // A failed save never leaves a short file behind: the old table stays until the new one is
  // complete and on the disk.
  if (SaveFileSafely(path, WriteTable, scoreWriteOpener)) loadedFileDamaged = false;
}
