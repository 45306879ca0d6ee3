// The title and play pictures of a scripted run, hashed: an option that is off, or any change to
// the drawing that was not meant to show, must leave every pixel as it was.
#include <cstdint>
#include <map>
#include <vector>

#include "game/state.h"
#include "platform/input.h"
#include "support/reset_state.h"
#include "test_support.h"

namespace {

// FNV-1a over the whole back buffer.
std::uint64_t ScreenHash() {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint8_t byte : ReadScreenPixels()) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Slots 25 to 28 and 32 to 35 hold runs of four that explode in the next frame; the three balls
// between them fall.
void SetUpFallingGroup() {
  const int colours[] = {4, 1, 1, 1, 1, 3, 4, 5, 2, 2, 2, 2, 5};
  for (int i = 0; i < 13; ++i) ringColor[24 + i] = colours[i];
}

class PictureHashTest : public ProgramRunTest {
 protected:
  // Runs the program with the dialog answered by the steps: the title screen at flip 3, then a
  // game from flip 6 with a falling group and shots on their way. The hashes of the flips that
  // `hashed` names.
  std::map<int, std::uint64_t> Run(const std::vector<headless::GuiScriptStep>& dialog,
                                   const std::vector<int>& hashed) {
    constexpr int kGame = 6;
    FlipScript script;
    script.At(3, [] { headless::PressKey(kKeyReturn); });
    script.At(kGame + 1, [] { headless::MoveMouse(150, 120); });
    script.At(kGame + 2, SetUpFallingGroup);
    script.At(kGame + 20, [] { headless::SetMouseButton(1, true); });
    script.At(kGame + 26, [] { headless::SetMouseButton(1, false); });
    script.At(kGame + 100, [] { headless::PressKey(kKeyEscape); });
    script.At(kGame + 102, [] { headless::PressKey(kKeyEscape); });
    std::map<int, std::uint64_t> hashes;
    headless::ScriptGui(dialog);
    headless::OnFlip([&](int flip) {
      for (int wanted : hashed)
        if (flip == wanted) hashes[flip] = ScreenHash();
      script.Run(flip);
    });
    std::string message;
    EXPECT_EQ(RunProgram(&message), 0) << message;
    return hashes;
  }
};

TEST_F(PictureHashTest, TitleAndPlayPicturesAreAsBefore) {
  // Flip 3: the title screen with the hall of fame. Flips 7 to 106: a game on level 1, with the
  // ring, the display and its next ball, a group cut off in flip 9 and falling, a shot fired in
  // flip 33.
  const std::map<int, std::uint64_t> expected = {
      {3, 1087446118558382957ull},  {7, 10156643762421089798ull}, {9, 9504018452429700442ull},
      {40, 4230744111339954279ull}, {80, 6404324978412128203ull}, {106, 3424469942293646338ull},
  };
  std::vector<int> flips;
  for (const auto& [flip, hash] : expected) flips.push_back(flip);
  const auto hashes = Run({{GuiEventKind::kGadgetAction, "Play"}}, flips);
  for (const auto& [flip, hash] : expected) {
    ASSERT_TRUE(hashes.count(flip)) << flip;
    EXPECT_EQ(hashes.at(flip), hash) << "flip " << flip;
  }
}

// With the symbols ticked in the dialog the same run shows them on the balls in play, while the
// title screen stays as it was.
TEST_F(PictureHashTest, SymbolsChangeOnlyThePlayPictures) {
  const std::vector<int> flips = {3, 7, 40, 80};
  const auto plain = Run({{GuiEventKind::kGadgetAction, "Play"}}, flips);
  ResetAllState();
  const auto marked = Run(
      {{GuiEventKind::kGadgetAction, "Symbols on balls"}, {GuiEventKind::kGadgetAction, "Play"}},
      flips);
  ASSERT_EQ(marked.size(), flips.size());
  EXPECT_EQ(marked.at(3), plain.at(3)) << "the title screen";
  for (int flip : {7, 40, 80}) EXPECT_NE(marked.at(flip), plain.at(flip)) << "flip " << flip;
}

}  // namespace
