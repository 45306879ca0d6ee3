#include "fame/score_file.h"

#include "fame/hall_of_fame.h"
#include "game/state.h"
#include "platform/stream.h"

namespace {

std::function<std::unique_ptr<TStream>(const std::string&)> scoreWriteOpener;

std::string ScoreFolder() {
  std::string appDir = GetUserAppDir();
  if (appDir.empty()) return "";
  return PlatformPath(appDir + "\\Zirkulon");
}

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

}  // namespace

std::string ScoreFilePath() {
  const std::string folder = ScoreFolder();
  return folder.empty() ? "" : folder + "/scores.dat";
}

void SetScoreWriteOpener(std::function<std::unique_ptr<TStream>(const std::string&)> opener) {
  scoreWriteOpener = std::move(opener);
}

void LoadHallOfFame() {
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

  // The table goes to a file beside the old one and takes its place only once it is complete
  // and on the disk, so a failed save never leaves a short file behind.
  std::string temporary = path + ".tmp";
  std::unique_ptr<TStream> stream =
      scoreWriteOpener ? scoreWriteOpener(temporary) : WriteStream(temporary);
  if (!stream) return;
  bool ok = WriteTable(*stream);
  ok = ok && stream->Sync();
  ok = stream->Close() && ok;
  ok = ok && RenameFile(temporary, path);
  if (!ok) DeleteFile(temporary);
}
