// A game played through the real window: the ring turns, the mouse aims, the button charges and
// fires, P pauses, Escape leaves.
#include <csignal>
#include <thread>

#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

void Wait(milliseconds time) {
  std::this_thread::sleep_for(time);
}

class PlayTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(S().StartFreshGame()) << "no ring around (250, 200)";
  }

};

TEST_P(PlayTest, TheRingTurnsUntilPPausesAndPResumes) {
  const Picture start = S().LastFrame();
  ASSERT_TRUE(S().WaitForFrame(
      [&](const Picture& frame) { return ShowsRing(frame) && RingChanged(frame, start) > 200; },
      kReactLimit))
      << "the ring turns";

  S().X().PressKey("p");
  Wait(milliseconds(300));
  const Picture paused = S().GameFrame();
  Wait(milliseconds(700));
  EXPECT_EQ(S().GameFrame().Changed(paused, kWholeGame), 0) << "nothing moves while paused";

  S().X().PressKey("p");
  EXPECT_TRUE(S().WaitForFrame(
      [&](const Picture& frame) { return RingChanged(frame, paused) > 200; }, kReactLimit))
      << "the ring turns again";
  S().EscapeToTitleAndEnd();
}

TEST_P(PlayTest, TheMouseAimsTheButtonChargesAndReleasingFires) {
  S().MoveMouse(60, 400);
  ASSERT_TRUE(
      S().WaitForFrame([](const Picture& f) { return ShowsAimingCross(f, 60, 400); }, kReactLimit));
  S().MoveMouse(330, 390);
  ASSERT_TRUE(S().WaitForFrame(
      [](const Picture& f) {
        return ShowsAimingCross(f, 330, 390) && !ShowsAimingCross(f, 60, 400);
      },
      kReactLimit))
      << "the cross follows the mouse";
  S().MoveMouse(600, 470);
  EXPECT_TRUE(
      S().WaitForFrame([](const Picture& f) { return ShowsAimingCross(f, 418, 420); }, kReactLimit))
      << "the cross stays left of x 418 and above y 420";

  // Aim low to the left, away from the ring, so the shot flies over open ground.
  S().MoveMouse(60, 400);
  ASSERT_TRUE(
      S().WaitForFrame([](const Picture& f) { return ShowsAimingCross(f, 60, 400); }, kReactLimit));
  EXPECT_EQ(MeterMark(S().LastFrame()), 316) << "the meter is empty at rest";

  S().X().Button(1, true);
  EXPECT_TRUE(S().WaitForFrame(
      [](const Picture& f) {
        const int mark = MeterMark(f);
        return mark > 216 && mark < 310;
      },
      kReactLimit))
      << "holding the button raises the meter";
  EXPECT_TRUE(S().WaitForFrame([](const Picture& f) { return MeterMark(f) == 216; }, kReactLimit))
      << "and fills it to the top";
  const Picture charged = S().GameFrame();

  // The bullet flies from the cannon at (250, 460) towards the cross, leftwards: where the
  // picture differs from the one before the shot, further left from look to look. The program
  // is stopped while each picture is read, so that it moves on by a few frames between looks
  // however slowly the pictures come on a busy machine.
  S().X().Button(1, false);
  const Rect path{70, 400, 170, 70};
  std::vector<int> seenAt;
  const auto deadline = Clock::now() + milliseconds(3000);
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
    S().Program().Signal(SIGSTOP);
    const Picture frame = S().GameFrame();
    S().Program().Signal(SIGCONT);
    if (frame.width != kGameWidth) break;
    long sumX = 0;
    int changed = 0;
    for (int y = path.y; y < path.y + path.h; ++y)
      for (int x = path.x; x < path.x + path.w; ++x)
        if (!frame.Near(x, y, charged.At(x, y), 8)) {
          sumX += x;
          ++changed;
        }
    if (changed >= 10) seenAt.push_back(static_cast<int>(sumX / changed));
    if (seenAt.size() >= 2 && seenAt.back() < seenAt.front() - 5) break;
  }
  ASSERT_GE(seenAt.size(), 2u) << "no bullet seen in flight";
  EXPECT_LT(seenAt.back(), seenAt.front() - 5) << "the bullet does not move left";
  EXPECT_TRUE(S().WaitForFrame([](const Picture& f) { return MeterMark(f) == 316; }, kReactLimit))
      << "the meter is empty again after the shot";
  S().EscapeToTitleAndEnd();
}

INSTANTIATE_TEST_SUITE_P(Desktops, PlayTest, ::testing::Values(Desktop::kBare), DesktopName);

}  // namespace
}  // namespace e2e
