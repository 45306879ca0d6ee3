// Full screen under a window manager and without one, on a screen wider than 4:3: the window
// covers the screen and the picture is scaled as large as fits, with black bars beside it.
#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

class FullScreenTest : public SessionTest {
 protected:
  FullScreenTest() { screen_ = "1280x720x24"; }

  // Starts the program in full screen and waits for the title screen.
  void StartFullScreen() {
    S().StartProgram();
    const auto dialog = S().WaitDialog();
    ASSERT_TRUE(dialog);
    S().ChooseInDialog(*dialog, "Full screen");
    S().PressPlay(*dialog);
    ASSERT_TRUE(S().GameWindow(kStartLimit));
    ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kStartLimit));
  }

  // The window covers the screen, the title screen between black bars; Escape ends.
  void ExpectTheTitleFillsTheScreen() {
    const auto box = S().WaitForWindow(
        [](const WindowBox& b) { return b.x == 0 && b.y == 0 && b.width == 1280; }, kReactLimit);
    ASSERT_TRUE(box) << "the window does not cover the screen";
    EXPECT_EQ(box->height, 720);

    // 640x480 scaled by 720/480 is 960 pixels wide, 160 pixels from the left edge.
    const auto area = S().GameArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(area->x, 160);
    EXPECT_EQ(area->w, 960);
    ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kReactLimit));
    const Picture screen = S().X().Grab(0, 0, 1280, 720);
    EXPECT_EQ(screen.Lit({0, 0, 158, 720}), 0) << "left bar";
    EXPECT_EQ(screen.Lit({1122, 0, 158, 720}), 0) << "right bar";
    EXPECT_GT(screen.Lit({162, 0, 956, 720}), 956 * 720 / 4) << "the picture between the bars";
    EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), DefaultFame()));

    S().FocusGame();
    S().X().PressKey("Escape");
    EXPECT_EQ(S().WaitExit(kReactLimit), 0);
  }
};

TEST_P(FullScreenTest, FillsTheScreenWithThePictureLetterboxed) {
  StartFullScreen();
  ExpectTheTitleFillsTheScreen();
}

TEST_P(FullScreenTest, TheOptionOpensFullScreenWithoutTheDialog) {
  S().StartProgram({"--fullscreen"});
  ASSERT_TRUE(S().GameWindow(kStartLimit));
  EXPECT_FALSE(S().X().FindWindow("Zirkulon screen mode", milliseconds(0)));
  ExpectTheTitleFillsTheScreen();
}

TEST_P(FullScreenTest, ThePointerAimsAtTheGamePixelUnderIt) {
  StartFullScreen();
  S().FocusGame();
  ASSERT_TRUE(S().StartGame());
  // A pointer away from the middle tells a mapping that forgets the bars from a right one.
  // Screen (250, 600) shows game pixel ((250 - 160) / 1.5, 600 / 1.5).
  S().X().MovePointer(250, 600);
  EXPECT_TRUE(
      S().WaitForFrame([](const Picture& f) { return ShowsAimingCross(f, 60, 400); }, kReactLimit));
  S().X().Click(640, 360);
  EXPECT_TRUE(
      S().WaitForFrame([](const Picture& f) { return ShowsAimingCross(f, 320, 240); }, kReactLimit))
      << "a click at the centre of the screen aims at the middle of the game";
  S().X().PressKey("Escape");
  EXPECT_TRUE(S().WaitForFrame(ShowsTitlePicture, kReactLimit));
}

INSTANTIATE_TEST_SUITE_P(Desktops, FullScreenTest,
                         ::testing::Values(Desktop::kBare, Desktop::kWindowManager), DesktopName);

}  // namespace
}  // namespace e2e
