#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "fame/hall_of_fame.h"
#include "game/state.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "test_support.h"

namespace {

const std::vector<std::string> kDefaultNames = {"QUILBO", "VORKA", "PLOXEN",  "TRUMIKA",
                                                "ZEBRO",  "WUMP",  "GRAFENOX"};
const std::vector<int> kDefaultScores = {500, 300, 250, 200, 150, 100, 50};

// The title screen's world under the headless back end, with the default table.
class FameTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetBlend(kAlphaBlend);
    ResetHallOfFame();
    enteringName = 0;
    playerName.clear();
    nameLength = 0;
    score = maxInARow = rounds = 0;
  }
  void TearDown() override {
    imgFont = nullptr;
    HeadlessTest::TearDown();
  }
};

using FameCheckTest = FameTest;

TEST_F(FameCheckTest, FindsTheFirstRowLessOrEqualAndMakesRoomUnlessTied) {
  struct Case {
    int score;
    std::vector<int> table;  // scores before; names stay the defaults
    int row;
    std::vector<int> after;
    std::vector<std::string> namesAfter;
  };
  const std::vector<int>& d = kDefaultScores;
  const std::vector<std::string>& n = kDefaultNames;
  // The row found holds the game's result with an empty name at once; the rows below it moved.
  const Case cases[] = {
      {49, d, -1, d, n},
      {50, d, 6, d, {"QUILBO", "VORKA", "PLOXEN", "TRUMIKA", "ZEBRO", "WUMP", ""}},  // a tie
      {75,
       d,
       6,
       {500, 300, 250, 200, 150, 100, 75},
       {"QUILBO", "VORKA", "PLOXEN", "TRUMIKA", "ZEBRO", "WUMP", ""}},
      {100, d, 5, d, {"QUILBO", "VORKA", "PLOXEN", "TRUMIKA", "ZEBRO", "", "GRAFENOX"}},
      {301,
       d,
       1,
       {500, 301, 300, 250, 200, 150, 100},
       {"QUILBO", "", "VORKA", "PLOXEN", "TRUMIKA", "ZEBRO", "WUMP"}},
      {600,
       d,
       0,
       {600, 500, 300, 250, 200, 150, 100},
       {"", "QUILBO", "VORKA", "PLOXEN", "TRUMIKA", "ZEBRO", "WUMP"}},
      {300,
       {500, 300, 300, 100, 50, 20, 10},
       1,
       {500, 300, 300, 100, 50, 20, 10},
       {"QUILBO", "", "PLOXEN", "TRUMIKA", "ZEBRO", "WUMP", "GRAFENOX"}},
      {0, d, -1, d, n},
      {0,
       {500, 300, 250, 200, 150, 100, 0},
       6,
       {500, 300, 250, 200, 150, 100, 0},
       {"QUILBO", "VORKA", "PLOXEN", "TRUMIKA", "ZEBRO", "WUMP", ""}},
      {-7,
       {5, 4, 3, 2, 1, 0, -10},
       6,
       {5, 4, 3, 2, 1, 0, -7},
       {"QUILBO", "VORKA", "PLOXEN", "TRUMIKA", "ZEBRO", "WUMP", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "score " << c.score << " on " << c.table[1] << "..." << c.table[6]);
    ResetHallOfFame();
    fameScores = c.table;
    score = c.score;
    enteringName = 0;
    playerName = "OLD";
    nameLength = 3;
    headless::TypeText("xyz");
    headless::PressKey(kKeyReturn);

    EXPECT_EQ(CheckHallOfFame(), c.row);
    EXPECT_EQ(fameScores, c.after);
    EXPECT_EQ(fameNames, c.namesAfter);
    EXPECT_EQ(enteringName, c.row >= 0 ? 1 : 0);
    EXPECT_EQ(playerName, c.row >= 0 ? "" : "OLD");
    EXPECT_EQ(nameLength, 3);
    // Whatever was typed during play is gone either way.
    EXPECT_EQ(GetChar(), 0);
    EXPECT_EQ(KeyHit(kKeyReturn), 0);
  }
}

TEST_F(FameCheckTest, RowsMoveWithAllTheirColumnsAndTheNewRowHoldsTheGamesResult) {
  fameMaxInARow = {1, 2, 3, 4, 5, 6, 7};
  fameRounds = {10, 20, 30, 40, 50, 60, 70};
  score = 260;
  maxInARow = 9;
  rounds = 2;
  EXPECT_EQ(CheckHallOfFame(), 2);
  EXPECT_EQ(fameMaxInARow, (std::vector<int>{1, 2, 9, 3, 4, 5, 6}));
  EXPECT_EQ(fameRounds, (std::vector<int>{10, 20, 2, 30, 40, 50, 60}));
}

using FameEntryTest = FameTest;

TEST_F(FameEntryTest, LettersOfEitherCaseBecomeCapitalsAndEverythingElseIsIgnored) {
  struct Case {
    std::string typed;
    std::string name;
  };
  const Case cases[] = {
      {"aB1 c", "ABC"},
      {"abcdefghi", "ABCDEFGH"},
      {"abcdefghij\bk", "ABCDEFGK"},
      {"\b", ""},
      {"ab\b\b\bc", "C"},
      {"`az{@[Z", "AZZ"},
      {"\r\t\x1b\xE9\xC9\xFF", ""},
      // Caps Lock on: the same name as typed without it.
      {"QUILBO", "QUILBO"},
      {"ABCDEFGHI", "ABCDEFGH"},
      {"QuIlBo", "QUILBO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.typed));
    ResetHallOfFame();
    enteringName = 1;
    playerName.clear();
    nameLength = 0;
    score = 222;
    maxInARow = 6;
    rounds = 1;
    headless::TypeText(c.typed);
    for (std::size_t frame = 0; frame < c.typed.size() + 2; ++frame) UpdateNameEntry(3);

    EXPECT_EQ(playerName, c.name);
    EXPECT_EQ(nameLength, static_cast<int>(c.name.size()));
    EXPECT_EQ(fameNames[3], c.name);
    EXPECT_EQ(fameScores[3], 222);
    EXPECT_EQ(fameMaxInARow[3], 6);
    EXPECT_EQ(fameRounds[3], 1);
    EXPECT_EQ(enteringName, 1);  // a Return character alone is not the Return key
    EXPECT_EQ(fameNames[2], "PLOXEN");
    EXPECT_EQ(fameNames[4], "ZEBRO");
  }
}

// Without a keyboard, as arcade machines do it: up and down run through the letters at the
// cursor, right takes one, Backspace takes back the letter shown at the cursor or else the last
// one, Return ends the entry with the letter shown. What is stored is what typing stores.
TEST_F(FameEntryTest, ArrowKeysChooseLettersThatAreStoredAsTyped) {
  struct Case {
    std::string steps;  // a frame each: u, d, r, < (Backspace), ! (Return)
    std::string typed;  // the same name typed
  };
  const Case cases[] = {
      {"uurur!", "ba"},
      {"dr!", "z"},
      {"ddur!", "z"},
      {std::string(27, 'u') + "r!", "a"},  // round the alphabet
      {"uu!", "b"},                        // the letter shown is taken at the end
      {"urur<!", "a"},
      {"uruu<!", "a"},  // the chosen letter goes first
      {"ur<<<u<!", ""},
      {"r!", ""},  // nothing chosen, nothing taken
      {"urururururururur"
       "u!",
       "aaaaaaaa"},  // full: no ninth letter to choose
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    std::string stored[2];
    for (int typing = 0; typing < 2; ++typing) {
      score = 301;
      ResetHallOfFame();
      const int row = CheckHallOfFame();
      if (typing) {
        headless::TypeText(c.typed);
        for (std::size_t i = 0; i <= c.typed.size(); ++i) UpdateNameEntry(row);
        headless::PressKey(kKeyReturn);
        UpdateNameEntry(row);
      } else {
        for (char step : c.steps) {
          if (step == '<') headless::PressKey(kKeyBackspace);
          if (step == '!') headless::PressKey(kKeyReturn);
          if (step == 'u') headless::PressKey(kKeyUp);
          if (step == 'd') headless::PressKey(kKeyDown);
          if (step == 'r') headless::PressKey(kKeyRight);
          UpdateNameEntry(row);
        }
      }
      EXPECT_EQ(enteringName, 0);
      EXPECT_EQ(nameLetter, 0);
      stored[typing] = fameNames[row];
    }
    EXPECT_EQ(stored[0], stored[1]);
  }
}

TEST_F(FameEntryTest, OneCharacterIsTakenPerFrame) {
  enteringName = 1;
  headless::TypeText("abc");
  UpdateNameEntry(0);
  EXPECT_EQ(fameNames[0], "A");
  UpdateNameEntry(0);
  EXPECT_EQ(fameNames[0], "AB");
  EXPECT_EQ(GetChar(), 'c');
}

TEST_F(FameEntryTest, ReturnEndsTheEntryAndIsConsumed) {
  score = 301;
  maxInARow = 9;
  rounds = 2;
  int row = CheckHallOfFame();
  ASSERT_EQ(row, 1);
  headless::TypeText("zi");
  UpdateNameEntry(row);
  headless::PressKey(kKeyReturn);
  UpdateNameEntry(row);
  EXPECT_EQ(enteringName, 0);
  EXPECT_EQ(KeyHit(kKeyReturn), 0);  // nothing left for the title loop to start a game with
  EXPECT_EQ(fameNames, (std::vector<std::string>{"QUILBO", "ZI", "VORKA", "PLOXEN", "TRUMIKA",
                                                 "ZEBRO", "WUMP"}));
  EXPECT_EQ(fameScores, (std::vector<int>{500, 301, 300, 250, 200, 150, 100}));
  EXPECT_EQ(fameMaxInARow[1], 9);
  EXPECT_EQ(fameRounds[1], 2);
}

// Keys pressed for the name, a frame each as a keyboard sends them (the key, then its
// character), wait meanwhile where the entry does not read them: once Return ends it, none is
// left to act on the title or the next game, not even those typed too fast to be taken.
TEST_F(FameEntryTest, KeysPressedForTheNameAreSpentWhenItEnds) {
  score = 301;
  const int row = CheckHallOfFame();
  for (char c : std::string("r1d p9yn")) {
    headless::PressKey(c == ' ' ? kKeySpace : std::toupper(c));
    headless::TypeText(std::string(1, c));
    UpdateNameEntry(row);
  }
  headless::PressKey(kKeyLeft);
  headless::PressKey('7');
  headless::TypeText("7q");
  headless::PressKey('Q');
  headless::PressKey(kKeyReturn);
  UpdateNameEntry(row);
  EXPECT_EQ(enteringName, 0);
  EXPECT_EQ(fameNames[row], "RDPYN");
  for (int key = 1; key < 256; ++key) EXPECT_EQ(KeyHit(key), 0) << "key " << key;
  EXPECT_EQ(GetChar(), 0);
}

TEST_F(FameEntryTest, ReturnAtOnceStoresAnEmptyName) {
  score = 75;
  int row = CheckHallOfFame();
  ASSERT_EQ(row, 6);
  headless::PressKey(kKeyReturn);
  UpdateNameEntry(row);
  EXPECT_EQ(enteringName, 0);
  EXPECT_EQ(fameNames[6], "");
  EXPECT_EQ(fameScores[6], 75);
}

TEST_F(FameEntryTest, ResetPutsTheDefaultsBackAndLeavesTheEntryAlone) {
  fameNames = {"A", "B", "C", "D", "E", "F", "G"};
  fameScores = {1, 2, 3, 4, 5, 6, 7};
  fameMaxInARow = {1, 2, 3, 4, 5, 6, 7};
  fameRounds = {1, 2, 3, 4, 5, 6, 7};
  enteringName = 1;
  playerName = "AB";
  nameLength = 2;
  ResetHallOfFame();
  EXPECT_EQ(fameNames, kDefaultNames);
  EXPECT_EQ(fameScores, kDefaultScores);
  EXPECT_EQ(fameMaxInARow, (std::vector<int>{5, 4, 4, 4, 4, 4, 4}));
  EXPECT_EQ(fameRounds, std::vector<int>(7, 0));
  EXPECT_EQ(enteringName, 1);
  EXPECT_EQ(playerName, "AB");
  EXPECT_EQ(nameLength, 2);
}

class FameDrawTest : public FameTest {
 protected:
  void SetUp() override {
    FameTest::SetUp();
    imgFont = LoadImage("gfx/plimsotte_8x8.png", kMaskedImage);
  }

  // The box of a text at scale 1.25: 10 pixels per character.
  static Rect Box(int x, int y, const std::string& text) {
    return {x, y, 10 * static_cast<int>(text.size()), 10};
  }
  static std::vector<Rect> RowBoxes(int i) {
    int y = 219 + 12 * i;
    return {Box(50, y, fameNames[i]), Box(156, y, std::to_string(fameScores[i])),
            Box(314, y, std::to_string(fameMaxInARow[i])),
            Box(492, y, std::to_string(fameRounds[i]))};
  }
};

TEST_F(FameDrawTest, TheTableStandsWhereItBelongs) {
  fameRounds[3] = -12;         // drawn with its minus sign
  fameNames[0] = "NINELONGS";  // loaded names may pass the typing limit
  DrawHallOfFame(0);           // row 0 is not highlighted while no name is typed
  ScreenShot shot;

  ExpectTextsAt(shot, {{236, 170, 12 * 14, 14}}, {50, 50, 255});
  ExpectTextsAt(shot,
                {Box(60, 205, "NAME"), Box(156, 205, "SCORE"), Box(264, 205, "MAX IN A ROW"),
                 Box(468, 205, "ROUNDS")},
                {0, 0, 200});
  std::vector<Rect> rows;
  for (int i = 0; i < kFameRows; ++i) {
    for (const Rect& box : RowBoxes(i)) rows.push_back(box);
  }
  ExpectTextsAt(shot, rows, {100, 100, 255});
  EXPECT_EQ(shot.Count({200, 100, 10}), 0);
  // The last letter of the long name lies past the eighth place.
  EXPECT_GT(shot.Count({100, 100, 255}, {50 + 8 * 10, 219, 10, 10}), 0);
}

TEST_F(FameDrawTest, TheEntryRowIsHighlightedOnlyWhileANameIsTyped) {
  enteringName = 1;
  DrawHallOfFame(4);
  ScreenShot shot;
  ExpectTextsAt(shot, RowBoxes(4), {200, 100, 10});
  for (const Rect& box : RowBoxes(4)) EXPECT_EQ(shot.Count({100, 100, 255}, box), 0);
  std::vector<Rect> others;
  for (int i = 0; i < kFameRows; ++i) {
    if (i == 4) continue;
    for (const Rect& box : RowBoxes(i)) others.push_back(box);
  }
  ExpectTextsAt(shot, others, {100, 100, 255});

  Flip();
  enteringName = 0;
  DrawHallOfFame(4);
  EXPECT_EQ(ScreenShot().Count({200, 100, 10}), 0);

  Flip();
  enteringName = 1;
  DrawHallOfFame(-1);  // a result that did not reach the table
  EXPECT_EQ(ScreenShot().Count({200, 100, 10}), 0);
}

TEST_F(FameDrawTest, TheEntryDrawsItsPromptAndACursorUnderTheNextLetter) {
  enteringName = 1;
  SetAlpha(0.25f);  // the prompt puts the alpha back to 1 itself
  headless::TypeText("ab");
  UpdateNameEntry(5);
  Flip();
  UpdateNameEntry(5);
  ScreenShot shot;

  ExpectTextsAt(shot, {{10, 190, 29 * 8, 8}}, {200, 200, 10});
  // Two letters typed: the line runs from x 70 to 80, both ends included, at y 229 + 12 * 5.
  int y = 229 + 12 * 5;
  for (int x = 70; x <= 80; ++x) EXPECT_TRUE(shot.Is(x, y, {200, 10, 10})) << x;
  EXPECT_EQ(shot.Count({200, 10, 10}), 11);
  EXPECT_EQ(shot.Count({255, 220, 60}), 0) << "no letter chosen at the cursor";
}

TEST_F(FameDrawTest, TheLetterChosenWithTheArrowKeysStandsAboveTheCursor) {
  enteringName = 1;
  headless::TypeText("ab");
  UpdateNameEntry(5);
  UpdateNameEntry(5);
  headless::PressKey(kKeyDown);
  UpdateNameEntry(5);
  ScreenShot shot;
  const Rect cursorCell{70, 219 + 12 * 5, 10, 10};
  EXPECT_GT(shot.Count({255, 220, 60}, cursorCell), 10);
  EXPECT_EQ(shot.Count({255, 220, 60}), shot.Count({255, 220, 60}, cursorCell));
}

}  // namespace
