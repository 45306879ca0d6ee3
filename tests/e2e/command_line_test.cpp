// The command line as a player or a packager uses it from a terminal: --help and --version
// answer and end, a wrong argument is named, --fullscreen and --windowed skip the dialog.
#include <zlib.h>

#include <fstream>

#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

class CommandLineTest : public SessionTest {};

// Answers on the terminal need no window manager.
class TerminalTest : public SessionFixture {
 protected:
  void SetUp() override { StartSession(Desktop::kBare); }
};

struct TerminalCase {
  std::vector<std::string> arguments;
  int status;
  std::string outputStart, errorStart;  // what each stream begins with
};

void PrintTo(const TerminalCase& c, std::ostream* out) {
  for (const std::string& argument : c.arguments) *out << argument << " ";
}

// None of these opens a window, starts the sound or touches a file: the program ends at once,
// with the disk audio driver's file and every folder of the player's left as they were.
TEST_F(TerminalTest, HelpVersionAndWrongArgumentsAnswerOnTheTerminalOnly) {
  const std::string usage = "Usage: zirkulon [OPTION]...\n";
  const TerminalCase cases[] = {
      {{"--help"}, 0, usage, ""},
      {{"--version"}, 0, std::string("zirkulon ") + ZIRKULON_VERSION + "\n", ""},
      {{"--fullscreen", "--bogus"}, 2, "", "zirkulon: unknown option '--bogus'\n" + usage},
      {{"--windowed", "extra"}, 2, "", "zirkulon: unexpected argument 'extra'\n" + usage},
  };
  const fs::path sound = S().Folder() / "sound.raw";
  S().SetProgramEnv("SDL_AUDIODRIVER", "disk");
  S().SetProgramEnv("SDL_DISKAUDIOFILE", sound.string());
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    S().StartProgram(c.arguments);
    EXPECT_EQ(S().WaitExit(kReactLimit), c.status);
    const std::string output = S().ProgramOutput(), errors = S().ProgramErrors();
    EXPECT_EQ(output.rfind(c.outputStart, 0), 0u) << output;
    EXPECT_EQ(errors.rfind(c.errorStart, 0), 0u) << errors;
    if (c.outputStart.empty()) {
      EXPECT_EQ(output, "");
    }
    if (c.errorStart.empty()) {
      EXPECT_EQ(errors, "");
    }
    if (c.arguments[0] == "--help") {
      for (const char* option : {"--fullscreen", "--windowed", "--help", "--version"})
        EXPECT_NE(output.find(std::string("  ") + option), std::string::npos) << option;
    }
    EXPECT_FALSE(fs::exists(sound)) << "the sound started";
    EXPECT_TRUE(fs::is_empty(S().Home()));
    EXPECT_TRUE(fs::is_empty(S().DataHome()));
    std::error_code ignored;
    fs::remove(S().Folder() / "program.log", ignored);
    fs::remove(S().Folder() / "program-errors.log", ignored);
  }
}

// --verify plays a replay with no window and no sound and tells by its status whether it reaches
// the result the file records.
TEST_F(TerminalTest, VerifyTellsARecordedResultFromAnotherAndFromNoReplay) {
  const fs::path kept = fs::path(ZIRKULON_SOURCE_DIR) / "tests/replays/long-game-1.zrp";
  std::string bytes = FileBytes(kept);
  ASSERT_GT(bytes.size(), 60u);
  // One more point in the recorded score, the checksum made right again: a forged result.
  std::string forged = bytes;
  const std::size_t scoreAt = 8 + 4 + 1 + static_cast<unsigned char>(bytes[12]);
  forged[scoreAt] = static_cast<char>(forged[scoreAt] + 1);
  const std::size_t body = forged.size() - 4;
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(forged.data()), static_cast<uInt>(body)));
  for (int i = 0; i < 4; ++i) forged[body + i] = static_cast<char>(crc >> (8 * i));
  const fs::path forgedFile = S().Folder() / "forged.zrp", cutFile = S().Folder() / "cut.zrp";
  std::ofstream(forgedFile, std::ios::binary) << forged;
  std::ofstream(cutFile, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

  struct Case {
    fs::path file;
    int status;
    std::string output, errors;  // what each stream holds somewhere
  };
  const Case cases[] = {
      {kept, 0, "(as recorded)", ""},
      {forgedFile, 1, "the replay records score", ""},
      {cutFile, 2, "", "damaged or cut short"},
      {S().Folder() / "missing.zrp", 2, "", "cannot open"},
  };
  const fs::path sound = S().Folder() / "sound.raw";
  S().SetProgramEnv("SDL_AUDIODRIVER", "disk");
  S().SetProgramEnv("SDL_DISKAUDIOFILE", sound.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    S().StartProgram({"--verify", c.file.string()});
    EXPECT_EQ(S().WaitExit(kReactLimit), c.status);
    const std::string output = S().ProgramOutput(), errors = S().ProgramErrors();
    if (c.output.empty()) {
      EXPECT_EQ(output, "");
    }
    EXPECT_NE(output.find(c.output), std::string::npos) << output;
    EXPECT_NE(errors.find(c.errors), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(sound)) << "the sound started";
    EXPECT_FALSE(S().X().FindWindow("Zirkulon", milliseconds(0))) << "a window opened";
    EXPECT_TRUE(fs::is_empty(S().DataHome())) << "the game's folder was touched";
    std::error_code ignored;
    fs::remove(S().Folder() / "program.log", ignored);
    fs::remove(S().Folder() / "program-errors.log", ignored);
  }
}

TEST_P(CommandLineTest, WindowedOpensA640x480WindowWithoutTheDialog) {
  S().StartProgram({"--windowed"});
  ASSERT_TRUE(S().GameWindow(kStartLimit)) << "no window \"Zirkulon\"";
  ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kStartLimit));
  EXPECT_FALSE(S().X().FindWindow("Zirkulon screen mode", milliseconds(0)));
  const auto box = S().WaitForWindow(
      [](const WindowBox& b) { return b.width == 640 && b.height == 480; }, kReactLimit);
  EXPECT_TRUE(box) << "the window is 640x480";
  if (S().UnderWindowManager()) {
    const auto frame = S().X().FrameExtents(*S().GameWindow(), kReactLimit);
    ASSERT_TRUE(frame);
    EXPECT_GT((*frame)[2], 0) << "the game window has a title bar";
  }
  EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), DefaultFame()));
  EXPECT_TRUE(fs::is_empty(S().Home())) << "not even the dialog's preferences are written";

  S().FocusGame();
  S().X().PressKey("Escape");
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, CommandLineTest,
                         ::testing::Values(Desktop::kBare, Desktop::kWindowManager), DesktopName);

}  // namespace
}  // namespace e2e
