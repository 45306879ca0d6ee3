#include "fame/score_file.h"

#include <vector>

#include "fame/hall_of_fame.h"
#include "fame/replay_store.h"
#include "game/state.h"
#include "platform/stream.h"

namespace {

UniqueStreamCreator scoreWriteOpener;

// The file at start-up existed but did not hold a table; its bytes are kept before a save
// replaces it.
bool loadedFileDamaged = false;
// The file at start-up existed but could not be read (no permission, or no regular file): it may
// hold a table all the same, so the session's table is never saved over it.
bool loadedFileUnreadable = false;

// The table as last loaded or saved, where the table is saved whenever it changes.
struct Table {
  std::vector<std::string> names;
  std::vector<int> scores, maxInARow, rounds;
  bool operator==(const Table&) const = default;
};
Table lastTable;
bool saveOnEachChange = false;

Table CurrentTable() {
  return {fameNames, fameScores, fameMaxInARow, fameRounds};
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

// Copies the file's bytes to <file>.damaged (replacing an older copy), complete or not at all.
void KeepDamagedFile(const std::string& path) {
  const std::string keep = path + ".damaged";
  std::string copy;
  // Held open until renamed, so that no other program's save takes the copy for a leftover.
  std::unique_ptr<TStream> held = CreateUniqueStream(keep, copy);
  if (!held) return;
  const bool ok = CopyFileBytes(path, copy) && RenameFile(copy, keep);
  held->Close();
  if (!ok) DeleteFile(copy);
}

void LoadTable() {
  loadedFileDamaged = loadedFileUnreadable = false;
  std::string path = ScoreFilePath();
  bool missing = true;
  std::unique_ptr<TStream> stream = path.empty() ? nullptr : ReadStream(path, &missing);
  if (!stream) {
    ResetHallOfFame();
    loadedFileUnreadable = !missing;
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

// True when the table is on the disk.
bool SaveTable() {
  // Without an application-data folder there is nowhere to keep the table; a file that could not
  // be read at start-up stays as it is.
  std::string path = ScoreFilePath();
  if (path.empty() || loadedFileUnreadable) return false;
  // A fresh machine has no folder of ours yet.
  if (!CreateFolders(ScoreFolder())) return false;

  // Through a link the table is kept where the link points, and the link stays. A file the
  // player made read-only, or anything but a file, is left as it is, damaged or not.
  if (SaveTarget(path).empty()) return false;

  // What copies killed before they finished left behind.
  RemoveAbandonedUniqueFiles(path + ".damaged");
  if (loadedFileDamaged) KeepDamagedFile(path);

  // A failed save never leaves a short file behind: the old table stays until the new one is
  // complete and on the disk.
  if (!SaveFileSafely(path, WriteTable, scoreWriteOpener)) return false;
  loadedFileDamaged = false;
  return true;
}

// Whether the table as it stands is the one on the disk, so its rows' replays may be saved.
bool tableOnDisk = false;

}  // namespace

std::string ScoreFilePath() {
  const std::string folder = ScoreFolder();
  return folder.empty() ? "" : folder + "/scores.dat";
}

void SetScoreWriteOpener(
    std::function<std::unique_ptr<TStream>(const std::string&, std::string&)> opener) {
  scoreWriteOpener = std::move(opener);
}

void LoadHallOfFame() {
  LoadTable();
  lastTable = CurrentTable();
  tableOnDisk = !loadedFileDamaged && !loadedFileUnreadable;
  LoadReplays(loadedFileDamaged);
}

// The rows' replays are saved only with their table, so the files never go with rows the table
// on the disk does not have.
void SaveHallOfFame() {
  lastTable = CurrentTable();
  tableOnDisk = SaveTable();
  SaveChangedReplays(tableOnDisk);
}

void SaveHallOfFameOnEachChange(bool on) {
  saveOnEachChange = on;
}

void SaveChangedHallOfFame() {
  if (!saveOnEachChange) return;
  if (CurrentTable() != lastTable)
    SaveHallOfFame();
  else
    SaveChangedReplays(tableOnDisk);
}
