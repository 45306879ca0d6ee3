#include "game/state.h"
#include "test_support.h"

namespace {

TEST(EffectListTest, DestroyIsHarmlessTwiceAndAfterDestroyEach) {
  MyExplosion::DestroyEach();
  MyExplosion::DestroyEach();  // on an empty list
  auto first = MyExplosion::New();
  auto second = MyExplosion::New();
  first->Destroy();
  first->Destroy();
  EXPECT_EQ(explosionList.Count(), 1);
  MyExplosion::DestroyEach();
  second->Destroy();
  EXPECT_EQ(explosionList.Count(), 0);
}

TEST(EffectListTest, AWalkWhereEveryRecordRemovesItselfVisitsEachOnce) {
  for (int i = 0; i < 6; ++i) MyExplosion::New()->x = i;
  std::vector<int> visited;
  explosionList.ForEach([&](const std::shared_ptr<MyExplosion>& e) {
    e->Destroy();
    visited.push_back(e->x);
  });
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(explosionList.Count(), 0);
}

TEST(EffectListTest, EachTypeKeepsItsOwnListInCreationOrder) {
  auto bullet = MyBullet::New();
  auto drop = DroppingBalls::New();
  EXPECT_EQ(bulletList.Count(), 1);
  EXPECT_EQ(droppingList.Count(), 1);
  EXPECT_EQ(explosionList.Count(), 0);
  MyBullet::DestroyEach();
  DroppingBalls::DestroyEach();
}

// The game state after the start-up, with the level table built from the generated assets.
class NewGameTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ResetAllState();
    ringColor.assign(kRingSlots, 0);
    levels.assign(kLevelCount, nullptr);
    balls.assign(kRingSlots, nullptr);
    AutoMidHandle(true);
    SetupLevels();
  }
  void TearDown() override {
    ResetAllState();
    HeadlessTest::TearDown();
  }
};

TEST_F(NewGameTest, LevelTableHasItsSettingsAndCentredObjects) {
  const float angleSteps[] = {0.75f, -0.75f, 1.0f, 1.0f};
  const float swingSteps[] = {0.0f, 1.5f, 0.5f, 0.5f};
  for (int i = 0; i < kLevelCount; ++i) {
    EXPECT_EQ(levels[i]->ballAngleAdd, angleSteps[i]);
    EXPECT_EQ(levels[i]->plyAngleADD, swingSteps[i]);
    EXPECT_EQ(levels[i]->gfxObj != nullptr, i < 3);
  }
  EXPECT_EQ(levels[0]->plyAngle, 90.0f);
  EXPECT_EQ(levels[3]->red, 200);
  EXPECT_EQ(ImageHandleX(levels[2]->gfxObj), ImageWidth(levels[2]->gfxObj) / 2.0f);
}

TEST_F(NewGameTest, ASecondGameStartsFresh) {
  ResetGame();
  // What a first game might leave behind.
  MyBullet::New();
  MyExplosion::New();
  ringColor.assign(kRingSlots, 0);
  for (auto& ball : balls) ball->angle = 1234.5f;
  levels[0]->gameTime = 420;  // as the restart after the last level sets it
  levels[1]->plyAngle = 77.5f;
  score = 99;
  level = 3;
  nameLength = 5;
  MyBullet::DestroyEach();
  MyExplosion::DestroyEach();

  ResetGame();
  EXPECT_EQ(bulletList.Count() + explosionList.Count() + droppingList.Count(), 0);
  for (int i = 0; i < kRingSlots; ++i) {
    EXPECT_GE(ringColor[i], 1);
    EXPECT_LE(ringColor[i], 5);
    EXPECT_EQ(balls[i]->angle, 9.0f * i);
  }
  EXPECT_GE(nextColor, 1);
  EXPECT_LE(nextColor, 5);
  EXPECT_EQ(levels[0]->gameTime, 480);
  EXPECT_EQ(levels[3]->gameTime, 900);
  EXPECT_EQ(levels[1]->plyAngle, 77.5f) << "the cannon's swing resumes where it stopped";
  EXPECT_EQ(std::make_tuple(score, level, nameLength, ballsLeft), std::make_tuple(0, 1, 0, 40));
  EXPECT_EQ(std::make_tuple(plyX, plyY, shotPower, blastScale),
            std::make_tuple(250, 460, 4.0f, 5.0f));
  EXPECT_EQ(lastTick, MilliSecs());
}

TEST_F(NewGameTest, RingColoursAreDrawnBeforeTheNextColour) {
  SeedRnd(2024);
  ResetGame();
  SeedRnd(2024);
  for (int i = 0; i < kRingSlots; ++i) ASSERT_EQ(ringColor[i], Rand(1, 5)) << i;
  EXPECT_EQ(nextColor, Rand(1, 5));
}

}  // namespace
