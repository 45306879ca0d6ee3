// A cleared level: the level-end screen, the bonus and the next level.
#include <vector>

#include "play/level_end.h"
#include "play_support.h"

namespace {

class LevelEndTest : public PlayTest {
 protected:
  // The level as it stands once its ring, falling balls and, on levels 1 to 3, object are gone.
  static void Cleared(int which) {
    level = which;
    EmptyRing();
    ballsLeft = 0;
    objHit = which < 4 ? 1 : 0;
    blastActive = 0;
  }
  // Runs the pass; with the screen shown, the action ends it after the screen's first frame.
  // Answers the number of frames shown.
  int CheckWith(std::function<void()> action) {
    script_.Clear();
    const int start = Flips();
    At(start + 1, std::move(action));
    At(start + 2, [] { headless::PressKey(kKeyReturn); });  // past the screen after level 4
    CheckLevelEnd();
    return Flips() - start;
  }
  static void PressSpace() { headless::PressKey(kKeySpace); }
  static std::vector<int> Ring() { return {ringColor.begin(), ringColor.end()}; }
};

TEST_F(LevelEndTest, EndsWhenRingObjectBlastAndExplosionsAreDone) {
  struct Case {
    const char* name;
    int level, ballsLeft, objHit, blastActive, explosions;
    bool ends;
  };
  const Case cases[] = {
      {"level 1 cleared", 1, 0, 1, 0, 0, true},
      {"level 3 cleared", 3, 0, 1, 0, 0, true},
      {"object not hit", 1, 0, 0, 0, 0, false},
      {"blast still playing", 2, 0, 1, 1, 0, false},
      {"a ball left", 1, 1, 1, 0, 0, false},
      {"an explosion still fading", 2, 0, 1, 0, 1, false},
      {"level 4: no object", 4, 0, 0, 0, 0, true},
      {"level 4 ignores the object's flags", 4, 0, 0, 1, 0, true},
      {"level 4 with balls left", 4, 2, 0, 0, 0, false},
      {"level 4 with an explosion fading", 4, 0, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MyExplosion::DestroyEach();
    level = c.level;
    ballsLeft = c.ballsLeft;
    objHit = c.objHit;
    blastActive = c.blastActive;
    for (int i = 0; i < c.explosions; ++i) MyExplosion::New()->alpha = 1.0f;
    score = 10;
    EXPECT_EQ(CheckWith(PressSpace) > 0, c.ends);
    EXPECT_EQ(score != 10, c.ends);
    if (!c.ends) {
      EXPECT_EQ(level, c.level);
    }
  }
}

struct ScreenCase {
  const char* name;
  int level, gameTime, droppedCount;
  std::vector<Rect> lines;  // the four lines below the title, in their tan colour
  int bonus;
};

TEST_F(LevelEndTest, ScreenShowsTheBonusLinesAtTheirPlaces) {
  const ScreenCase cases[] = {
      {"300 seconds left, 5 balls dropped",
       1,
       300,
       5,
       {TextBox(165, 80, 30, 1.25f), TextBox(180, 120, 27, 1.25f), TextBox(231, 135, 20, 1.0f),
        TextBox(205, 350, 23, 1.25f)},
       335},
      {"more than 40 dropped: a negative ball bonus",
       2,
       12,
       45,
       {TextBox(170, 80, 29, 1.25f), TextBox(175, 120, 28, 1.25f), TextBox(226, 135, 21, 1.0f),
        TextBox(205, 350, 23, 1.25f)},
       7},
      {"cleared after the time ran out",
       3,
       -3,
       0,
       {TextBox(170, 80, 29, 1.25f), TextBox(180, 120, 27, 1.25f), TextBox(231, 135, 20, 1.0f),
        TextBox(205, 350, 23, 1.25f)},
       37},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(c.name);
    Cleared(c.level);
    levels[c.level - 1]->gameTime = c.gameTime;
    droppedCount = c.droppedCount;
    score = 1000;
    const int shown = CheckWith([&c] {
      ScreenShot shot;
      ExpectTextsAt(shot, {TextBox(240, 20, 10, 2.0f)}, {255, 255, 0});
      ExpectTextsAt(shot, c.lines, {200, 180, 150});
      PressSpace();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(score, 1000 + c.bonus);
    EXPECT_EQ(level, c.level + 1);
    EXPECT_EQ(droppedCount, c.droppedCount) << "counted over the whole game";
  }
}

TEST_F(LevelEndTest, SpaceEscapeCloseOrTerminationGoOnToAFreshNextLevel) {
  struct Case {
    const char* name;
    std::function<void()> action;
  };
  const Case cases[] = {
      {"Space", PressSpace},
      {"Escape", [] { headless::PressKey(kKeyEscape); }},
      {"close request", headless::RequestClose},
      {"termination (it stays, so last)", headless::RequestTerminate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cleared(1);
    // What play leaves as it is.
    droppedCount = 3;
    maxInARow = 9;
    rounds = 2;
    nextColor = 4;
    shotPower = 6.5f;
    charging = 1;
    objX = 301.5f;
    objAngle = -77.0f;
    lastTick = 1234;
    balls[5]->angle = 812.25f;
    for (int i = 0; i < 2; ++i) MyBullet::New();
    bulletsInFlight = 2;
    SeedRnd(77);
    std::vector<int> fresh;
    for (int i = 0; i < kRingSlots; ++i) fresh.push_back(Rand(1, 5));
    SeedRnd(77);
    // Pressed during play: forgotten before the screen opens.
    headless::PressKey(kKeySpace);
    headless::PressKey(kKeyEscape);

    // The screen stays for a frame without an answer, then takes it.
    script_.Clear();
    const int start = Flips();
    At(start + 2, c.action);
    CheckLevelEnd();

    EXPECT_EQ(Flips() - start, 2);
    EXPECT_EQ(level, 2);
    EXPECT_EQ(Ring(), fresh) << "slots 0 to 39 in order, nothing else drawn before them";
    EXPECT_EQ(ballsLeft, 40);
    EXPECT_EQ(objHit, 0);
    EXPECT_EQ(bulletList.Count(), 0);
    EXPECT_EQ(bulletsInFlight, 0);
    EXPECT_EQ(droppedCount, 3);
    EXPECT_EQ(maxInARow, 9);
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(nextColor, 4);
    EXPECT_EQ(shotPower, 6.5f);
    EXPECT_EQ(charging, 1);
    EXPECT_EQ(objX, 301.5f);
    EXPECT_EQ(objAngle, -77.0f);
    EXPECT_EQ(lastTick, 1234);
    EXPECT_EQ(balls[5]->angle, 812.25f);
    EXPECT_EQ(levels[1]->gameTime, 600);
  }
}

// Whole play frames: the level ends in the frame in which its last explosion fades, also while
// the time-out banner runs, and play goes on with the next level.
TEST_F(LevelEndTest, InPlayTheScreenWaitsForTheLastExplosion) {
  for (bool timedOut : {false, true}) {
    SCOPED_TRACE(timedOut ? "under the time-out banner" : "in play");
    Cleared(1);
    gameOver = timeOut = timedOut ? 1 : 0;
    droppedCount = 0;
    score = 0;
    MyExplosion::DestroyEach();
    auto last = MyExplosion::New();
    last->x = 250;
    last->y = 200;
    last->alpha = last->scale = 1.0f;
    script_.Clear();
    const int start = Flips();
    At(start + 19, [] {
      EXPECT_EQ(level, 1);
      EXPECT_EQ(explosionList.Count(), 1);
      PressSpace();  // during play: not an answer to the screen
    });
    At(start + 20, [] {
      EXPECT_EQ(explosionList.Count(), 0) << "drawn for the twentieth time in this frame";
      EXPECT_GT(ScreenShot().Count({255, 255, 0}, TextBox(240, 20, 10, 2.0f)), 0);
    });
    At(start + 21, [] {
      EXPECT_EQ(level, 1) << "still on the screen";
      EXPECT_GT(ScreenShot().Count({255, 255, 0}, TextBox(240, 20, 10, 2.0f)), 0);
      PressSpace();
    });
    At(start + 22, [] {
      EXPECT_EQ(level, 2);
      headless::PressKey(kKeyEscape);
    });
    PlayGame();
    EXPECT_EQ(Flips() - start, 22);
    EXPECT_EQ(score, 40 + levels[0]->gameTime);
  }
}

// The screens draw over the play frame in which the level ended; the frame shown after them is
// a whole play frame of the next level, its floor line 391 pixels long at scale 1 (the level-end
// texts leave 1.25 in force).
TEST_F(LevelEndTest, TheFrameAfterTheScreensShowsThePlayfield) {
  struct Case {
    const char* name;
    int level;
    std::vector<int> answers;  // the key that ends each screen
  };
  const Case cases[] = {
      {"after the level-end screen", 1, {kKeySpace}},
      {"after the congratulations", 4, {kKeySpace, kKeyReturn}},
  };
  constexpr int kFloorY = 440;
  constexpr Rgb kFloorColour{100, 80, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetGame();
    Cleared(c.level);
    script_.Clear();
    const int start = Flips();
    for (std::size_t i = 0; i < c.answers.size(); ++i)
      At(start + 1 + static_cast<int>(i), [key = c.answers[i]] { headless::PressKey(key); });
    const int after = start + 1 + static_cast<int>(c.answers.size());
    bool checked = false;
    At(after, [&] {
      checked = true;
      const ScreenShot shot;
      EXPECT_EQ(level, c.level == 4 ? 1 : c.level + 1);
      EXPECT_EQ(shot.Count(kFloorColour, {0, kFloorY, kScreenWidth, 1}), 391);
      EXPECT_TRUE(shot.Is(40, kFloorY, kFloorColour) && shot.Is(430, kFloorY, kFloorColour));
      EXPECT_GT(shot.Count({255, 255, 255}, {460, 50, 48, 8}), 0) << "SCORE:";
      for (int slot : {0, 13, 27}) {
        const int x = std::clamp(balls[slot]->x, 3, kScreenWidth - 3);
        const int y = std::clamp(balls[slot]->y, 3, kScreenHeight - 3);
        EXPECT_GT(shot.Lit(x - 3, y - 3, x + 3, y + 3), 0) << "ring slot " << slot;
      }
      EXPECT_GT(shot.Lit(0, 0, kScreenWidth, kFloorY), kScreenWidth * kFloorY / 2)
          << "the background";
      headless::PressKey(kKeyEscape);
    });
    PlayGame();
    EXPECT_TRUE(checked);
    EXPECT_EQ(Flips(), after);
  }
}

}  // namespace
