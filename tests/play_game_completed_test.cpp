// After level 4: the congratulations screen with its music, then play again from level 1.
#include <cstdlib>
#include <string>
#include <vector>

#include "fame/score_file.h"
#include "game/bitmap_text.h"
#include "play/game_completed.h"
#include "play/level_end.h"
#include "play_support.h"

namespace {

constexpr Rgb kTitleColour{180, 20, 200};

class GameCompletedTest : public PlayTest {
 protected:
  // Level 4 cleared; the level-end screen is left with Space after its first frame, so the
  // congratulations screen's k-th frame is flip k + 1.
  void ClearLevelFour() {
    level = 4;
    EmptyRing();
    ballsLeft = 0;
    At(1, [] { headless::PressKey(kKeySpace); });
  }

  // Pixels that change when the frame's turning parts are drawn again over it as they should be
  // at the given spin: in the rows of the level images, and in those of the restart line.
  struct Changed {
    int images, line;
  };
  static Changed ChangedByRedrawing(float spin) {
    const ScreenShot before;
    SetColor(255, 255, 255);
    SetScale(1, 1);
    SetRotation(spin);
    DrawImage(levels[0]->gfxObj, 224, 200);
    DrawImage(levels[1]->gfxObj, 320, 200);
    DrawImage(levels[2]->gfxObj, 416, 200);
    SetRotation(-1.5f * spin);
    DrawBitmapText("GAME RESTARTS FROM LEVEL 1", 112, 300, 2.0f);
    const ScreenShot after;
    auto changed = [&](int top, int bottom) {
      int n = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          const Rgba a = before.At(x, y), b = after.At(x, y);
          n += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24 ? 1 : 0;
        }
      return n;
    };
    return {changed(150, 250), changed(270, 340)};
  }
};

struct TitleFrame {
  int frame;
  int x;
  float scale;
};

TEST_F(GameCompletedTest, TitlePulsesCentredAndTheImagesAndRestartLineTurn) {
  ClearLevelFour();
  for (const TitleFrame& t :
       {TitleFrame{1, 128, 3.0f}, TitleFrame{91, 192, 2.0f}, TitleFrame{181, 256, 1.0f}}) {
    At(t.frame + 1, [t] {
      SCOPED_TRACE(t.frame);
      const ScreenShot shot;
      const Rect title = TextBox(t.x, 70, 16, t.scale);
      ExpectTextsAt(shot, {title}, kTitleColour);
      ExpectTextsAt(shot, {TextBox(170, 400, 24, 1.5f)}, {200, 200, 10});
      // Its first column and top row are lit in the title's "C".
      EXPECT_GT(shot.Count(kTitleColour, {t.x, 70, 1, title.h}), 0);
      EXPECT_GT(shot.Count(kTitleColour, {t.x, 70, title.w, 1}), 0);
    });
  }
  struct Turn {
    int frame;
    float spin;
  };
  for (const Turn& t : {Turn{2, 1.0f}, Turn{46, 45.0f}, Turn{120, 119.0f}}) {
    At(t.frame + 1, [t] {
      SCOPED_TRACE(t.frame);
      const Changed same = ChangedByRedrawing(t.spin);
      EXPECT_EQ(same.line, 0) << "every character turned about its own corner";
      EXPECT_LT(same.images, 400) << "only the images' soft edges change";
      const Changed other = ChangedByRedrawing(t.spin + 20.0f);
      EXPECT_GT(other.line, 500);
      EXPECT_GT(other.images, 2000);
    });
  }
  At(182, [] { headless::PressKey(kKeyReturn); });
  CheckLevelEnd();
  EXPECT_EQ(Flips(), 182);
}

TEST_F(GameCompletedTest, MusicSwapsToTheFinaleAndBackToTheStartOfTheGameMusic) {
  ClearLevelFour();
  At(2, [] { headless::PressKey(kKeyReturn); });
  const std::size_t mark = AudioMark();
  int oldMusic = 0;
  for (const auto& e : headless::AudioLog())
    if (e.op == "cue" && e.file == "music\\music.ogg") oldMusic = e.channel;
  ASSERT_NE(oldMusic, 0);

  CheckLevelEnd();

  const auto& log = headless::AudioLog();
  std::vector<std::string> ops;
  for (std::size_t i = mark; i < log.size(); ++i) ops.push_back(log[i].op + " " + log[i].file);
  EXPECT_EQ(ops, (std::vector<std::string>{"stop music\\music.ogg",
                                           "cue music\\tacky_background_music.ogg",
                                           "unpause music\\tacky_background_music.ogg",
                                           "stop music\\tacky_background_music.ogg",
                                           "cue music\\music.ogg", "unpause music\\music.ogg"}));
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_EQ(log[mark].channel, oldMusic);
  EXPECT_EQ(log[mark + 2].channel, log[mark + 1].channel);
  EXPECT_EQ(log[mark + 3].channel, log[mark + 1].channel);
  EXPECT_EQ(log[mark + 5].channel, log[mark + 4].channel);
  EXPECT_NE(log[mark + 4].channel, oldMusic) << "a new channel: the music from its beginning";
}

TEST_F(GameCompletedTest, ReturnPendingFromTheLevelEndScreenEndsItAfterOneFrame) {
  level = 4;
  EmptyRing();
  ballsLeft = 0;
  At(1, [] { headless::PressKey(kKeyReturn); });  // the level-end screen does not answer it
  At(2, [] { headless::PressKey(kKeySpace); });
  CheckLevelEnd();
  EXPECT_EQ(Flips(), 3) << "two level-end frames, one congratulations frame";
  EXPECT_EQ(level, 1);
}

TEST_F(GameCompletedTest, AnyAnswerRestartsAtLevelOneWithTheScoreKept) {
  struct Case {
    const char* name;
    std::function<void()> action;
  };
  const Case cases[] = {
      {"Return", [] { headless::PressKey(kKeyReturn); }},
      {"Escape", [] { headless::PressKey(kKeyEscape); }},
      {"close request", headless::RequestClose},
      {"termination (it stays, so last)", headless::RequestTerminate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script_.Clear();
    headless::PressKey(kKeyReturn);  // a Return from play is forgotten by the level end
    const int start = Flips();
    level = 4;
    EmptyRing();
    ballsLeft = 0;
    At(start + 1, [] { headless::PressKey(kKeySpace); });
    At(start + 2, c.action);
    // What carries over into the next pass.
    score = 1000;
    levels[3]->gameTime = 100;
    droppedCount = 2;
    maxInARow = 11;
    rounds = 1;
    nextColor = 3;
    objX = 190.5f;
    objAngle = -1234.0f;
    plyX = 211;
    plyY = 470;
    ringSpread = -0.5f;
    bulletsInFlight = 3;
    MyBullet::New();
    SeedRnd(5);
    std::vector<int> fresh;
    for (int i = 0; i < kRingSlots; ++i) fresh.push_back(Rand(1, 5));
    SeedRnd(5);

    CheckLevelEnd();

    EXPECT_EQ(Flips() - start, 2);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(score, 1000 + 40 - 2 + 100);
    EXPECT_EQ(std::vector<int>(ringColor.begin(), ringColor.end()), fresh);
    EXPECT_EQ(ballsLeft, 40);
    EXPECT_EQ(bulletsInFlight, 0);
    EXPECT_EQ(bulletList.Count(), 0);
    EXPECT_EQ(plyX, 250);
    EXPECT_EQ(plyY, 460);
    EXPECT_EQ(ringSpread, 1.0f);
    for (int i = 0; i < kLevelCount; ++i)
      EXPECT_EQ(levels[i]->gameTime, (std::vector<int>{420, 600, 720, 900})[i]) << i;
    EXPECT_EQ(droppedCount, 2);
    EXPECT_EQ(maxInARow, 11);
    EXPECT_EQ(nextColor, 3);
    EXPECT_EQ(objX, 190.5f);
    EXPECT_EQ(objAngle, -1234.0f);
    EXPECT_EQ(GetDrawState().rotation, 0.0f);
    EXPECT_EQ(GetDrawState().scaleX, 1.0f);
  }
}

// The whole program: a termination request from the system while either screen is up ends it
// with status 0 and the hall of fame saved.
using ProgramEndTest = ProgramRunTest;

TEST_F(ProgramEndTest, TerminationOnTheLevelEndOrCongratulationsScreenEndsTheProgram) {
  constexpr int kFirstTitleFlip = 3;  // after the black screen and the loading picture
  for (int clearedLevel : {1, 4}) {
    SCOPED_TRACE(clearedLevel);
    std::filesystem::remove_all(dir_ / "appdata");
    headless::Stop();
    headless::Start();
    ResetAllState();
    headless::ScriptGui({{GuiEventKind::kGadgetAction, "Play"}});
    int flips = 0;
    headless::OnFlip([&](int flip) {
      flips = flip;
      if (flip == kFirstTitleFlip) headless::PressKey(kKeyReturn);
      if (flip == kFirstTitleFlip + 2) {  // in play: clear the level
        level = clearedLevel;
        for (int& c : ringColor) c = 0;
        ballsLeft = 0;
        objHit = clearedLevel < 4 ? 1 : 0;
      }
      if (flip == kFirstTitleFlip + 3) headless::RequestTerminate();  // on the level-end screen
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(std::filesystem::exists(ScoreFilePath()));
    // The level-end frame, a congratulations frame after level 4 and the end of the title frame
    // that started the game; the play frame that the screens drew over is not shown.
    EXPECT_EQ(flips, kFirstTitleFlip + (clearedLevel == 4 ? 5 : 4));
    EXPECT_EQ(level, clearedLevel == 4 ? 1 : 2);
    EXPECT_EQ(rounds, clearedLevel == 4 ? 1 : 0);
  }
}

}  // namespace
