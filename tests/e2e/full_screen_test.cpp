// Full screen under a window manager, on a screen wider than 4:3: the window covers the screen
// and the picture is scaled as large as fits, with black bars beside it.
#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

class FullScreenTest : public SessionTest {
 protected:
  FullScreenTest() { screen_ = "1280x800x24"; }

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
};

TEST_P(FullScreenTest, FillsTheScreenWithThePictureLetterboxed) {
  StartFullScreen();
  const auto box = S().X().Box(*S().GameWindow());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->x, 0);
  EXPECT_EQ(box->y, 0);
  EXPECT_EQ(box->width, 1280);
  EXPECT_EQ(box->height, 800);

  // 640x480 scaled by 800/480 is 1066 pixels wide, 107 pixels from the left edge.
  const auto area = S().GameArea();
  ASSERT_TRUE(area);
  EXPECT_EQ(area->x, 107);
  EXPECT_EQ(area->w, 1066);
  const Picture screen = S().X().Grab(0, 0, 1280, 800);
  EXPECT_EQ(screen.Lit({0, 0, 105, 800}), 0) << "left bar";
  EXPECT_EQ(screen.Lit({1175, 0, 105, 800}), 0) << "right bar";
  EXPECT_GT(screen.Lit({110, 0, 1060, 800}), 1060 * 800 / 4) << "the picture between the bars";
  EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), DefaultFame()));

  S().FocusGame();
  S().X().PressKey("Escape");
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, FullScreenTest, ::testing::Values(Desktop::kWindowManager),
                         DesktopName);

}  // namespace
}  // namespace e2e
