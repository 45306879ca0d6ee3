// Whole runs of the program under the headless back end: dialog, start-up and title loop.
#include <fstream>
#include <map>
#include <tuple>

#include "fame/score_file.h"
#include "game/state.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "shell/command_line.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "support/reset_state.h"
#include "test_support.h"

namespace {

using Step = headless::GuiScriptStep;
const Step kChooseFullScreen{GuiEventKind::kGadgetAction, "Full screen"};
const Step kChooseWindowed{GuiEventKind::kGadgetAction, "Windowed"};
const Step kPressPlay{GuiEventKind::kGadgetAction, "Play"};
const Step kCloseDialog{GuiEventKind::kWindowClose, "Zirkulon screen mode"};
const Step kClickSymbols{GuiEventKind::kGadgetAction, "Symbols on balls"};

// The first flip shows black, the second the loading picture; the title loop's first frame is
// flip 3.
constexpr int kFirstTitleFlip = 3;

class ProgramTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    headless::ScriptGui({kPressPlay});
    headless::OnFlip([this](int flip) {
      flips_ = flip;
      script_.Run(flip);
    });
  }

  // What to do after the given flip, before the next frame begins.
  void At(int flip, std::function<void()> action) { script_.At(flip, std::move(action)); }

  // Runs the program to its end; the exit status.
  int Run() { return RunProgram(&message_); }

  bool ScoreFileSaved() const { return std::filesystem::exists(ScoreFilePath()); }

  FlipScript script_;
  int flips_ = 0;
  std::string message_;
};

TEST_F(ProgramTest, DialogChoiceDecidesTheScreenMode) {
  struct Case {
    std::vector<Step> steps;
    int fullScreen;
  };
  const Case cases[] = {
      {{kPressPlay}, 0},
      {{kChooseFullScreen, kPressPlay}, 1},
      {{kChooseFullScreen, kChooseWindowed, kPressPlay}, 0},
      {{kChooseWindowed, kChooseFullScreen, kPressPlay}, 1},
  };
  for (const Case& c : cases) {
    ResetAllState();
    headless::ScriptGui(c.steps);
    At(kFirstTitleFlip, [] { headless::PressKey(kKeyEscape); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(fullScreen, c.fullScreen);
  }
}

TEST_F(ProgramTest, AScreenModeOnTheCommandLineOpensItWithoutTheDialog) {
  for (const auto& [option, full] : {std::pair{"--fullscreen", 1}, std::pair{"--windowed", 0}}) {
    SCOPED_TRACE(option);
    ResetAllState();
    headless::ScriptGui({kChooseFullScreen, kChooseWindowed, kCloseDialog});  // never asked
    fullScreen = 1 - full;
    At(kFirstTitleFlip, [] { headless::PressKey(kKeyEscape); });
    EXPECT_EQ(RunProgram(&message_, ParseCommandLine({option})), 0) << message_;
    EXPECT_EQ(fullScreen, full);
    EXPECT_TRUE(headless::GuiGadgets().empty()) << "no dialog";
    EXPECT_EQ(flips_, kFirstTitleFlip) << "on to the title screen";
    EXPECT_TRUE(ScoreFileSaved());
  }
}

TEST_F(ProgramTest, HelpVersionAndUsageErrorsAnswerOnTheTerminalStartingNothing) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {{"--help"}, 0, UsageText(), ""},
      {{"--fullscreen", "--version"}, 0, VersionText(), ""},
      {{"--help", "--version"}, 0, UsageText(), ""},
      {{"--windowed", "--frobnicate", "--help"},
       2,
       "",
       "zirkulon: unknown option '--frobnicate'\n" + UsageText()},
      {{"--", "--help"}, 2, "", "zirkulon: unexpected argument '--help'\n" + UsageText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    ResetAllState();
    // Where a started platform would go.
    headless::SetProgramFolder(dir_.string());
    const auto before = std::filesystem::current_path();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = RunProgram(&message_, ParseCommandLine(c.arguments));
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(std::filesystem::current_path(), before) << "the platform did not start";
    std::filesystem::current_path(before);
    EXPECT_TRUE(headless::GuiGadgets().empty());
    EXPECT_FALSE(GraphicsOpen());
    EXPECT_TRUE(headless::ImageLoads().empty());
    EXPECT_TRUE(headless::AudioLog().empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "appdata")) << "no file written";
    EXPECT_EQ(flips_, 0);
  }
}

TEST_F(ProgramTest, DialogIsGoneOncePlayIsPressed) {
  At(kFirstTitleFlip, [] { headless::PressKey(kKeyEscape); });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(headless::GuiGadgets().empty());
  EXPECT_EQ(modeWindow, 0);
}

TEST_F(ProgramTest, ClosingTheDialogEndsBeforeAnythingLoads) {
  headless::ScriptGui({kChooseFullScreen, kCloseDialog});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(headless::ImageLoads().empty());
  EXPECT_TRUE(headless::AudioLog().empty());
  EXPECT_FALSE(GraphicsOpen());
  EXPECT_FALSE(ScoreFileSaved());
  // Every gadget: kind, label, place, size, parent and tooltip. The window has grown by the row
  // of the symbols' box below the others, which keep their places and sizes.
  using Row = std::tuple<std::string, std::string, int, int, int, int, std::string, std::string>;
  const std::string window = "Zirkulon screen mode", panel = "Select screen mode";
  const std::vector<Row> expected = {
      {"window", window, 0, 0, 220, 190, "", ""},
      {"panel", panel, 8, 8, 198, 80, window, ""},
      {"radio", "Full screen", 34, 4, 120, 27, panel, "This is not recommended for Windows 10"},
      {"radio", "Windowed", 34, 30, 120, 27, panel, "Recommended for Windows 10"},
      {"button", "Play", 70, 92, 60, 34, window, ""},
      {"check", "Symbols on balls", 44, 130, 160, 27, window,
       "Recommended if red and green look alike to you"},
  };
  std::vector<Row> gadgets;
  for (const auto& g : headless::GuiGadgets())
    gadgets.emplace_back(g.kind, g.label, g.x, g.y, g.width, g.height, g.parentLabel, g.tooltip);
  EXPECT_EQ(gadgets, expected);
}

// The symbols' box starts as the settings file says, or as the command line says for this run;
// the file is written only when the player leaves the dialog through Play with the box changed,
// so a player who never touches it gets none.
TEST_F(ProgramTest, SymbolsChoiceIsKeptForTheNextStartOnlyOnceChanged) {
  const std::string kOn =
      "; Zirkulon's settings, written by the game\r\n[options]\r\nsymbols=on\r\n";
  const std::string kOff =
      "; Zirkulon's settings, written by the game\r\n[options]\r\nsymbols=off\r\n";
  const std::string kByHand = "symbols = 1\n";
  struct Case {
    const char* name;
    std::optional<std::string> fileBefore;  // nullopt: no file
    std::vector<Step> steps;
    std::optional<bool> boxAtStart;  // nullopt: no dialog
    int symbols;                     // as the game plays, when it does
    std::optional<std::string> fileAfter;
    std::vector<std::string> arguments = {};
  };
  const Case cases[] = {
      {"never touched", std::nullopt, {kPressPlay}, false, 0, std::nullopt},
      {"ticked and back",
       std::nullopt,
       {kClickSymbols, kClickSymbols, kPressPlay},
       false,
       0,
       std::nullopt},
      {"ticked, then the dialog closed",
       std::nullopt,
       {kClickSymbols, kCloseDialog},
       false,
       0,
       std::nullopt},
      {"ticked", std::nullopt, {kClickSymbols, kPressPlay}, false, 1, kOn},
      {"kept on, untouched", kByHand, {kPressPlay}, true, 1, kByHand},
      {"cleared", kOn, {kClickSymbols, kPressPlay}, true, 0, kOff},
      {"kept off, untouched", kOff, {kPressPlay}, false, 0, kOff},
      {"damaged, untouched",
       "symbols=on\n\x01\x02\n",
       {kPressPlay},
       false,
       0,
       "symbols=on\n\x01\x02\n"},
      {"damaged, then ticked", "\xff\xfe", {kClickSymbols, kPressPlay}, false, 1, kOn},
      // The command line's choice holds for one run; only a change in the box is kept.
      {"--symbols, untouched", kOff, {kPressPlay}, true, 1, kOff, {"--symbols"}},
      {"--no-symbols, untouched", kOn, {kPressPlay}, false, 0, kOn, {"--no-symbols"}},
      {"--symbols, then cleared", kOn, {kClickSymbols, kPressPlay}, true, 0, kOff, {"--symbols"}},
      {"--no-symbols, then ticked",
       std::nullopt,
       {kClickSymbols, kPressPlay},
       false,
       1,
       kOn,
       {"--no-symbols"}},
      {"--symbols without the dialog",
       kOff,
       {kClickSymbols, kCloseDialog},
       std::nullopt,
       1,
       kOff,
       {"--windowed", "--symbols"}},
  };
  const std::string file = SettingsFilePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
    if (c.fileBefore) {
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      WriteFileBytes(file, *c.fileBefore);
    }
    // A fresh platform, with no gadgets left of the run before.
    headless::Stop();
    headless::Start();
    ResetAllState();
    headless::ScriptGui(c.steps);
    std::optional<bool> boxAtStart;
    headless::OnFlip([&](int flip) {
      if (flip != kFirstTitleFlip) return;
      EXPECT_EQ(ballSymbols, c.symbols) << "in play";
      headless::PressKey(kKeyEscape);
    });
    // The dialog first waits for the player once its gadgets are all made.
    headless::OnGuiWait([&] {
      for (const auto& g : headless::GuiGadgets())
        if (g.label == "Symbols on balls" && !boxAtStart) boxAtStart = g.selected;
    });
    EXPECT_EQ(RunProgram(&message_, ParseCommandLine(c.arguments)), 0) << message_;
    EXPECT_EQ(boxAtStart, c.boxAtStart);
    if (c.fileAfter)
      EXPECT_EQ(ReadFileBytes(file), *c.fileAfter);
    else
      EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST_F(ProgramTest, StartUpLoadsInOrderWithTheRightHandles) {
  At(kFirstTitleFlip, [] { headless::PressKey(kKeyEscape); });
  EXPECT_EQ(Run(), 0);
  const auto& loads = headless::ImageLoads();
  ASSERT_EQ(loads.size(), 14u);
  EXPECT_EQ(loads[0].path, "gfx\\loading.png");
  EXPECT_EQ(loads[0].flipsBefore, 1) << "loaded after the first flip";
  for (std::size_t i = 1; i < loads.size(); ++i)
    EXPECT_EQ(loads[i].flipsBefore, 2) << loads[i].path << " loaded after the loading picture";
  const std::map<std::string, bool> centred = {
      {"gfx\\titlescreen.jpg", false}, {"gfx\\bg2.jpg", false},
      {"gfx\\bg.jpg", false},          {"gfx\\bullet_speed_meter.png", false},
      {"gfx\\aim.png", false},         {"gfx\\plimsotte_8x8.png", false},
      {"gfx\\ball.png", true},         {"gfx\\bullet.png", true},
      {"gfx\\explosion2.png", true},   {"gfx\\symbols.png", true},
      {"gfx\\object.png", true},       {"gfx\\object2.png", true},
      {"gfx\\object3.png", true}};
  for (std::size_t i = 1; i < loads.size(); ++i) {
    SCOPED_TRACE(loads[i].path);
    ASSERT_TRUE(centred.count(loads[i].path));
    EXPECT_EQ(loads[i].handleX > 0, centred.at(loads[i].path));
  }
  EXPECT_EQ(loads[6].path, "gfx\\plimsotte_8x8.png");
  EXPECT_EQ(loads[6].flags, kMaskedImage);
  EXPECT_EQ(loads[9].flags, kMaskedImage | 8);
}

TEST_F(ProgramTest, MusicIsCuedPausedAndStartsOnlyWithTheLevelTableBuilt) {
  At(kFirstTitleFlip, [] { headless::PressKey(kKeyEscape); });
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> ops;
  for (const auto& e : headless::AudioLog())
    if (e.file == "music\\music.ogg") ops.push_back(e.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"load", "cue", "volume", "unpause"}));
  // The level objects are the last images the start-up loads, and they load before the unpause.
  EXPECT_EQ(headless::ImageLoads().back().path, "gfx\\object3.png");
  EXPECT_LT(headless::ImageLoads().back().sequence, headless::AudioLog().back().sequence);
  EXPECT_EQ(headless::AudioLog().back().op, "unpause");
}

// Each run deals other rings: the generator is seeded with the clock once the loading picture is
// on screen (the second flip).
TEST_F(ProgramTest, TheGeneratorIsSeededFromTheClockAtStartUp) {
  std::vector<std::vector<int>> runs;
  for (int later : {0, 1234, 0}) {
    SCOPED_TRACE(later);
    ResetAllState();
    script_.Clear();
    headless::ScriptGui({kPressPlay});
    SeedRnd(1);  // what a run would go on from without a seed of its own
    int clockAtSeed = -1;
    std::vector<int> draws;
    At(1, [later] { headless::AdvanceClock(later); });
    At(2, [&] { clockAtSeed = MilliSecs(); });
    At(kFirstTitleFlip, [&] {
      for (int i = 0; i < 4; ++i) draws.push_back(Rand(0, 1 << 30));
      headless::PressKey(kKeyEscape);
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(draws.size(), 4u);
    SeedRnd(clockAtSeed);
    for (int draw : draws) EXPECT_EQ(draw, Rand(0, 1 << 30));
    runs.push_back(draws);
  }
  EXPECT_NE(runs[0], runs[1]);
  EXPECT_EQ(runs[0], runs[2]);
}

// Whatever is still flying when a game ends is gone before the title's next frame: a ball still
// falling from the last game would otherwise land in the next one and end it.
TEST_F(ProgramTest, NothingInFlightCarriesIntoTheNextGame) {
  struct Case {
    const char* what;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"a falling ball",
       [] {
         auto ball = DroppingBalls::New();
         ball->x = 200;
         ball->y = 420.0f;
         ball->addY = 1.0f;
         ball->color = 2;
       }},
      {"an explosion", [] { MyExplosion::New()->alpha = 1.0f; }},
      {"a bullet",
       [] {
         auto bullet = MyBullet::New();
         bullet->x = 100;
         bullet->y = 300;
         bullet->destY = -1000;
         bulletsInFlight += 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAllState();
    script_.Clear();
    headless::ScriptGui({kPressPlay});
    flips_ = 0;
    At(kFirstTitleFlip, [] {
      fameScores.assign(kFameRows, 1000000);  // no row to type a name into
      headless::PressKey(kKeyReturn);
    });
    At(kFirstTitleFlip + 2, [&] {
      c.leave();
      headless::PressKey(kKeyEscape);
    });
    At(kFirstTitleFlip + 3, [] {
      EXPECT_EQ(droppingList.Count(), 0);
      EXPECT_EQ(explosionList.Count(), 0);
      EXPECT_EQ(bulletList.Count(), 0);
      headless::PressKey(kKeyReturn);
    });
    // The next game's first frames: nothing lands, nothing was left.
    for (int flip = kFirstTitleFlip + 4; flip < kFirstTitleFlip + 10; ++flip)
      At(flip, [] {
        EXPECT_EQ(gameOver, 0);
        EXPECT_EQ(fallFlash, 0);
      });
    At(kFirstTitleFlip + 10, [] {
      EXPECT_EQ(gameOver, 0);
      EXPECT_EQ(fallFlash, 0);
      headless::PressKey(kKeyEscape);
    });
    At(kFirstTitleFlip + 11, [] { headless::PressKey(kKeyEscape); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(flips_, kFirstTitleFlip + 11);
  }
}

TEST_F(ProgramTest, SpaceSwitchesPagesAndEscapeEndsSavingTheTable) {
  At(kFirstTitleFlip, [] { headless::PressKey(kKeySpace); });
  At(kFirstTitleFlip + 1, [] {
    EXPECT_EQ(showInstructions, 1);
    headless::PressKey(kKeySpace);
  });
  At(kFirstTitleFlip + 2, [] {
    EXPECT_EQ(showInstructions, 0);
    headless::PressKey(kKeyEscape);
    headless::RequestClose();  // not asked for: Escape came first
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(flips_, kFirstTitleFlip + 2);
  EXPECT_TRUE(ScoreFileSaved());
  EXPECT_TRUE(AppTerminate()) << "the close request stays pending";
}

TEST_F(ProgramTest, ResetQuestionTakesOnlyAnswersGivenWhileItIsShown) {
  At(kFirstTitleFlip, [] {
    fameScores[0] = 12345;
    headless::PressKey(kKeyY);  // before the question: discarded
    headless::PressKey(kKeyF1);
  });
  At(kFirstTitleFlip + 1, [] {
    EXPECT_EQ(resetAsked, 1);
    EXPECT_EQ(fameScores[0], 12345);
    ScreenShot shot;
    EXPECT_GT(shot.Lit(10, 190, 10 + 19 * 8, 198), 0);
    headless::PressKey(kKeyY);
  });
  At(kFirstTitleFlip + 2, [] {
    EXPECT_EQ(resetAsked, 0);
    EXPECT_EQ(fameScores[0], 500) << "Y restored the default table";
    headless::PressKey(kKeyEscape);
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(ProgramTest, ReturnWhileTheQuestionIsPendingStartsAGame) {
  At(kFirstTitleFlip, [] { headless::PressKey(kKeyF1); });
  At(kFirstTitleFlip + 1, [] { headless::PressKey(kKeyReturn); });
  At(kFirstTitleFlip + 3, [] {
    EXPECT_EQ(level, 1) << "in a game";
    headless::PressKey(kKeyEscape);  // leaves the game only
  });
  At(kFirstTitleFlip + 4, [] {
    EXPECT_EQ(resetAsked, 1) << "the question is still there after the game";
    headless::PressKey(kKeyN);
  });
  At(kFirstTitleFlip + 5, [] {
    EXPECT_EQ(resetAsked, 0);
    headless::PressKey(kKeyEscape);
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(ProgramTest, TerminationEndsTheProgramFromTheTitleAndFromAGame) {
  for (bool inGame : {false, true}) {
    SCOPED_TRACE(inGame ? "in a game" : "on the title screen");
    ResetAllState();
    script_.Clear();
    headless::Stop();
    headless::Start();
    headless::ScriptGui({kPressPlay});
    headless::OnFlip([this](int flip) {
      flips_ = flip;
      script_.Run(flip);
    });
    if (inGame) At(kFirstTitleFlip, [] { headless::PressKey(kKeyReturn); });
    At(kFirstTitleFlip + 10, [] {
      headless::PressKey(kKeyP);  // a pause does not hold the program up either
      headless::RequestTerminate();
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_LE(flips_, kFirstTitleFlip + 11);
    EXPECT_TRUE(ScoreFileSaved());
    std::filesystem::remove(ScoreFilePath());
  }
}

TEST_F(ProgramTest, TerminationBeforeTheNameEntryKeepsTheGamesRow) {
  // Rows below 0, so a game left at once with 0 points earns row 3 and the rows below move.
  At(kFirstTitleFlip, [] {
    fameScores = {500, 300, 250, -1, -2, -3, -4};
    headless::PressKey(kKeyReturn);
  });
  At(kFirstTitleFlip + 2, [] { headless::PressKey(kKeyEscape); });
  // The system asks the program to end at the first flip after the game, before any frame of
  // the name entry has run.
  bool asked = false;
  headless::OnFlip([this, &asked](int flip) {
    flips_ = flip;
    script_.Run(flip);
    if (enteringName == 1 && !asked) {
      asked = true;
      headless::RequestTerminate();
    }
  });
  EXPECT_EQ(Run(), 0);
  ASSERT_TRUE(asked) << "the game earned no row";
  ASSERT_EQ(score, 0);
  const int gameMaxInARow = maxInARow, gameRounds = rounds;
  LoadHallOfFame();
  EXPECT_EQ(fameNames, (std::vector<std::string>{"QUILBO", "VORKA", "PLOXEN", "", "TRUMIKA",
                                                 "ZEBRO", "WUMP"}));
  EXPECT_EQ(fameScores, (std::vector<int>{500, 300, 250, 0, -1, -2, -3}));
  EXPECT_EQ(fameMaxInARow[3], gameMaxInARow);
  EXPECT_EQ(fameRounds[3], gameRounds);
}

TEST_F(ProgramTest, F1WhileANameIsTypedLeavesTheTableAsItIs) {
  // Rows below 0, so a game left at once with 0 points earns row 3 and the rows below move.
  At(kFirstTitleFlip, [] {
    fameScores = {500, 300, 250, -1, -2, -3, -4};
    headless::PressKey(kKeyReturn);
  });
  At(kFirstTitleFlip + 2, [] { headless::PressKey(kKeyEscape); });
  // In the name entry, a frame apart: F1, then a name with the reset question's answers in it,
  // then Return; the first frame after the entry ends the program.
  const std::vector<std::function<void()>> steps = {
      [] { headless::PressKey(kKeyF1); },
      [] {
        headless::PressKey(kKeyY);
        headless::TypeText("y");
      },
      [] {
        headless::PressKey(kKeyN);
        headless::TypeText("n");
      },
      [] { headless::PressKey(kKeyReturn); },
  };
  std::size_t next = 0;
  headless::OnFlip([&](int flip) {
    flips_ = flip;
    script_.Run(flip);
    if (enteringName == 1 && next < steps.size())
      steps[next++]();
    else if (next == steps.size())
      headless::PressKey(kKeyEscape);
  });
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(next, steps.size()) << "the game earned no row";
  LoadHallOfFame();
  EXPECT_EQ(fameNames, (std::vector<std::string>{"QUILBO", "VORKA", "PLOXEN", "YN", "TRUMIKA",
                                                 "ZEBRO", "WUMP"}));
  EXPECT_EQ(fameScores, (std::vector<int>{500, 300, 250, 0, -1, -2, -3}));
}

TEST_F(ProgramTest, TerminationOnTheLevelEndScreenEndsTheProgram) {
  At(kFirstTitleFlip, [] { headless::PressKey(kKeyReturn); });
  // The level cleared as play leaves it: every ball gone, the object hit and its blast over.
  At(kFirstTitleFlip + 5, [] {
    for (int& colour : ringColor) colour = 0;
    ballsLeft = 0;
    objHit = 1;
    blastActive = 0;
    MyExplosion::DestroyEach();
    DroppingBalls::DestroyEach();
  });
  At(kFirstTitleFlip + 8, [] {
    ExpectTextsAt(ScreenShot(), {{240, 20, 10 * 16, 16}}, {255, 255, 0});  // "WELL DONE!"
    headless::RequestTerminate();
  });
  // Only a screen that missed the request gets here.
  At(kFirstTitleFlip + 30, [] { headless::PressKey(kKeySpace); });
  EXPECT_EQ(Run(), 0);
  EXPECT_LE(flips_, kFirstTitleFlip + 10);
  EXPECT_TRUE(ScoreFileSaved());
}

TEST_F(ProgramTest, MissingAssetStopsNamingTheFile) {
  // A program folder of our own: the built assets, less one.
  const std::filesystem::path built = std::filesystem::current_path();
  const std::filesystem::path folder = dir_ / "program";
  std::filesystem::create_directories(folder);
  for (const char* sub : {"gfx", "fx", "music", "data"})
    std::filesystem::copy(built / sub, folder / sub, std::filesystem::copy_options::recursive);
  std::filesystem::remove(folder / "gfx" / "bg.jpg");
  headless::SetProgramFolder(folder.string());
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(message_.find("gfx/bg.jpg"), std::string::npos) << message_;
  std::filesystem::current_path(built);
}

}  // namespace
