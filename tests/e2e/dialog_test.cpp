// The screen-mode dialog as a player meets it, with and without a window manager.
#include <fstream>
#include <iterator>

#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

// Drives the screen-mode dialog through simulated clicks and keys, then checks what follows from
// each way of leaving it: a 640x480 game, an immediate exit, or a start with sharing saved. Each
// case starts the program in a fresh session, waits for the dialog and acts on its window id. The
// game window is looked for only after Play, and Escape on the title screen must end the program
// with status 0.
class DialogTest : public SessionTest {};

TEST_P(DialogTest, WindowedOpensTheGameInA640x480Window) {
  S().StartProgram();
  const auto dialog = S().WaitDialog();
  ASSERT_TRUE(dialog) << "no dialog \"Zirkulon screen mode\"";
  if (S().UnderWindowManager()) {
    // Frame extents come as left, right, top, bottom, so index 2 is the height of the title bar.
    const auto frame = S().X().FrameExtents(*dialog, kReactLimit);
    ASSERT_TRUE(frame);
    EXPECT_GT((*frame)[2], 0) << "the dialog has a title bar";
  }
  // The click goes to a fixed offset in the dialog's client area, here (44 + 120 / 2, 54 + 27 / 2)
  // = (104, 67). A label missing from the session's table clicks nothing and reports no error.
  S().ChooseInDialog(*dialog, "Windowed");
  S().PressPlay(*dialog);
  EXPECT_TRUE(S().X().WindowGone(*dialog, kReactLimit)) << "the dialog goes once Play is pressed";

  ASSERT_TRUE(S().GameWindow(kStartLimit)) << "no window \"Zirkulon\"";
  ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kStartLimit));
  // Looked up again because the program may replace its window once it has chosen a renderer,
  // which would leave an earlier id stale.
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
  // With the program already ended, a single look without waiting is enough.
  EXPECT_FALSE(S().GameWindow());
  EXPECT_TRUE(fs::is_empty(S().DataHome()));
  // The dialog's toolkit keeps its own preferences file; nothing else is written.
  for (const auto& entry : fs::recursive_directory_iterator(S().Home()))
    EXPECT_TRUE(entry.path().string().find("/.fltk") != std::string::npos) << entry.path();
}

// With a server, the box ticked without a name keeps the dialog; a name typed into the FLTK field
// then lets Play go on, and the choice is in the settings file for the next start.
TEST_P(DialogTest, AServerAddsTheSharingChoiceThatTheSettingsKeep) {
  S().StartProgram({"--server", "http://127.0.0.1:9/"});
  const auto dialog = S().WaitDialog();
  ASSERT_TRUE(dialog);
  // The result is unused: the call gives the window manager time to frame the dialog before its
  // box is read.
  if (S().UnderWindowManager()) S().X().FrameExtents(*dialog, kReactLimit);
  const auto box = S().X().Box(*dialog);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->height, 300 - 26) << "the window grown by the sharing rows";
  S().ChooseInDialog(*dialog, "Share my results");
  S().PressPlay(*dialog);
  // The dialog is expected to stay, so this wait is kept short.
  EXPECT_FALSE(S().X().WindowGone(*dialog, std::chrono::milliseconds(1500)))
      << "Play goes on with no name to share under";
  // Clicking the field gives it the keyboard before the name is typed.
  S().ChooseInDialog(*dialog, "Name to share under");
  S().X().Type("ace");
  S().ChooseInDialog(*dialog, "Windowed");
  S().PressPlay(*dialog);
  EXPECT_TRUE(S().X().WindowGone(*dialog, kReactLimit));
  ASSERT_TRUE(S().GameWindow(kStartLimit));
  ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kStartLimit));
  std::ifstream in(S().SettingsFile(), std::ios::binary);
  const std::string settings(std::istreambuf_iterator<char>(in), {});
  // Read in binary so that the CRLF line ends are compared too; the typed "ace" is stored in
  // capitals.
  EXPECT_EQ(settings,
            "; Zirkulon's settings, written by the game\r\n[options]\r\n"
            "server=http://127.0.0.1:9/\r\nshare=on\r\nname=ACE\r\n");
  S().FocusGame();
  S().X().PressKey("Escape");
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DialogTest,
                         ::testing::Values(Desktop::kBare, Desktop::kWindowManager), DesktopName);

}  // namespace
}  // namespace e2e
