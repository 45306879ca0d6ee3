// The game window as a player handles it: enlarged to any size it shows the whole picture, as
// large as fits, sharp, and the pointer still aims where it points; Alt+Enter and F11 switch to
// full screen and back at any moment, and the game goes on as it was.
#include <fstream>
#include <thread>

#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

void Wait(milliseconds time) {
  std::this_thread::sleep_for(time);
}

// Screen pixels of a square of scale by scale that are not all one colour.
int UnevenSquares(const Picture& shown, int scale) {
  int uneven = 0;
  for (int y = 0; y + scale <= shown.height; y += scale)
    for (int x = 0; x + scale <= shown.width; x += scale) {
      const Rgb first = shown.At(x, y);
      bool even = true;
      for (int dy = 0; dy < scale && even; ++dy)
        for (int dx = 0; dx < scale && even; ++dx) even = shown.Near(x + dx, y + dy, first, 0);
      uneven += even ? 0 : 1;
    }
  return uneven;
}

bool SameSize(const WindowBox& box, int width, int height) {
  return box.width == width && box.height == height;
}

struct Size {
  int width, height;
  int wholeScale;  // of the picture in it, or 0
};

class WindowTest : public SessionTest {
 protected:
  WindowTest() { screen_ = "1600x1200x24"; }

  // Resizes the game window and waits until it has the size.
  void ResizeTo(int width, int height) {
    const auto window = S().GameWindow();
    ASSERT_TRUE(window);
    S().X().Resize(*window, width, height);
    ASSERT_TRUE(S().WaitForWindow([&](const WindowBox& b) { return SameSize(b, width, height); },
                                  kReactLimit))
        << "the window did not take " << width << "x" << height;
  }

  // Outside the picture's box, the client area is black.
  void ExpectBlackBars() {
    const auto window = S().GameWindow();
    ASSERT_TRUE(window);
    const auto box = S().X().Box(*window);
    const auto area = S().GameArea();
    ASSERT_TRUE(box && area);
    const Picture shown = S().X().Grab(*box);
    const int left = area->x - box->x, top = area->y - box->y;
    const int right = box->width - left - area->w, bottom = box->height - top - area->h;
    EXPECT_EQ(shown.Lit({0, 0, left, box->height}), 0) << "left bar";
    EXPECT_EQ(shown.Lit({left + area->w, 0, right, box->height}), 0) << "right bar";
    EXPECT_EQ(shown.Lit({0, 0, box->width, top}), 0) << "top bar";
    EXPECT_EQ(shown.Lit({0, top + area->h, box->width, bottom}), 0) << "bottom bar";
  }

  // The aiming cross goes where the pointer points, at two places far apart.
  void ExpectThePointerAims() {
    for (const Place p : {Place{60, 400}, Place{330, 90}}) {
      S().MoveMouse(p.x, p.y);
      EXPECT_TRUE(S().WaitForFrame([&](const Picture& f) { return ShowsAimingCross(f, p.x, p.y); },
                                   kReactLimit))
          << "the cross is not at " << p.x << "," << p.y;
    }
  }

  // At each size in turn: the title screen scaled into the window with black bars, even squares
  // at a whole multiple; then in a game, the aiming cross where the pointer points.
  void ExpectEverySizeShownAndAimed(const std::vector<Size>& sizes) {
    ASSERT_TRUE(S().StartWindowedToTitle());
    ASSERT_TRUE(ShowsHallOfFame(S().LastFrame(), DefaultFame()));
    const Picture unscaled = S().LastFrame();
    for (const Size& size : sizes) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
      ResizeTo(size.width, size.height);
      const auto area = S().GameArea();
      ASSERT_TRUE(area);
      EXPECT_EQ(area->w, size.height * 4 / 3);
      // Read at the middle of where each game pixel lands, the title screen is the unscaled one.
      int changed = -1;
      EXPECT_TRUE(S().WaitForFrame(
          [&](const Picture& f) {
            changed = f.Changed(unscaled, kWholeGame);
            return changed == 0;
          },
          kReactLimit))
          << changed << " pixels of the title screen differ from the unscaled one";
      ExpectBlackBars();
      if (size.wholeScale > 0) {
        const Picture shown = S().X().Grab(area->x, area->y, area->w, area->h);
        EXPECT_EQ(UnevenSquares(shown, size.wholeScale), 0)
            << "every game pixel is a square of " << size.wholeScale;
      }
    }

    // A game that no falling group can end meanwhile, in a window started anew.
    ASSERT_TRUE(S().StartFreshGame());
    for (auto size = sizes.rbegin(); size != sizes.rend(); ++size) {
      SCOPED_TRACE(std::to_string(size->width) + "x" + std::to_string(size->height));
      ResizeTo(size->width, size->height);
      ExpectThePointerAims();
    }
    S().X().PressKey("Escape");
    EXPECT_TRUE(S().WaitForFrame(ShowsTitlePicture, kReactLimit));
    S().X().PressKey("Escape");
    EXPECT_EQ(S().WaitExit(kReactLimit), 0);
  }
};

TEST_P(WindowTest, AnyWindowSizeShowsTheWholePictureSharpAndThePointerStillAims) {
  // Twice the size, and a size that is no whole multiple: its picture is 800x600, 100 pixels in.
  ExpectEverySizeShownAndAimed({{1280, 960, 2}, {1000, 600, 0}});
}

// The same on a GPU renderer (Mesa's, emulated here), which enlarges and smooths the picture at a
// size that is no whole multiple; from 2 times up, the middle of every game pixel stays its own.
class GpuWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    S().SetProgramEnv("SDL_RENDER_DRIVER", "opengl");
    S().SetProgramEnv("ZIRKULON_FRAME_LOG", (S().Folder() / "frames.log").string());
  }
};

TEST_P(GpuWindowTest, AnyWindowSizeShowsTheWholePictureAndThePointerStillAims) {
  // 2.25 times the size, as full screen on a full-HD display: enlarged three times, then smoothed.
  ExpectEverySizeShownAndAimed({{1440, 1080, 0}, {1280, 960, 2}});
  std::ifstream log(S().Folder() / "frames.log");
  bool onGpu = false;
  for (std::string line; std::getline(log, line);) onGpu = onGpu || line == "renderer opengl";
  EXPECT_TRUE(onGpu) << "the program did not draw through OpenGL";
}

TEST_P(WindowTest, AltEnterAndF11SwitchFullScreenAndBackAnyTimeAndTheGameGoesOn) {
  ASSERT_TRUE(S().StartWindowedToTitle());
  ResizeTo(800, 600);
  auto fullScreen = [&] {
    return S().WaitForWindow(
        [](const WindowBox& b) { return b.x == 0 && b.y == 0 && SameSize(b, 1600, 1200); },
        kReactLimit);
  };
  auto windowAsBefore = [&] {
    return S().WaitForWindow([](const WindowBox& b) { return SameSize(b, 800, 600); }, kReactLimit);
  };

  // On the title's instructions page; Return is not passed on with Alt: no game starts.
  S().X().PressKey("space");
  ASSERT_TRUE(S().WaitForFrame(ShowsInstructions, kReactLimit));
  S().X().PressKey("F11");
  EXPECT_TRUE(fullScreen()) << "F11 on the title";
  EXPECT_TRUE(S().WaitForFrame(ShowsInstructions, kReactLimit));
  S().FocusGame();
  S().X().Key("Alt_L", true);
  S().X().PressKey("Return");
  S().X().Key("Alt_L", false);
  EXPECT_TRUE(windowAsBefore()) << "Alt+Enter on the title";
  Wait(milliseconds(500));
  EXPECT_TRUE(S().WaitForFrame(ShowsInstructions, kReactLimit)) << "still the same page";
  EXPECT_FALSE(ShowsRing(S().LastFrame())) << "no game started";

  // In play, and paused: a game that no falling group can end meanwhile, in a window started
  // anew.
  ASSERT_TRUE(S().StartFreshGame());
  ResizeTo(800, 600);
  S().FocusGame();
  S().X().Key("Alt_L", true);
  S().X().PressKey("KP_Enter");
  S().X().Key("Alt_L", false);
  EXPECT_TRUE(fullScreen()) << "Alt+Enter in play";
  const Picture before = S().GameFrame();
  EXPECT_TRUE(S().WaitForFrame(
      [&](const Picture& f) { return ShowsRing(f) && RingChanged(f, before) > 200; }, kReactLimit))
      << "the ring turns on";
  S().MoveMouse(60, 400);
  EXPECT_TRUE(
      S().WaitForFrame([](const Picture& f) { return ShowsAimingCross(f, 60, 400); }, kReactLimit));

  S().X().PressKey("p");
  Wait(milliseconds(300));
  S().X().PressKey("F11");
  EXPECT_TRUE(windowAsBefore()) << "F11 while paused";
  // Once the window has its new size, the paused game is shown in it and stays still.
  Picture seen;
  ASSERT_TRUE(S().WaitForFrame(
      [&](const Picture& f) {
        const bool still = seen.width > 0 && f.Changed(seen, kWholeGame) == 0;
        seen = f;
        return still && ShowsRing(f);
      },
      kReactLimit))
      << "the paused game is shown";
  const Picture paused = S().LastFrame();
  Wait(milliseconds(700));
  EXPECT_EQ(S().GameFrame().Changed(paused, kWholeGame), 0) << "still paused";
  S().FocusGame();
  S().X().PressKey("p");
  EXPECT_TRUE(
      S().WaitForFrame([&](const Picture& f) { return RingChanged(f, paused) > 200; }, kReactLimit))
      << "P resumes";
  S().MoveMouse(330, 90);
  EXPECT_TRUE(
      S().WaitForFrame([](const Picture& f) { return ShowsAimingCross(f, 330, 90); }, kReactLimit));

  S().X().PressKey("Escape");
  EXPECT_TRUE(S().WaitForFrame(ShowsTitlePicture, kReactLimit));
  S().X().PressKey("Escape");
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowTest,
                         ::testing::Values(Desktop::kBare, Desktop::kWindowManager), DesktopName);
INSTANTIATE_TEST_SUITE_P(Desktops, GpuWindowTest, ::testing::Values(Desktop::kBare), DesktopName);

}  // namespace
}  // namespace e2e
