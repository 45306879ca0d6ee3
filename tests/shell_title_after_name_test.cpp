// The whole program: what was typed for a hall-of-fame name is spent on the name. Keys the entry
// does not read wait meanwhile, and must not act once it ends: a digit would watch a replay on
// the title, a P would pause the next game.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fame/replay_store.h"
#include "game/state.h"
#include "platform/input.h"
#include "test_support.h"

namespace {

// The first flip shows black, the second the loading picture; the title loop's first frame is
// flip 3.
constexpr int kFirstTitleFlip = 3;
constexpr int kTitleFramesWatched = 30;

class TitleAfterNameTest : public ProgramRunTest {
 protected:
  // A game left at once, which earns the top row; its replay is row 1's. Then the name is typed
  // a key a frame, each key with its character as a keyboard sends them, and Return ends it.
  // `after` runs after every flip that follows, from the frame that ended the entry on, with
  // their count, until it says the program is ending.
  void TypeNameThen(const std::string& name, std::function<bool(int frame)> after) {
    headless::ScriptGui({{GuiEventKind::kGadgetAction, "Play"}});
    std::vector<std::function<void()>> keys;
    for (char c : name)
      keys.push_back([c] {
        headless::PressKey(std::toupper(static_cast<unsigned char>(c)));
        headless::TypeText(std::string(1, c));
      });
    keys.push_back([] { headless::PressKey(kKeyReturn); });
    std::size_t typed = 0;
    int frames = 0;
    bool ending = false;
    headless::OnFlip([&](int flip) {
      if (flip == kFirstTitleFlip) {
        fameScores.assign(kFameRows, -1);
        headless::PressKey(kKeyReturn);
      } else if (flip == kFirstTitleFlip + 2) {
        headless::PressKey(kKeyEscape);
      } else if (enteringName == 1 && typed < keys.size()) {
        keys[typed++]();
      } else if (typed == keys.size() && !ending) {
        ending = after(frames++);
      }
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(typed, keys.size()) << "the game earned no row";
    EXPECT_TRUE(ending);
  }
};

// Whether the frame just shown drew the image: the title's picture or a game's background.
bool Drew(const char* image) {
  const auto& images = headless::FrameImages();
  return std::find(images.begin(), images.end(), image) != images.end();
}

// The frame just shown is the title's, without the note about a replay that cannot be watched.
void ExpectTitleWithoutNote() {
  EXPECT_TRUE(Drew("gfx\\titlescreen.jpg")) << "not the title: a replay plays";
  EXPECT_EQ(ScreenShot().Count({255, 80, 80}, {10, 190, 8 * 12, 8}), 0) << "a note shows";
}

// Row 1 and the last game hold the replay of the game just played, row 2 none: each digit, typed
// into the name, would act on the title as soon as the entry ended.
TEST_F(TitleAfterNameTest, DigitsTypedIntoTheNameWatchNoReplay) {
  for (const char* name : {"r1d", "r2d", "0"}) {
    SCOPED_TRACE(name);
    ResetAllState();
    headless::Stop();
    headless::Start();
    std::filesystem::remove_all(dir_ / "appdata");  // no table and no replays of the last case
    TypeNameThen(name, [](int frame) {
      ExpectTitleWithoutNote();
      if (frame < kTitleFramesWatched) return false;
      headless::PressKey(kKeyEscape);
      return true;
    });
    EXPECT_EQ(fameNames[0], std::string(name) == "0" ? "" : "RD");
    EXPECT_TRUE(RowReplay(0)) << "the row's replay is there to be watched";
  }
}

TEST_F(TitleAfterNameTest, APTypedIntoTheNameDoesNotPauseTheNextGame) {
  int pauses = 0;
  headless::OnDelay([&pauses](int) {
    ++pauses;
    headless::PressKey(kKeyP);  // out of the pause again, so a failing run ends
  });
  TypeNameThen("pip", [](int frame) {
    if (frame == 0) {
      EXPECT_EQ(fameNames[0], "PIP");
      headless::PressKey(kKeyReturn);
    }
    if (frame < 10) return false;
    EXPECT_TRUE(Drew("gfx\\bg2.jpg")) << "not in the next game";
    headless::RequestTerminate();
    return true;
  });
  EXPECT_EQ(pauses, 0);
}

}  // namespace
