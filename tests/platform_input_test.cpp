/*
 * Scripts keys, typed text, focus changes, close requests and the mouse through the headless
 * platform, then checks what the game's input calls report. Presses feed two separate stores, a
 * hit count for each key and a queue of characters, and reading one leaves the other alone. KeyHit
 * and GetChar use up what they return, so the order of the checks matters.
 */
#include <algorithm>
#include <vector>

#include "platform/input.h"
#include "test_support.h"

namespace {

class InputTest : public HeadlessTest {};

TEST_F(InputTest, KeyHitsCountPressesAndAskingClearsThem) {
  headless::PressKey(kKeySpace);
  headless::PressKey(kKeySpace);
  headless::SetKeyDown(kKeyP, true);
  headless::SetKeyDown(kKeyP, true, /*autoRepeat=*/true);
  headless::SetKeyDown(kKeyP, true, true);
  EXPECT_EQ(KeyHit(kKeySpace), 2);
  EXPECT_EQ(KeyHit(kKeySpace), 0);
  EXPECT_EQ(KeyHit(kKeyP), 1) << "auto-repeat does not count";
  EXPECT_TRUE(KeyDown(kKeyP));
  // Codes outside the key table must answer 0 instead of reading beyond it.
  EXPECT_EQ(KeyHit(0), 0);
  EXPECT_EQ(KeyHit(100000), 0);
}

TEST_F(InputTest, TypedCharactersQueueUpToTwoHundredFiftySix) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  headless::TypeText(text);
  headless::PressKey(kKeyReturn);  // dropped too: the queue is full
  int taken = 0;
  // GetChar returns 0 once the queue is empty, which ends the loop.
  while (int c = GetChar()) {
    EXPECT_EQ(c, 'a' + taken % 26);
    ++taken;
  }
  EXPECT_EQ(taken, 256);
  headless::PressKey(kKeyBackspace);
  headless::TypeText("\xE9");  // Latin-1 e acute
  EXPECT_EQ(GetChar(), 8);
  // The byte must come back as 233, not as the negative number a signed char would give.
  EXPECT_EQ(GetChar(), 0xE9);
  EXPECT_EQ(GetChar(), 0);
}

TEST_F(InputTest, ForgettingPressesClearsCountsStatesAndQueue) {
  // The unary plus turns each lambda into a plain function pointer, giving the list a single
  // element type.
  for (auto forget : {+[] { FlushKeys(); }, +[] { headless::ChangeFocus(/*lost=*/true); },
                      +[] { headless::ChangeFocus(/*lost=*/false); }}) {
    headless::PressKey(kKeyY);
    headless::SetKeyDown(kKeyN, true);
    headless::TypeText("abc");
    forget();
    EXPECT_EQ(KeyHit(kKeyY), 0);
    EXPECT_EQ(KeyHit(kKeyN), 0);
    // The key was never released, so only the forgetting can have cleared its state.
    EXPECT_FALSE(KeyDown(kKeyN));
    EXPECT_EQ(GetChar(), 0);
  }
}

// The page around the browser's program learns from this table which keys the current screen
// reads: every kind of question marks its entry, and nothing else does.
TEST_F(InputTest, AskedInputTableMarksWhatWasAskedUntilCleared) {
  // The pointer gives the live table: later questions show through it, and the caller clears it.
  unsigned char* asked = AskedInput();
  const auto marked = [asked] {
    std::vector<int> codes;
    for (int code = 0; code < kAskedInputSize; ++code)
      if (asked[code]) codes.push_back(code);
    return codes;
  };
  EXPECT_EQ(marked(), std::vector<int>{}) << "a fresh run has asked nothing";
  headless::PressKey(kKeyReturn);  // a press is not a question
  KeyHit(kKeySpace);
  KeyDown(kKeyP);
  KeyHit(0);
  KeyHit(100000);
  EXPECT_EQ(marked(), (std::vector<int>{kKeySpace, kKeyP}));
  std::fill_n(asked, kAskedInputSize, 0);
  for (auto ask : {+[] { MouseX(); }, +[] { MouseY(); }, +[] { MouseDown(1); }}) {
    ask();
    EXPECT_EQ(marked(), std::vector<int>{kAskedMouse});
    std::fill_n(asked, kAskedInputSize, 0);
  }
  GetChar();
  EXPECT_EQ(marked(), std::vector<int>{kAskedCharacters});
  // The press from the start is still counted, since clearing the table and taking its character
  // leave the hit count alone.
  EXPECT_EQ(KeyHit(kKeyReturn), 1) << "the table changes no answer";
}

TEST_F(InputTest, CloseRequestIsReportedOnceButTerminationStays) {
  EXPECT_FALSE(AppTerminate());
  headless::RequestClose();
  EXPECT_TRUE(AppTerminate());
  EXPECT_FALSE(AppTerminate());
  EXPECT_FALSE(AppTerminationRequested());
  headless::RequestTerminate();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(AppTerminate());
  EXPECT_TRUE(AppTerminationRequested());
}

TEST_F(InputTest, MouseFollowsTheScript) {
  headless::MoveMouse(123, 45);
  headless::SetMouseButton(1, true);
  EXPECT_EQ(MouseX(), 123);
  EXPECT_EQ(MouseY(), 45);
  EXPECT_TRUE(MouseDown(1));
  EXPECT_FALSE(MouseDown(2));
  headless::SetMouseButton(1, false);
  EXPECT_FALSE(MouseDown(1));
}

}  // namespace
