// The cannon: charging while the button is held, firing on release, the aim and its clamps.
#include <cmath>

#include "play/cannon.h"
#include "play_support.h"

namespace {

using CannonTest = PlayTest;

float Speed(const MyBullet& b) {
  return std::hypot(b.dx, b.dy);
}

std::shared_ptr<MyBullet> OnlyBullet() {
  std::shared_ptr<MyBullet> found;
  int n = 0;
  bulletList.ForEach([&](const std::shared_ptr<MyBullet>& b) {
    found = b;
    ++n;
  });
  EXPECT_EQ(n, 1);
  return found;
}

// Holds the button for the frames, then releases it for one frame.
void HoldAndRelease(int frames) {
  headless::SetMouseButton(1, true);
  for (int i = 0; i < frames; ++i) UpdateCannon();
  headless::SetMouseButton(1, false);
  UpdateCannon();
}

TEST_F(CannonTest, ChargeRisesToItsLimitsAndTheReleaseFires) {
  struct Case {
    int frames;
    float speed;
  };
  for (const Case c : {Case{1, 4.05f}, Case{50, 6.5f}, Case{100, 9.0f}, Case{150, 9.0f}}) {
    SCOPED_TRACE(c.frames);
    MyBullet::DestroyEach();
    bulletsInFlight = 0;
    headless::SetMouseButton(1, true);
    for (int i = 0; i < c.frames; ++i) UpdateCannon();
    EXPECT_EQ(charging, 1);
    EXPECT_EQ(meterFill, std::min(c.frames, 100) * 1.0f);
    headless::SetMouseButton(1, false);
    UpdateCannon();
    auto bullet = OnlyBullet();
    ASSERT_TRUE(bullet);
    EXPECT_NEAR(Speed(*bullet), c.speed, 1e-4f);
    EXPECT_EQ(std::make_tuple(bulletsInFlight, charging, meterFill, shotPower),
              std::make_tuple(1, 0, 0.0f, 4.0f));
  }
}

// The button let go while another window had the focus: the game hears nothing of the release,
// so losing the focus counts as one and the shot goes; the click that brings the focus back
// charges as any other.
TEST_F(CannonTest, LosingTheFocusWhileChargingFiresTheShot) {
  headless::SetMouseButton(1, true);
  for (int i = 0; i < 10; ++i) UpdateCannon();
  headless::ChangeFocus(/*lost=*/true);
  UpdateCannon();
  auto bullet = OnlyBullet();
  ASSERT_TRUE(bullet);
  EXPECT_NEAR(Speed(*bullet), 4.5f, 1e-4f);
  EXPECT_EQ(std::make_tuple(bulletsInFlight, charging), std::make_tuple(1, 0));
  for (int i = 0; i < 5; ++i) UpdateCannon();
  EXPECT_EQ(bulletList.Count(), 1) << "not charging any more";

  headless::SetMouseButton(1, true);
  headless::ChangeFocus(/*lost=*/false);
  UpdateCannon();
  EXPECT_EQ(charging, 1);
}

TEST_F(CannonTest, MeterMarkRisesFromTheBottomToTheTop) {
  struct Case {
    float fill;
    int markY;
  };
  for (const Case c : {Case{0, 316}, Case{1, 315}, Case{100, 216}}) {
    Flip();
    meterFill = c.fill;
    DrawSpeedMeter();
    const ScreenShot shot;
    EXPECT_TRUE(shot.Is(519, c.markY, {255, 255, 255}) && shot.Is(534, c.markY, {255, 255, 255}))
        << c.fill;
  }
}

TEST_F(CannonTest, FiveInFlightHoldTheChargeUntilOneLeaves) {
  bulletsInFlight = 5;
  HoldAndRelease(20);
  EXPECT_EQ(bulletList.Count(), 0);
  EXPECT_EQ(charging, 1) << "the charge stays";
  UpdateCannon();
  EXPECT_EQ(bulletList.Count(), 0);
  bulletsInFlight = 4;  // one has left play
  UpdateCannon();
  ASSERT_EQ(bulletList.Count(), 1);
  EXPECT_NEAR(Speed(*OnlyBullet()), 5.0f, 1e-4f);
  EXPECT_EQ(bulletsInFlight, 5);
}

TEST_F(CannonTest, AimIsClampedExceptToTheLeft) {
  struct Case {
    int mouseX, mouseY, aimX, aimY;
  };
  const Case cases[] = {
      {600, 470, 418, 420},
      {10, 5, 10, 20},
      {0, 479, 0, 420},
      {300, 200, 300, 200},
  };
  for (const Case& c : cases) {
    headless::MoveMouse(c.mouseX, c.mouseY);
    UpdateCannon();
    EXPECT_EQ(std::make_pair(aimX, aimY), std::make_pair(c.aimX, c.aimY))
        << c.mouseX << "," << c.mouseY;
  }
  // The target lies 13 pixels right of and below the cross: (431, 433) at the corner.
  headless::MoveMouse(600, 470);
  HoldAndRelease(1);
  auto bullet = OnlyBullet();
  EXPECT_EQ(std::make_pair(bullet->destX, bullet->destY), std::make_pair(431, 433));
}

TEST_F(CannonTest, TheShotGoesWhereTheCrossWasTheFrameBefore) {
  headless::MoveMouse(100, 100);
  headless::SetMouseButton(1, true);
  UpdateCannon();
  headless::MoveMouse(400, 300);
  headless::SetMouseButton(1, false);
  UpdateCannon();
  auto bullet = OnlyBullet();
  EXPECT_EQ(std::make_pair(bullet->destX, bullet->destY), std::make_pair(113, 113));
  EXPECT_EQ(std::make_pair(bullet->x, bullet->y), std::make_pair(250.0f, 460.0f));
  EXPECT_EQ(std::make_pair(aimX, aimY), std::make_pair(400, 300));
}

TEST_F(CannonTest, StraightUpGoesStraightUp) {
  headless::MoveMouse(237, 87);  // target (250, 100), right above the launch point
  UpdateCannon();
  HoldAndRelease(20);
  auto bullet = OnlyBullet();
  EXPECT_NEAR(bullet->dx, 0.0f, 1e-6f);
  // Twenty float steps of 0.05 land a few units in the last place off 5.
  EXPECT_NEAR(bullet->dy, -5.0f, 1e-5f);
}

TEST_F(CannonTest, CrossIsDrawnByItsCornerInWhite) {
  headless::MoveMouse(200, 150);
  SetRotation(30);
  SetColor(10, 20, 30);
  UpdateCannon();
  const DrawState s = GetDrawState();
  EXPECT_EQ(std::make_tuple(s.red, s.green, s.blue, s.rotation, s.alpha),
            std::make_tuple(255, 255, 255, 0.0f, 1.0f));
  const ScreenShot shot;
  EXPECT_GT(shot.Lit(200, 150, 200 + ImageWidth(imgAim), 150 + ImageHeight(imgAim)), 0);
  EXPECT_EQ(shot.Lit(0, 0, 199, 480), 0);
  EXPECT_EQ(shot.Lit(0, 0, 640, 149), 0);
}

}  // namespace
