// The real FLTK dialog of a whole headless run, under an X server of the test's own.
#include <fcntl.h>

#include <memory>

#include "e2e/child_process.h"
#include "game/state.h"
#include "in_child.h"
#include "online/sharing.h"
#include "platform/gui.h"
#include "platform/input.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "support/reset_state.h"
#include "test_support.h"

namespace {

using Step = headless::GuiScriptStep;
const Step kChooseFullScreen{GuiEventKind::kGadgetAction, "Full screen"};
const Step kChooseWindowed{GuiEventKind::kGadgetAction, "Windowed"};
const Step kPressPlay{GuiEventKind::kGadgetAction, "Play"};
// The title loop's first frame.
constexpr int kFirstTitleFlip = 3;

// A whole headless run with the real FLTK dialog, on an X server of the test's own; the title's
// first frame ends it.
class RealDialogTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    server_ = std::make_unique<e2e::XServer>();
    ASSERT_TRUE(server_->Ok()) << "Xvfb did not start";
    setenv("DISPLAY", server_->Display().c_str(), 1);
    setenv("XDG_DATA_HOME", dir_.string().c_str(), 1);
    headless::Start();
    ResetAllState();
    headless::UseRealDialog(true);
    headless::OnFlip([](int flip) {
      if (flip == kFirstTitleFlip) headless::PressKey(kKeyEscape);
    });
  }
  void TearDown() override {
    if (server_) {  // not skipped
      headless::Stop();
      ResetAllState();
    }
    server_.reset();
    TempFolderTest::TearDown();
  }
  // The program's exit status.
  int Run(const CommandLine& commandLine = {}) {
    try {
      RunZirkulon(commandLine);
    } catch (const headless::ProgramExit& exit) {
      return exit.status;
    }
    return -1;
  }

  SavedEnv savedEnv_{"DISPLAY", "XDG_DATA_HOME"};
  std::unique_ptr<e2e::XServer> server_;
};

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
  headless::ScriptGui({kChooseFullScreen, kChooseWindowed, kChooseFullScreen, kPressPlay});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(fullScreen, 1);
}

// The FLTK field and the line of text: a ticked box without a name keeps the dialog with its
// message, and the name typed into the field then goes to the game.
TEST_F(RealDialogTest, FltkSharingFieldTakesTheNameTyped) {
  const Step share{GuiEventKind::kGadgetAction, "Share my results"};
  headless::ScriptGui(
      {share, kPressPlay, {GuiEventKind::kGadgetAction, "Name to share under", "ace"}, kPressPlay});
  std::vector<std::string> messages;
  headless::OnGuiWait([&] {
    for (const auto& g : headless::GuiGadgets())
      if (g.kind == "text") messages.push_back(g.text);
  });
  EXPECT_EQ(Run(ParseCommandLine({"--server", "http://127.0.0.1:9/"})), 0);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), "");
  EXPECT_EQ(messages.back(), "Type a name of 1 to 8 letters to share under.");
  EXPECT_EQ(sharingOn, 1);
  EXPECT_EQ(sharingName, "ACE");
}

}  // namespace
