// The play loop: leaving, the level clock, the pause, the end banner and the floor line, frame
// by frame through the headless back end.
#include <cmath>

#include "platform/input.h"
#include "play_support.h"

namespace {

constexpr Rgb kBannerBlue{100, 100, 200};
constexpr Rgb kTimeOutYellow{200, 200, 80};
constexpr Rect kTimeOutBox{256, 16, 8 * 16, 16};

using PlayLoopTest = PlayTest;

TEST_F(PlayLoopTest, EscapeLeavesAtOnceAndAnEqualCloseRequestStaysPending) {
  At(3, [] {
    headless::PressKey(kKeyEscape);
    headless::RequestClose();
  });
  Play();
  EXPECT_EQ(Flips(), 3) << "the leaving frame is not flipped";
  EXPECT_TRUE(AppTerminate()) << "the close request was not asked for";
  EXPECT_FALSE(AppTerminate());
}

TEST_F(PlayLoopTest, ACloseRequestAloneLeavesToo) {
  At(2, [] { headless::RequestClose(); });
  Play();
  EXPECT_EQ(Flips(), 2);
  EXPECT_FALSE(AppTerminate()) << "consumed by the game";
}

// The clock steps in the first frame that finds more than 1000 ms passed since the last step,
// and counts the next second from the clock read then.
TEST_F(PlayLoopTest, TheLastSecondEndsTheGameWithTimeOutInThatFrame) {
  levels[0]->gameTime = 2;
  std::vector<int> stepFrames;
  int lastTime = 2;
  bool timeOutShown = false, timeOutShownEarly = false;
  headless::OnFlip([&](int flip) {
    const ScreenShot shot;
    const bool shown = shot.Count(kTimeOutYellow, kTimeOutBox) > 0;
    if (levels[0]->gameTime != lastTime) {
      stepFrames.push_back(flip);
      lastTime = levels[0]->gameTime;
      if (lastTime == 0) {
        EXPECT_EQ(gameOver, 1);
        EXPECT_EQ(timeOut, 1);
        timeOutShown = shown;
      }
    } else if (lastTime > 0 && shown) {
      timeOutShownEarly = true;
    }
    if (flip == 200) headless::PressKey(kKeyEscape);
  });
  const int start = MilliSecs();
  Play();
  // Frame n reads the clock after n - 1 flips of 1000/60 ms: 1000 ms after 60 flips is not yet
  // more than a second, 1016 ms after 61 is.
  ASSERT_GE(stepFrames.size(), 3u);
  EXPECT_EQ(stepFrames[0], 62);
  EXPECT_EQ(stepFrames[1], 123);
  EXPECT_EQ(stepFrames[2], 184) << "the clock goes on below 0 under the banner";
  EXPECT_EQ(levels[0]->gameTime, -1);
  EXPECT_TRUE(timeOutShown) << "TIME OUT drawn in the frame the time ran out";
  EXPECT_FALSE(timeOutShownEarly);
  EXPECT_GT(MilliSecs() - start, 0);
}

TEST_F(PlayLoopTest, BannerZoomsForExactly180FlippedFramesAndStartsAgainEachGame) {
  for (int game = 0; game < 2; ++game) {
    SCOPED_TRACE(game);
    const int before = Flips();
    int bannerAtHalf = 0, bannerAtFirst = -1;
    headless::OnFlip([&](int flip) {
      const ScreenShot shot;
      if (flip - before == 1) bannerAtFirst = shot.Count(kBannerBlue);
      // Halfway the zoom is 4.5: nine characters 36 pixels high around (320, 240).
      if (flip - before == 91) bannerAtHalf = shot.Count(kBannerBlue, {158, 222, 324, 36});
    });
    gameOver = 1;
    PlayGame();
    EXPECT_EQ(Flips() - before, 180);
    EXPECT_EQ(bannerAtFirst, 0) << "the first banner frame draws at scale 0";
    EXPECT_GT(bannerAtHalf, 500);
    ResetGame();
  }
}

TEST_F(PlayLoopTest, APauseHoldsTheFrameAndCostsTheClockOneStep) {
  levels[0]->gameTime = 100;
  int flipsWhilePaused = -1;
  At(10, [&] {
    headless::PressKey(kKeyP);
    // Unpause after a minute of waiting.
    const int pausedAt = MilliSecs();
    headless::OnDelay([&, pausedAt](int clock) {
      flipsWhilePaused = Flips();
      if (clock - pausedAt >= 60000) headless::PressKey(kKeyP);
    });
  });
  At(20, [] { headless::PressKey(kKeyEscape); });
  Play();
  EXPECT_EQ(flipsWhilePaused, 10) << "nothing is flipped while paused";
  EXPECT_EQ(levels[0]->gameTime, 99);
}

TEST_F(PlayLoopTest, APressOfPBeforeTheGamePausesItsFirstFrame) {
  headless::PressKey(kKeyP);
  int flipsWhilePaused = -1;
  headless::OnDelay([&](int) {
    flipsWhilePaused = Flips();
    headless::PressKey(kKeyP);
  });
  Play(3);
  EXPECT_EQ(flipsWhilePaused, 0);
  EXPECT_EQ(Flips(), 3);
}

TEST_F(PlayLoopTest, EscapeDuringThePauseLeavesOnTheFirstFrameAfterIt) {
  At(5, [] {
    headless::PressKey(kKeyP);
    headless::OnDelay([](int) {
      headless::PressKey(kKeyEscape);
      headless::PressKey(kKeyP);
    });
  });
  Play();
  // Frame 6 paused and was shown after the wait; frame 7 left.
  EXPECT_EQ(Flips(), 6);
}

TEST_F(PlayLoopTest, ATerminationRequestEndsThePauseAndTheGame) {
  At(5, [] {
    headless::PressKey(kKeyP);
    headless::OnDelay([](int) { headless::RequestTerminate(); });
  });
  Play();
  EXPECT_EQ(Flips(), 6);
}

TEST_F(PlayLoopTest, FloorLineFlashesWithTheRingOnceABallHasLanded) {
  constexpr int kY = 440;
  for (int flash : {0, 1}) {
    SCOPED_TRACE(flash);
    ResetGame();
    fallFlash = flash;
    Rgb expected{100, 80, 255};
    std::vector<Rgb> seen;
    headless::OnFlip([&](int) {
      const ScreenShot shot;
      const Rgba c = shot.At(300, kY);
      seen.push_back({c.r, c.g, c.b});
      if (flash) {
        const int red = static_cast<int>(
            220.0 + 25.0 * std::cos(10.0 * balls[0]->angle * 3.14159265358979323846 / 180.0));
        EXPECT_EQ(lineRed, red);
        expected = {red, 100, 100};
      }
      EXPECT_TRUE(shot.Is(40, kY, expected) && shot.Is(430, kY, expected) &&
                  shot.Is(300, kY, expected))
          << "at " << Flips() << ": " << c;
      EXPECT_FALSE(shot.Is(431, kY, expected)) << "the line ends at x 430";
      if (Flips() % 30 == 0) headless::PressKey(kKeyEscape);
    });
    PlayGame();
    if (flash) {
      int reds = 0;
      for (const Rgb& c : seen) reds |= 1 << (c.r >= 220 ? 1 : 0);
      EXPECT_EQ(reds, 3) << "the red swings above and below 220";
    }
  }
}

TEST_F(PlayLoopTest, FramesDrawTheGameInLayers) {
  // After one frame: the ring, the display, the aiming cross and the meter are all on screen.
  headless::MoveMouse(100, 300);
  At(2, [] {
    const ScreenShot shot;
    EXPECT_GT(shot.Count({255, 255, 255}, {460, 50, 48, 8}), 0) << "SCORE:";
    EXPECT_GT(shot.Lit(balls[5]->x - 3, balls[5]->y - 3, balls[5]->x + 3, balls[5]->y + 3), 0);
    EXPECT_EQ(aimX, 100);
    EXPECT_EQ(aimY, 300);
  });
  Play(2);
}

}  // namespace
