// The Windows game window as a player handles it, under Wine with a window manager: resized,
// maximised, switched to full screen and back with Alt+Enter and F11, on the still title, the
// instructions page, in play and in the pause. Direct3D empties the frame it keeps whenever it
// rebuilds its device for a new size; each time the whole picture must be back at once, not only
// what changes from frame to frame.
#include <algorithm>
#include <thread>

#include "e2e/screens.h"
#include "wine/wine_session.h"

namespace e2e {
namespace {

constexpr int kGamePixels = kGameWidth * kGameHeight;

// Parts of a game in play that stay still while nothing is fired: the side panel above the
// clock, the floor, and the background left of the ring.
const Rect kStillPlayParts[] = {{460, 0, 180, 340}, {0, 410, 456, 70}, {0, 0, 48, 400}};

class WindowChangesTest : public WineFixture {
 protected:
  void SetUp() override { StartWineSession(Desktop::kWindowManager, kPlayer); }

  // How much of the picture differs from the one before the change, in hundredths: all of it
  // for a still screen, the still parts for a game in play. A scaled picture differs a little
  // at every edge (up to about 7 for the instructions' small letters); a lost frame, whose
  // background stays black, by far more.
  static int DiffersFrom(const Picture& frame, const Picture& before, bool inPlay) {
    if (!inPlay) return frame.Changed(before, kWholeGame) * 100 / kGamePixels;
    int most = 0;
    for (const Rect& part : kStillPlayParts)
      most = std::max(most, frame.Changed(before, part) * 100 / (part.w * part.h));
    return most;
  }
  static constexpr int kMostDiffering = 15;

  // Waits for the game window's client area to pass the check.
  bool WindowBecomes(const std::function<bool(const WindowBox&)>& check) {
    return bool(S().WaitForWindow(check, kReactLimit));
  }

  // Every change and its way back; after each, the whole picture of `before` is shown again.
  void ExpectEveryChangeShowsTheWholePicture(const std::string& screen, bool inPlay) {
    const Picture before = S().LastFrame();
    const auto window = [&] { return *S().GameWindow(kReactLimit); };
    const auto windowed = [](const WindowBox& b) { return b.width == 640 && b.height == 480; };
    const auto larger = [](const WindowBox& b) { return b.width > 640 && b.height > 480; };
    const auto altEnter = [&] {
      S().FocusGame();
      S().X().Key("Alt_L", true);
      S().X().PressKey("Return");
      S().X().Key("Alt_L", false);
    };
    const auto f11 = [&] {
      S().FocusGame();
      S().X().PressKey("F11");
    };
    struct Change {
      const char* name;
      std::function<void()> there, back;
    };
    const Change changes[] = {
        {"resized", [&] { S().X().Resize(window(), 800, 600); },
         [&] { S().X().Resize(window(), 640, 480); }},
        {"maximised", [&] { S().X().Maximise(window(), true); },
         [&] { S().X().Maximise(window(), false); }},
        {"F11", f11, f11},
        {"Alt+Enter", altEnter, altEnter},
    };
    for (const Change& change : changes) {
      for (const bool there : {true, false}) {
        SCOPED_TRACE(screen + ", " + change.name + (there ? "" : " and back"));
        (there ? change.there : change.back)();
        ASSERT_TRUE(WindowBecomes(there ? larger : windowed)) << S().X().DescribeWindows();
        EXPECT_TRUE(S().WaitForFrame(
            [&](const Picture& f) { return DiffersFrom(f, before, inPlay) <= kMostDiffering; },
            kReactLimit))
            << DiffersFrom(S().LastFrame(), before, inPlay) << "% of the picture differs";
      }
    }
  }
};

TEST_F(WindowChangesTest, EveryScreenIsWholeAgainAfterResizesAndScreenModeSwitches) {
  ASSERT_TRUE(S().StartWindowedToTitle());
  ASSERT_TRUE(S().WaitForFrame(
      [](const Picture& f) { return bool(ShowsHallOfFame(f, DefaultFame())); }, kReactLimit));
  ExpectEveryChangeShowsTheWholePicture("title", false);

  S().X().PressKey("space");
  ASSERT_TRUE(S().WaitForFrame(ShowsInstructions, kReactLimit));
  ExpectEveryChangeShowsTheWholePicture("instructions", false);

  // A game that no falling group can end meanwhile.
  ASSERT_TRUE(S().StartFreshGame());
  ExpectEveryChangeShowsTheWholePicture("play", true);

  S().X().PressKey("p");
  std::this_thread::sleep_for(milliseconds(500));
  ASSERT_TRUE(S().WaitForFrame(ShowsRing, kReactLimit));
  ExpectEveryChangeShowsTheWholePicture("pause", false);

  S().FocusGame();
  S().X().PressKey("p");
  S().EscapeToTitleAndEnd();
}

}  // namespace
}  // namespace e2e
