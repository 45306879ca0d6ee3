// The real FLTK dialog of a whole headless run, under an X server of the test's own.
#include <fcntl.h>

#include "e2e/child_process.h"
#include "game/state.h"
#include "in_child.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "test_support.h"

namespace {

using Step = headless::GuiScriptStep;
const Step kChooseFullScreen{GuiEventKind::kGadgetAction, "Full screen"};
const Step kChooseWindowed{GuiEventKind::kGadgetAction, "Windowed"};
const Step kPressPlay{GuiEventKind::kGadgetAction, "Play"};
// The title loop's first frame.
constexpr int kFirstTitleFlip = 3;

class RealDialogTest : public TempFolderTest {};

class TerminalAnswerTest : public ProgramRunTest {};

// An answer that never reached its reader (a full disk, a closed pipe) is no success: the
// program says so on the standard error and ends with status 1.
TEST_F(TerminalAnswerTest, HelpOrVersionThatCannotBeWrittenEndsWithStatusOne) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    RunInChild(dir_, [&] {
      const int full = open("/dev/full", O_WRONLY);
      ASSERT_GE(full, 0);
      ASSERT_EQ(dup2(full, STDOUT_FILENO), STDOUT_FILENO);
      ::testing::internal::CaptureStderr();
      const int status = RunProgram(nullptr, ParseCommandLine({option}));
      EXPECT_EQ(status, 1);
      EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                "zirkulon: cannot write to the standard output\n");
    });
  }
}

TEST_F(RealDialogTest, FltkDialogAnswersUnderXvfb) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
  const e2e::XServer server;
  ASSERT_TRUE(server.Ok()) << "Xvfb did not start";
  SavedEnv savedEnv({"DISPLAY", "XDG_DATA_HOME"});
  setenv("DISPLAY", server.Display().c_str(), 1);

  headless::Start();
  ResetAllState();
  headless::UseRealDialog(true);
  headless::ScriptGui({kChooseFullScreen, kChooseWindowed, kChooseFullScreen, kPressPlay});
  headless::OnFlip([](int flip) {
    if (flip == kFirstTitleFlip) headless::PressKey(kKeyEscape);
  });
  setenv("XDG_DATA_HOME", dir_.string().c_str(), 1);
  int status = -1;
  try {
    RunZirkulon();
  } catch (const headless::ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fullScreen, 1);
  headless::Stop();
  ResetAllState();
}

}  // namespace
