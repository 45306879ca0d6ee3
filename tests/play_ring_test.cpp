// The ring: its neighbour rule, slot positions and angles, level 4's pulse and the ball colours.
#include "play/ring.h"
#include "play_support.h"

namespace {

using RingTest = PlayTest;

TEST(WrapSlotTest, OneCorrectionAtEitherEnd) {
  const std::pair<int, int> cases[] = {{-1, 39}, {-40, 0}, {0, 0}, {39, 39}, {40, 0}, {79, 39}};
  for (auto [in, out] : cases) EXPECT_EQ(WrapSlot(in), out) << in;
}

TEST_F(RingTest, PositionsBelongToTheAngleBeforeTheStepAndEmptySlotsStayPut) {
  level = 2;  // -0.75 degrees a frame
  ringColor[10] = 0;
  balls[10]->x = 7;
  balls[10]->y = 8;
  UpdateRing();
  // Slot 0 at 0 degrees: right of the centre; slot 10 at 90: below it (y grows downwards).
  EXPECT_EQ(std::make_pair(balls[0]->x, balls[0]->y), std::make_pair(400, 200));
  // At 270 degrees the cosine is a hair below 0 in double precision, and truncation shows it.
  EXPECT_EQ(std::make_pair(balls[30]->x, balls[30]->y), std::make_pair(249, 50));
  EXPECT_EQ(std::make_pair(balls[10]->x, balls[10]->y), std::make_pair(7, 8));
  EXPECT_EQ(balls[0]->angle, -0.75f);
  EXPECT_EQ(balls[10]->angle, 89.25f) << "an empty slot's angle goes on";
  // Positions truncate toward zero: at 9 degrees x is 398.15.
  EXPECT_EQ(balls[1]->x, 398);
  EXPECT_EQ(balls[1]->y, 223);
}

TEST_F(RingTest, AnglesAreNeverReduced) {
  for (auto& ball : balls) ball->angle = 36000.0f;
  UpdateRing();
  EXPECT_EQ(balls[0]->angle, 36000.75f);
  EXPECT_EQ(std::make_pair(balls[0]->x, balls[0]->y), std::make_pair(400, 200));
}

TEST_F(RingTest, LevelFourSpreadFollowsSlotZeroBeforeAndAfterItsStep) {
  level = 4;  // 1 degree a frame
  // Slot 0 steps from 134 to 135 degrees, where the spread is 0: every later slot is drawn at the
  // centre, slot 0 itself a little off it.
  for (int i = 0; i < kRingSlots; ++i) balls[i]->angle = 134.0f + 9.0f * i;
  UpdateRing();
  EXPECT_NEAR(ringSpread, 0.0f, 1e-6f);
  for (int i = 1; i < kRingSlots; ++i)
    EXPECT_EQ(std::make_pair(balls[i]->x, balls[i]->y), std::make_pair(250, 200)) << i;
  EXPECT_EQ(std::make_pair(balls[0]->x, balls[0]->y), std::make_pair(248, 201));
}

TEST_F(RingTest, LevelFourNegativeSpreadMirrorsTheRingThroughItsCentre) {
  level = 4;
  // At 225 degrees the spread is 0.75 * (cos + sin) = -1.06: slot 0 lies opposite its angle.
  for (int i = 0; i < kRingSlots; ++i) balls[i]->angle = 224.0f + 9.0f * i;
  UpdateRing();
  EXPECT_NEAR(ringSpread, -1.06066f, 1e-4f);
  // Slot 20 at 404 (44) degrees, drawn up and to the left at about 159 pixels.
  EXPECT_EQ(std::make_pair(balls[20]->x, balls[20]->y), std::make_pair(135, 89));
}

TEST_F(RingTest, BallsAreTintedByTheirColourAndEmptySlotsDrawNothing) {
  const Rgb table[] = {
      {80, 100, 255}, {255, 255, 100}, {100, 255, 100}, {255, 80, 255}, {255, 100, 80}};
  // A white ball first: the tint scales each of its channels.
  SetRing({});
  ringColor[0] = 0;
  balls[0]->x = 100;
  balls[0]->y = 100;
  SetColor(255, 255, 255);
  DrawImage(imgBall, 100, 100);
  const Rgba white = ScreenShot().At(100, 100);
  for (int color = 1; color <= 5; ++color) {
    SetColor(0, 0, 0);
    ringColor[0] = color;
    DrawRing();
    const Rgba c = ScreenShot().At(100, 100);
    const Rgb& t = table[color - 1];
    EXPECT_NEAR(c.r, white.r * t.r / 255, 1) << color;
    EXPECT_NEAR(c.g, white.g * t.g / 255, 1) << color;
    EXPECT_NEAR(c.b, white.b * t.b / 255, 1) << color;
    EXPECT_EQ(GetDrawState().red + GetDrawState().green + GetDrawState().blue, 3 * 255)
        << "white again afterwards";
  }
  Flip();
  ringColor[0] = 0;
  DrawRing();
  EXPECT_EQ(ScreenShot().Lit(0, 0, kScreenWidth, kScreenHeight), 0);
}

}  // namespace
