// The Windows downloads as a Windows player meets them, under Wine: the zip's zirkulon.exe
// through the dialog, the title screen and a game with a shot, keeping its table in the profile
// (also a profile whose name no single-byte code page holds); replays played alike here and
// there; a log-off while it runs; the installer, silent, for the current user and for all users,
// the installed program, the uninstaller.
#include <algorithm>
#include <fstream>
#include <thread>

#include "e2e/screens.h"
#include "wine/wine_session.h"

namespace e2e {
namespace {

// The dialog's client area: 220 by 190 with its frame, as on Linux.
constexpr int kDialogWidth = 214, kDialogHeight = 164;

void Wait(milliseconds time) {
  std::this_thread::sleep_for(time);
}

class ZipProgramTest : public WineFixture, public ::testing::WithParamInterface<Profile> {
 protected:
  void SetUp() override { StartWineSession(Desktop::kBare, GetParam()); }
};

// Aims low to the left, away from the ring, charges the meter full and fires: the meter is
// empty again once the shot is on its way.
void FireAShot(GameSession& s) {
  s.MoveMouse(60, 400);
  ASSERT_TRUE(
      s.WaitForFrame([](const Picture& f) { return ShowsAimingCross(f, 60, 400); }, kReactLimit));
  // On Windows the click that activates a window is the window's, not the game's: a press that
  // starts no charge is made again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    s.X().Button(1, true);
    const auto charging = [](const Picture& f) {
      return MeterMark(f) >= 216 && MeterMark(f) < 316;
    };
    if (s.WaitForFrame(charging, milliseconds(3000))) break;
    s.X().Button(1, false);
  }
  EXPECT_TRUE(s.WaitForFrame([](const Picture& f) { return MeterMark(f) == 216; }, kReactLimit))
      << "holding the button fills the meter";
  s.X().Button(1, false);
  EXPECT_TRUE(s.WaitForFrame([](const Picture& f) { return MeterMark(f) == 316; }, kReactLimit))
      << "releasing it fires";
}

TEST_P(ZipProgramTest, PlaysAGameAndKeepsTheDefaultTableInTheProfile) {
  S().StartProgram();
  const auto dialog = S().WaitDialog();
  ASSERT_TRUE(dialog) << "no dialog \"Zirkulon screen mode\"";
  const auto box = S().X().Box(*dialog);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->width, kDialogWidth);
  EXPECT_EQ(box->height, kDialogHeight);
  // Centred by its outer size, as on Linux.
  EXPECT_NEAR(box->x + kDialogWidth / 2, S().X().ScreenWidth() / 2, 4);
  EXPECT_NEAR(box->y + kDialogHeight / 2, S().X().ScreenHeight() / 2, 14);

  // The buttons lie where they lie on Linux: the clicks there choose a window.
  S().ChooseInDialog(*dialog, "Windowed");
  S().PressPlay(*dialog);
  ASSERT_TRUE(S().GameWindow(kStartLimit)) << "no window \"Zirkulon\"";
  ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kStartLimit));
  const auto game = S().X().Box(*S().GameWindow());
  ASSERT_TRUE(game);
  EXPECT_EQ(game->width, 640) << "a window, not the full screen";
  EXPECT_EQ(game->height, 480);
  EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), DefaultFame()));

  S().FocusGame();
  ASSERT_TRUE(S().StartGame()) << "no ring around (250, 200)";
  // A ring dealt with a run scores at once; such a game is started afresh.
  if (!ShowsScoreZero(S().LastFrame())) {
    ASSERT_TRUE(S().StartFreshGame());
  }
  FireAShot(S());

  S().EscapeToTitleAndEnd();
  EXPECT_EQ(S().ReadScoreFile(), ScoreFileBytes(DefaultFame()))
      << "in " << S().ScoreFile() << ", the profile's %APPDATA%\\Zirkulon\\scores.dat";
}

INSTANTIATE_TEST_SUITE_P(Profiles, ZipProgramTest, ::testing::Values(kPlayer, kNonAsciiPlayer),
                         [](const ::testing::TestParamInfo<Profile>& info) {
                           return info.param == kPlayer ? "Ascii" : "NonAscii";
                         });

class CommandLineWindowsTest : public WineFixture {
 protected:
  void SetUp() override { StartWineSession(Desktop::kBare, kPlayer); }
};

// With its output going to a file (as from a command prompt's redirection), --help and
// --version answer there, the help pointing to README.txt, since Windows has no manual pages; a
// wrong option is named on the error stream. Nothing opens.
TEST_F(CommandLineWindowsTest, HelpVersionAndWrongOptionsAnswerOnTheStandardStreams) {
  struct Case {
    std::string option;
    int status;
    std::string outputStart, errorStart;
  };
  const Case cases[] = {
      {"--version", 0, std::string("zirkulon ") + ZIRKULON_VERSION + "\n", ""},
      {"--help", 0, "Usage: zirkulon [OPTION]...\n", ""},
      {"--bogus", 2, "", "zirkulon: unknown option '--bogus'\nUsage: zirkulon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    S().StartProgram({c.option});
    EXPECT_EQ(S().WaitExit(kStartLimit), c.status);
    const std::string output = S().ProgramOutput(), errors = S().ProgramErrors();
    EXPECT_EQ(output.rfind(c.outputStart, 0), 0u) << output;
    EXPECT_EQ(errors.rfind(c.errorStart, 0), 0u) << errors;
    if (c.option == "--version") {
      EXPECT_EQ(output, c.outputStart);
    }
    if (c.option == "--help") {
      EXPECT_NE(output.find("README.txt"), std::string::npos) << output;
      EXPECT_EQ(output.find("zirkulon(6)"), std::string::npos) << output;
    }
    EXPECT_FALSE(S().GameWindow()) << "no window";
    EXPECT_FALSE(fs::exists(S().ScoreFile().parent_path())) << "no file written";
    std::error_code ignored;
    fs::remove(S().Folder() / "program.log", ignored);
    fs::remove(S().Folder() / "program-errors.log", ignored);
  }
}

// A file of this machine as a Windows program names it: Wine's drive Z: is the root.
std::string WindowsPath(const fs::path& path) {
  std::string name = "Z:" + path.string();
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// The games kept in tests/replays, recorded by the Linux program, play to the results they
// record in the Windows program: --verify prints each and ends with status 0, opening nothing.
TEST_F(CommandLineWindowsTest, VerifyPlaysTheKeptGamesToTheirRecordedResults) {
  std::vector<fs::path> kept;
  for (const auto& entry :
       fs::directory_iterator(fs::path(ZIRKULON_SOURCE_DIR) / "tests" / "replays"))
    if (entry.path().extension() == ".zrp") kept.push_back(entry.path());
  std::sort(kept.begin(), kept.end());
  ASSERT_FALSE(kept.empty());
  for (const fs::path& file : kept) {
    SCOPED_TRACE(file.filename().string());
    const std::string result = RecordedResult(FileBytes(file));
    ASSERT_FALSE(result.empty());
    S().StartProgram({"--verify", WindowsPath(file)});
    EXPECT_EQ(S().WaitExit(kStartLimit), 0) << S().ProgramLog();
    EXPECT_NE(S().ProgramOutput().find(": " + result + " (as recorded)\n"), std::string::npos)
        << S().ProgramOutput();
    EXPECT_FALSE(S().GameWindow()) << "no window";
    std::error_code ignored;
    fs::remove(S().Folder() / "program.log", ignored);
    fs::remove(S().Folder() / "program-errors.log", ignored);
  }
  EXPECT_FALSE(fs::exists(S().ScoreFile().parent_path())) << "no file written";
}

class RecordedGameTest : public WineFixture {
 protected:
  void SetUp() override { StartWineSession(Desktop::kBare, kPlayer); }
};

// A game played in the Windows program, kept as its last game, plays to the same result in the
// Linux program built beside the tests.
TEST_F(RecordedGameTest, AGamePlayedHereVerifiesOnLinux) {
  S().WriteScoreFile(ScoreFileBytes(OutOfReachFame()));
  ASSERT_TRUE(S().StartFreshGame());
  for (const Place& aim : kShotsThroughTheRing)
    ASSERT_TRUE(S().FireAt(aim.x, aim.y)) << aim.x << "," << aim.y;
  // A run exploded may have cut off a group whose fall ended the game already.
  if (ShowsRing(S().GameFrame())) S().X().PressKey("Escape");
  ASSERT_TRUE(S().WaitForFrame(ShowsTitlePicture, kReactLimit));
  S().X().PressKey("Escape");
  ASSERT_EQ(S().WaitExit(kReactLimit), 0);

  const fs::path replay = S().ScoreFile().parent_path() / "replay-last.zrp";
  const std::string result = RecordedResult(FileBytes(replay));
  ASSERT_FALSE(result.empty()) << "no replay in " << replay;
  const fs::path output = S().Folder() / "linux-verify.log";
  ChildProcess verifier({ZIRKULON_PROGRAM, "--verify", replay.string()}, {{}, output.string()});
  const auto status = verifier.WaitExit(kStartLimit);
  ASSERT_TRUE(status) << "the Linux program did not end";
  EXPECT_EQ(ExitStatus(*status), 0) << FileBytes(output);
  EXPECT_NE(FileBytes(output).find(": " + result + " (as recorded)\n"), std::string::npos)
      << FileBytes(output);
}

class SessionEndTest : public WineFixture {
 protected:
  void SetUp() override { StartWineSession(Desktop::kBare, kPlayer); }
};

// Logging off asks every program to end, as SIGTERM does on Linux: the game saves its table
// (here the first one, into a folder that did not exist) and ends.
TEST_F(SessionEndTest, LoggingOffSavesTheTableAndEnds) {
  ASSERT_TRUE(S().StartWindowedToTitle());
  ASSERT_FALSE(fs::exists(S().ScoreFile()));
  W().RunWine({"wineboot", "--end-session"}, kReactLimit);
  EXPECT_EQ(S().WaitExit(kReactLimit), 0);
  EXPECT_EQ(S().ReadScoreFile(), ScoreFileBytes(DefaultFame()));
}

struct InstallMode {
  std::string option;  // /CurrentUser or /AllUsers
  std::string registryRoot;
};

class InstallerTest : public WineFixture, public ::testing::WithParamInterface<InstallMode> {
 protected:
  void SetUp() override {
    StartWineSession(Desktop::kBare, kPlayer);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(WindowsSetup().empty()) << "ZIRKULON_WINDOWS_SETUP names no installer";
  }

  bool AllUsers() const { return GetParam().option == "/AllUsers"; }
  fs::path InstallFolder() {
    return AllUsers() ? W().Prefix() / "drive_c" / "Program Files" / "Zirkulon"
                      : W().LocalAppData() / "Programs" / "Zirkulon";
  }
  fs::path Shortcut() {
    const fs::path menu = AllUsers() ? W().Prefix() / "drive_c" / "ProgramData" / "Microsoft"
                                     : W().AppData() / "Microsoft";
    return menu / "Windows" / "Start Menu" / "Programs" / "Zirkulon.lnk";
  }
  bool UninstallEntryThere() {
    return W().RunWine({"reg", "query",
                        GetParam().registryRoot +
                            "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zirkulon"},
                       kReactLimit) == 0;
  }
};

TEST_P(InstallerTest, InstallsSilentlyStartsAndUninstallsLeavingNothing) {
  ASSERT_EQ(W().RunWine({WindowsSetup().string(), "/S", GetParam().option}, kStartLimit), 0);
  ASSERT_TRUE(fs::exists(InstallFolder() / "zirkulon.exe")) << InstallFolder();
  EXPECT_TRUE(fs::exists(InstallFolder() / "gfx" / "titlescreen.jpg"));
  EXPECT_TRUE(fs::exists(InstallFolder() / "licences" / "SDL2" / "LICENSE.txt"));
  EXPECT_TRUE(fs::exists(Shortcut())) << Shortcut();
  EXPECT_TRUE(UninstallEntryThere()) << "in the system's list of programs";

  W().SetProgram(InstallFolder() / "zirkulon.exe");
  ASSERT_TRUE(S().StartWindowedToTitle());
  EXPECT_TRUE(ShowsHallOfFame(S().LastFrame(), DefaultFame()));
  S().X().PressKey("Escape");
  ASSERT_EQ(S().WaitExit(kReactLimit), 0);
  ASSERT_TRUE(fs::exists(S().ScoreFile()));

  // The uninstaller copies itself away and goes on from there: its end is the folder's end.
  ASSERT_EQ(W().RunWine({(InstallFolder() / "uninstall.exe").string(), "/S", GetParam().option},
                        kStartLimit),
            0);
  const auto deadline = Clock::now() + kStartLimit;
  while (fs::exists(InstallFolder()) && Clock::now() < deadline) Wait(milliseconds(200));
  EXPECT_FALSE(fs::exists(InstallFolder())) << "the program's folder is gone";
  EXPECT_FALSE(fs::exists(Shortcut())) << "the Start menu entry is gone";
  EXPECT_FALSE(UninstallEntryThere()) << "the entry in the list of programs is gone";
  EXPECT_EQ(S().ReadScoreFile(), ScoreFileBytes(DefaultFame())) << "the player's table stays";
}

INSTANTIATE_TEST_SUITE_P(Modes, InstallerTest,
                         ::testing::Values(InstallMode{"/CurrentUser", "HKCU"},
                                           InstallMode{"/AllUsers", "HKLM"}),
                         [](const ::testing::TestParamInfo<InstallMode>& info) {
                           return info.param.option.substr(1);
                         });

}  // namespace
}  // namespace e2e
