#include "fame/hall_of_fame.h"

#include <string>

#include "fame/replay_store.h"
#include "game/bitmap_text.h"
#include "game/state.h"
#include "platform/graphics.h"
#include "platform/input.h"

namespace {

constexpr int kMaxNameLength = 8;

struct FameRow {
  const char* name;
  int score, maxInARow, rounds;
};

constexpr FameRow kDefaultTable[kFameRows] = {
    {"QUILBO", 500, 5, 0}, {"VORKA", 300, 4, 0}, {"PLOXEN", 250, 4, 0},  {"TRUMIKA", 200, 4, 0},
    {"ZEBRO", 150, 4, 0},  {"WUMP", 100, 4, 0},  {"GRAFENOX", 50, 4, 0},
};

void AddLetter(int letter) {
  if (static_cast<int>(playerName.size()) < kMaxNameLength) {
    playerName.push_back(static_cast<char>(letter));
    ++nameLength;
  }
}

// The arrow keys choose a letter at the cursor as arcade machines do: up and down run through the
// alphabet, right takes the letter. Taken, it is stored just as the same letter typed.
void ChooseLetter() {
  const bool room = static_cast<int>(playerName.size()) < kMaxNameLength;
  for (int up = KeyHit(kKeyUp); up > 0 && room; --up)
    nameLetter = nameLetter == 0 || nameLetter == 'Z' ? 'A' : nameLetter + 1;
  for (int down = KeyHit(kKeyDown); down > 0 && room; --down)
    nameLetter = nameLetter == 0 || nameLetter == 'A' ? 'Z' : nameLetter - 1;
  if (KeyHit(kKeyRight) > 0 && nameLetter != 0) {
    AddLetter(nameLetter);
    nameLetter = 0;
  }
}

// The game's result with the name typed so far.
void WriteEntryRow(int row) {
  fameNames[row] = playerName;
  fameScores[row] = score;
  fameMaxInARow[row] = maxInARow;
  fameRounds[row] = rounds;
}

}  // namespace

void DrawHallOfFame(int row) {
  SetColor(50, 50, 255);
  DrawBitmapText("HALL OF FAME", 236, 170, 1.75f);
  SetColor(0, 0, 200);
  DrawBitmapText("NAME", 60, 205, 1.25f);
  DrawBitmapText("SCORE", 156, 205, 1.25f);
  DrawBitmapText("MAX IN A ROW", 264, 205, 1.25f);
  DrawBitmapText("ROUNDS", 468, 205, 1.25f);

  for (int i = 0; i < kFameRows; ++i) {
    if (i == row && enteringName == 1) {
      SetColor(200, 100, 10);
    } else {
      SetColor(100, 100, 255);
    }
    int y = 219 + 12 * i;
    DrawBitmapText(fameNames[i], 50, y, 1.25f);
    DrawBitmapText(std::to_string(fameScores[i]), 156, y, 1.25f);
    DrawBitmapText(std::to_string(fameMaxInARow[i]), 314, y, 1.25f);
    DrawBitmapText(std::to_string(fameRounds[i]), 492, y, 1.25f);
  }
}

int CheckHallOfFame() {
  int found = -1;
  for (int i = 0; i < kFameRows; ++i) {
    if (fameScores[i] <= score) {
      found = i;
      break;
    }
  }

  if (found >= 0) {
    enteringName = 1;
    playerName.clear();
    nameLetter = 0;
    // A tie takes the row over without moving anything; otherwise the rows below make room and
    // the lowest one is lost.
    if (fameScores[found] != score) {
      for (int j = kFameRows - 1; j > found; --j) {
        fameNames[j] = fameNames[j - 1];
        fameScores[j] = fameScores[j - 1];
        fameMaxInARow[j] = fameMaxInARow[j - 1];
        fameRounds[j] = fameRounds[j - 1];
      }
      MoveRowReplaysDown(found);
    }
    // The row holds this game's result from now on, so a program ended before the first entry
    // frame still saves it (with an empty name).
    WriteEntryRow(found);
  }

  // Nothing typed during play may reach the name.
  FlushKeys();
  return found;
}

void UpdateNameEntry(int row) {
  SetAlpha(1.0f);
  SetColor(200, 200, 10);
  DrawBitmapText("GREAT SCORE! ENTER YOUR NAME:", 10, 190, 1.0f);

  ChooseLetter();
  int typed = GetChar();
  if (typed == kKeyBackspace) {
    // Backspace takes back the letter chosen at the cursor, else the last one of the name.
    if (nameLetter != 0) {
      nameLetter = 0;
    } else if (!playerName.empty()) {
      playerName.pop_back();
      --nameLength;
    }
  } else if ((typed >= 'a' && typed <= 'z') || (typed >= 'A' && typed <= 'Z')) {
    // Names are stored in capitals; Caps Lock or Shift gives the same letter.
    nameLetter = 0;
    AddLetter(typed >= 'a' ? typed - 32 : typed);
  }

  SetColor(200, 10, 10);
  SetScale(1.0f, 1.0f);
  float cursorX = 50.0f + 10.0f * nameLength;
  float cursorY = 229.0f + 12.0f * row;
  DrawLine(cursorX, cursorY, cursorX + 10.0f, cursorY);
  if (nameLetter != 0) {
    SetColor(255, 220, 60);
    SetScale(1.0f, 1.0f);
    DrawBitmapText(std::string(1, static_cast<char>(nameLetter)), static_cast<int>(cursorX),
                   static_cast<int>(cursorY) - 10, 1.25f);
  }

  // The row shows the name as typed so far, every frame.
  WriteEntryRow(row);

  // Asking consumes the Return, so it cannot also start a game this frame. A letter chosen at the
  // cursor is taken as the name ends: the name is what was shown.
  if (KeyHit(kKeyReturn) > 0) {
    if (nameLetter != 0) {
      AddLetter(nameLetter);
      WriteEntryRow(row);
    }
    nameLetter = 0;
    enteringName = 0;
    // What was typed for the name is spent on it: keys the entry does not read, a digit or a P,
    // must not watch a replay on the title or pause the next game once it ends.
    FlushKeys();
  }
}

void ResetHallOfFame() {
  DropRowReplays();
  fameNames.resize(kFameRows);
  fameScores.resize(kFameRows);
  fameMaxInARow.resize(kFameRows);
  fameRounds.resize(kFameRows);
  for (int i = 0; i < kFameRows; ++i) {
    fameNames[i] = kDefaultTable[i].name;
    fameScores[i] = kDefaultTable[i].score;
    fameMaxInARow[i] = kDefaultTable[i].maxInARow;
    fameRounds[i] = kDefaultTable[i].rounds;
  }
}
