// The screen-mode dialog as a player meets it, with and without a window manager.
#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

class DialogTest : public SessionTest {};

TEST_P(DialogTest, WindowedOpensTheGameInA640x480Window) {
  S().StartProgram();
  const auto dialog = S().WaitDialog();
  ASSERT_TRUE(dialog) << "no dialog \"Zirkulon screen mode\"";
  if (S().UnderWindowManager()) {
    const auto frame = S().X().FrameExtents(*dialog, kReactLimit);
    ASSERT_TRUE(frame);
    EXPECT_GT((*frame)[2], 0) << "the dialog has a title bar";
  }
  S().ChooseInDialog(*dialog, "Windowed");
  S().PressPlay(*dialog);
  EXPECT_TRUE(S().X().WindowGone(*dialog, kReactLimit)) << "the dialog goes once Play is pressed";

  ASSERT_TRUE(S().GameWindow(kStartLimit)) << "no window \"Zirkulon\"";
  ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kStartLimit));
  const auto window = S().GameWindow();
  ASSERT_TRUE(window);
  const auto box = S().X().Box(*window);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->width, 640);
  EXPECT_EQ(box->height, 480);
  if (S().UnderWindowManager()) {
    const auto frame = S().X().FrameExtents(*window, kReactLimit);
    ASSERT_TRUE(frame);
    EXPECT_GT((*frame)[2], 0) << "the game window has a title bar";
  }
  EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), DefaultFame()));

  S().FocusGame();
  S().X().PressKey("Escape");
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
}

TEST_P(DialogTest, ClosingTheDialogEndsTheProgramWritingNothing) {
  S().StartProgram();
  const auto dialog = S().WaitDialog();
  ASSERT_TRUE(dialog);
  S().ChooseInDialog(*dialog, "Full screen");
  S().X().Close(*dialog);
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
  EXPECT_FALSE(S().GameWindow());
  EXPECT_TRUE(fs::is_empty(S().DataHome()));
  // The dialog's toolkit keeps its own preferences file; nothing else is written.
  for (const auto& entry : fs::recursive_directory_iterator(S().Home()))
    EXPECT_TRUE(entry.path().string().find("/.fltk") != std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Desktops, DialogTest,
                         ::testing::Values(Desktop::kBare, Desktop::kWindowManager), DesktopName);

}  // namespace
}  // namespace e2e
