#include "fame/replay_store.h"

#include <array>
#include <memory>

#include "fame/fame_folder.h"
#include "game/state.h"
#include "platform/stream.h"

namespace {

// Slot 0 to 6: the rows; slot 7: the last game.
constexpr int kLastSlot = kFameRows;
constexpr int kSlots = kFameRows + 1;

struct Slot {
  std::shared_ptr<const Replay> replay;
  bool changed = false;  // since the last load or save
  bool damaged = false;  // the file at load was no replay
};
std::array<Slot, kSlots> slots;

bool HoldsRowResult(const Replay& replay, int row) {
  return replay.score == fameScores[row] && replay.maxInARow == fameMaxInARow[row] &&
         replay.rounds == fameRounds[row];
}

void SaveSlot(int slot) {
  Slot& kept = slots[slot];
  if (!kept.changed) return;
  const std::string path = ReplayFilePath(slot == kLastSlot ? -1 : slot);
  if (path.empty() || !CreateFolders(ScoreFolder())) return;
  if (kept.damaged && RenameFile(path, path + ".damaged")) kept.damaged = false;
  const bool saved =
      kept.replay ? WriteReplayFile(path, *kept.replay) : DeleteFile(path) || !ReadStream(path);
  if (saved) kept.changed = false;
}

}  // namespace

const Replay* RowReplay(int row) {
  return row >= 0 && row < kFameRows ? slots[row].replay.get() : nullptr;
}

const Replay* LastGameReplay() {
  return slots[kLastSlot].replay.get();
}

void KeepGameReplay(int row, Replay replay) {
  auto kept = std::make_shared<const Replay>(std::move(replay));
  slots[kLastSlot].replay = kept;
  slots[kLastSlot].changed = true;
  if (row < 0 || row >= kFameRows) return;
  slots[row].replay = kept;
  slots[row].changed = true;
}

void MoveRowReplaysDown(int row) {
  for (int j = kFameRows - 1; j > row; --j) {
    slots[j].replay = slots[j - 1].replay;
    slots[j].changed = true;
  }
  if (row >= 0 && row < kFameRows) {
    slots[row].replay.reset();
    slots[row].changed = true;
  }
}

void DropRowReplays() {
  for (int row = 0; row < kFameRows; ++row) {
    slots[row].changed = slots[row].changed || slots[row].replay != nullptr;
    slots[row].replay.reset();
  }
}

void ForgetReplays() {
  slots = {};
}

void LoadReplays() {
  for (int slot = 0; slot < kSlots; ++slot) {
    const int row = slot == kLastSlot ? -1 : slot;
    Slot& kept = slots[slot];
    kept = Slot{};
    const std::string path = ReplayFilePath(row);
    if (path.empty() || !ReadStream(path)) continue;
    Replay replay;
    std::string error;
    if (!ReadReplayFile(path, replay, error)) {
      kept.damaged = kept.changed = true;
      continue;
    }
    // A row the file no longer goes with (the table was saved, its replays not) has none.
    if (row >= 0 && !HoldsRowResult(replay, row)) {
      kept.changed = true;
      continue;
    }
    kept.replay = std::make_shared<const Replay>(std::move(replay));
  }
}

void SaveChangedReplays(bool rows) {
  for (int slot = 0; slot < kSlots; ++slot)
    if (rows || slot == kLastSlot) SaveSlot(slot);
}

std::string ReplayFilePath(int row) {
  const std::string folder = ScoreFolder();
  if (folder.empty()) return "";
  return folder + (row < 0 ? "/replay-last.zrp" : "/replay-" + std::to_string(row + 1) + ".zrp");
}
