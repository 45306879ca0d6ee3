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

// What a row holds, and moves with it.
struct Held {
  std::shared_ptr<const Replay> replay;
  // A file this version does not play (a later version's, or too long): its bytes, written back
  // as they are where the row goes.
  std::shared_ptr<const std::string> unplayed;
  ReplayRefusal refusal = ReplayRefusal::kNone;  // why the file is not played
};

struct Slot {
  Held held;
  bool changed = false;  // since the last load or save
  // The file at load is kept aside as <file>.damaged before anything replaces it: it was no
  // replay, or went with a table that was damaged.
  bool damaged = false;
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
  const Held& held = kept.held;
  bool saved;
  if (held.replay)
    saved = WriteReplayFile(path, *held.replay);
  else if (held.unplayed)
    saved =
        SaveFileSafely(path, [&](TStream& stream) { return stream.WriteBytes(*held.unplayed); });
  else
    saved = DeleteFile(path) || !ReadStream(path);
  if (saved) kept.changed = false;
}

}  // namespace

const Replay* RowReplay(int row) {
  return row >= 0 && row < kFameRows ? slots[row].held.replay.get() : nullptr;
}

const Replay* LastGameReplay() {
  return slots[kLastSlot].held.replay.get();
}

ReplayRefusal RefusedReplay(int row) {
  if (row < -1 || row >= kFameRows) return ReplayRefusal::kNone;
  return slots[row < 0 ? kLastSlot : row].held.refusal;
}

void KeepGameReplay(int row, Replay replay) {
  Held kept;
  kept.replay = std::make_shared<const Replay>(std::move(replay));
  slots[kLastSlot].held = kept;
  slots[kLastSlot].changed = true;
  if (row < 0 || row >= kFameRows) return;
  slots[row].held = kept;
  slots[row].changed = true;
}

void MoveRowReplaysDown(int row) {
  for (int j = kFameRows - 1; j > row; --j) {
    slots[j].held = slots[j - 1].held;
    slots[j].changed = true;
  }
  if (row >= 0 && row < kFameRows) {
    slots[row].held = Held{};
    slots[row].changed = true;
  }
}

void DropRowReplays() {
  for (int row = 0; row < kFameRows; ++row) {
    const Held& held = slots[row].held;
    slots[row].changed = slots[row].changed || held.replay || held.unplayed;
    slots[row].held = Held{};
  }
}

void ForgetReplays() {
  slots = {};
}

void LoadReplays(bool tableDamaged) {
  for (int slot = 0; slot < kSlots; ++slot) {
    const int row = slot == kLastSlot ? -1 : slot;
    Slot& kept = slots[slot];
    kept = Slot{};
    const std::string path = ReplayFilePath(row);
    if (path.empty() || !ReadStream(path)) continue;
    std::string bytes, error;
    Replay replay;
    ReplayRefusal refusal = ReplayRefusal::kDamaged;
    if (!ReadReplayBytes(path, bytes, error) || !DecodeReplay(bytes, replay, error, refusal)) {
      kept.held.refusal = refusal;
      if (refusal == ReplayRefusal::kDamaged)
        kept.damaged = kept.changed = true;
      else
        kept.held.unplayed = std::make_shared<const std::string>(std::move(bytes));
      continue;
    }
    // A row the file no longer goes with has none: the table was saved and its replays not, and
    // the file is removed; or the table was damaged, and the file is kept aside with it.
    if (row >= 0 && !HoldsRowResult(replay, row)) {
      kept.changed = true;
      kept.damaged = tableDamaged;
      continue;
    }
    kept.held.replay = std::make_shared<const Replay>(std::move(replay));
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
