// The command line as a player or a packager uses it from a terminal: --help and --version
// answer and end, a wrong argument is named, --fullscreen and --windowed skip the dialog.
#include <cstring>
#include <fstream>
#include <limits>
#include <map>

#include "e2e/game_session.h"
#include "e2e/screens.h"
#include "game/replay_file.h"
#include "support/replay_bytes.h"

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

// The kept long game with its bytes changed, and where its fields lie (it is of format 1).
struct KeptGame {
  std::string bytes = FileBytes(fs::path(ZIRKULON_SOURCE_DIR) / "tests/replays/long-game-1.zrp");
  std::size_t resultAt = 8 + 4 + 1 + static_cast<unsigned char>(bytes.at(12));
  std::size_t rotationAt = resultAt + 12 + 8 + 1 + 16 + 7 * 4;

  // One more in the recorded result's field (0: score, 1: longest run, 2: rounds).
  std::string Forged(int field) const {
    std::string forged = bytes;
    forged[resultAt + 4 * field] = static_cast<char>(forged[resultAt + 4 * field] + 1);
    return replay_bytes::Resealed(forged);
  }
  // Of format 2, its frames told.
  std::string WithFrames(std::uint32_t frames) const {
    std::string framed = bytes;
    framed[8] = 2;
    framed.insert(resultAt + 12, 4, '\0');
    replay_bytes::PutU32(framed, resultAt + 12, frames);
    return replay_bytes::Resealed(framed);
  }
};

// --verify plays a replay with no window and no sound and tells by its status whether it reaches
// the result the file records: every part of the result counts; a file that is no replay this
// version plays (damaged, later, longer than two hours, a number out of range, answers that
// cannot be unpacked) is refused, by --verify and --replay alike, before anything plays.
TEST_F(TerminalTest, VerifyTellsARecordedResultFromAnotherAndFromNoReplay) {
  const fs::path kept = fs::path(ZIRKULON_SOURCE_DIR) / "tests/replays/long-game-1.zrp";
  const KeptGame game;
  ASSERT_GT(game.bytes.size(), 60u);
  std::string later = game.bytes, turned = game.bytes, unpackable = game.bytes;
  later[8] = 3;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&turned[game.rotationAt], &nan, 4);
  unpackable[unpackable.size() - 8] ^= 0x40;  // in the answers' own checksum
  const std::map<std::string, std::string> files = {
      {"score.zrp", game.Forged(0)},
      {"run.zrp", game.Forged(1)},
      {"rounds.zrp", game.Forged(2)},
      {"cut.zrp", game.bytes.substr(0, game.bytes.size() / 2)},
      {"later.zrp", replay_bytes::Resealed(later)},
      {"two-hours.zrp", game.WithFrames(kMaxReplayFrames)},
      {"too-long.zrp", game.WithFrames(kMaxReplayFrames + 1)},
      {"short.zrp", game.WithFrames(1000)},
      {"turned.zrp", replay_bytes::Resealed(turned)},
      {"unpackable.zrp", replay_bytes::Resealed(unpackable)},
  };
  for (const auto& [name, bytes] : files)
    std::ofstream(S().Folder() / name, std::ios::binary) << bytes;

  struct Case {
    std::string option, file;
    int status;
    std::string output, errors;  // what each stream holds somewhere
  };
  const std::string records = "the replay records score";
  const Case cases[] = {
      {"--verify", kept.string(), 0, "(as recorded)", ""},
      {"--verify", "score.zrp", 1, records, ""},
      {"--verify", "run.zrp", 1, records, ""},
      {"--verify", "rounds.zrp", 1, records, ""},
      {"--verify", "two-hours.zrp", 0, "(as recorded)", ""},
      {"--verify", "short.zrp", 1, "did not play as recorded", ""},
      {"--verify", "cut.zrp", 2, "", "damaged or cut short"},
      {"--verify", "missing.zrp", 2, "", "cannot open"},
      {"--verify", "later.zrp", 2, "", "later version"},
      {"--verify", "too-long.zrp", 2, "", "longer than two hours"},
      {"--verify", "turned.zrp", 2, "", "damaged"},
      {"--verify", "unpackable.zrp", 2, "", "damaged"},
      {"--replay", "too-long.zrp", 2, "", "longer than two hours"},
      {"--replay", "unpackable.zrp", 2, "", "damaged"},
      {"--replay", "turned.zrp", 2, "", "damaged"},
  };
  const fs::path sound = S().Folder() / "sound.raw";
  S().SetProgramEnv("SDL_AUDIODRIVER", "disk");
  S().SetProgramEnv("SDL_DISKAUDIOFILE", sound.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + " " + c.file);
    S().StartProgram({c.option, (S().Folder() / c.file).string()});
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

// A result that never reached its reader is lost: --verify says so on the standard error and
// ends with 2, as for a file it cannot read, whatever the result.
TEST_F(TerminalTest, VerifyWhoseResultCannotBeWrittenFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const KeptGame game;
  std::ofstream(S().Folder() / "score.zrp", std::ios::binary) << game.Forged(0);
  const fs::path errors = S().Folder() / "errors.log";
  for (const fs::path& file : {fs::path(ZIRKULON_SOURCE_DIR) / "tests/replays/long-game-1.zrp",
                               S().Folder() / "score.zrp"}) {
    SCOPED_TRACE(file.filename().string());
    ChildProcess program({ZIRKULON_PROGRAM, "--verify", file.string()},
                         {{{"SDL_AUDIODRIVER", "dummy"}}, "/dev/full", -1, errors.string()});
    const auto status = program.WaitExit(kReactLimit);
    ASSERT_TRUE(status);
    EXPECT_EQ(ExitStatus(*status), 2);
    EXPECT_EQ(FileBytes(errors), "zirkulon: cannot write to the standard output\n");
    fs::remove(errors);
  }
}

// A program without its assets stops at the first it cannot load and says so on the standard
// error, under the name the game gives it.
TEST_F(TerminalTest, MissingAssetStopsTheProgramUnderItsName) {
  const fs::path alone = S().Folder() / "alone" / "zirkulon";
  fs::create_directories(alone.parent_path());
  fs::copy_file(ZIRKULON_PROGRAM, alone);
  const fs::path kept = fs::path(ZIRKULON_SOURCE_DIR) / "tests/replays/long-game-1.zrp";
  const fs::path errors = S().Folder() / "errors.log";
  ChildProcess program({alone.string(), "--verify", kept.string()},
                       {{{"SDL_AUDIODRIVER", "dummy"}}, "/dev/null", -1, errors.string()});
  const auto status = program.WaitExit(kReactLimit);
  ASSERT_TRUE(status);
  EXPECT_EQ(ExitStatus(*status), 1);
  EXPECT_EQ(FileBytes(errors).rfind("Zirkulon: Cannot load image gfx/titlescreen.jpg: ", 0), 0u)
      << FileBytes(errors);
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
