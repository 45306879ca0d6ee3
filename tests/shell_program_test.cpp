// Whole runs of the program under the headless back end: dialog, start-up and title loop.
#include <fstream>
#include <map>

#include "fame/score_file.h"
#include "game/state.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "shell/startup.h"
#include "test_support.h"

namespace {

using Step = headless::GuiScriptStep;
const Step kChooseFullScreen{GuiEventKind::kGadgetAction, "Full screen"};
const Step kChooseWindowed{GuiEventKind::kGadgetAction, "Windowed"};
const Step kPressPlay{GuiEventKind::kGadgetAction, "Play"};
const Step kCloseDialog{GuiEventKind::kWindowClose, "Zirkulon screen mode"};

// The first flip shows black, the second the loading picture; the title loop's first frame is
// flip 3.
constexpr int kFirstTitleFlip = 3;

class ProgramTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The program opens its own graphics.
    headless::Start();
    ResetAllState();
    setenv("XDG_DATA_HOME", (dir_ / "appdata").string().c_str(), 1);
    headless::ScriptGui({kPressPlay});
    headless::OnFlip([this](int flip) {
      flips_ = flip;
      script_.Run(flip);
    });
  }
  void TearDown() override {
    ResetAllState();
    unsetenv("XDG_DATA_HOME");
    HeadlessTest::TearDown();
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
  const auto gadgets = headless::GuiGadgets();
  ASSERT_EQ(gadgets.size(), 5u);
  EXPECT_EQ(gadgets[0].label, "Zirkulon screen mode");
  EXPECT_EQ(std::make_pair(gadgets[0].width, gadgets[0].height), std::make_pair(220, 160));
  EXPECT_EQ(gadgets[1].label, "Select screen mode");
  EXPECT_EQ(gadgets[2].tooltip, "This is not recommended for Windows 10");
  EXPECT_EQ(std::make_pair(gadgets[3].x, gadgets[3].y), std::make_pair(34, 30));
  EXPECT_EQ(gadgets[3].parentLabel, "Select screen mode");
  EXPECT_EQ(gadgets[4].label, "Play");
  EXPECT_EQ(gadgets[4].parentLabel, "Zirkulon screen mode");
}

TEST_F(ProgramTest, StartUpLoadsInOrderWithTheRightHandles) {
  At(kFirstTitleFlip, [] { headless::PressKey(kKeyEscape); });
  EXPECT_EQ(Run(), 0);
  const auto& loads = headless::ImageLoads();
  ASSERT_EQ(loads.size(), 13u);
  EXPECT_EQ(loads[0].path, "gfx\\loading.png");
  EXPECT_EQ(loads[0].flipsBefore, 1) << "loaded after the first flip";
  for (std::size_t i = 1; i < loads.size(); ++i)
    EXPECT_EQ(loads[i].flipsBefore, 2) << loads[i].path << " loaded after the loading picture";
  const std::map<std::string, bool> centred = {
      {"gfx\\titlescreen.jpg", false}, {"gfx\\bg2.jpg", false},
      {"gfx\\bg.jpg", false},          {"gfx\\bullet_speed_meter.png", false},
      {"gfx\\aim.png", false},         {"gfx\\plimsotte_8x8.png", false},
      {"gfx\\ball.png", true},         {"gfx\\bullet.png", true},
      {"gfx\\explosion2.png", true},   {"gfx\\object.png", true},
      {"gfx\\object2.png", true},      {"gfx\\object3.png", true}};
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
