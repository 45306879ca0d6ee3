/*
 * Checks the effect lists and the reset that begins a new game. The first tests create and destroy
 * effects through their own types and look at the global lists those types fill; they leave the
 * lists empty, since the next test shares them. The later ones work on the global game state: the
 * fixture clears it, sizes the tables and builds the levels, a test may then spoil the values, and
 * ResetGame has to bring back the right ones.
 */
#include "game/state.h"
#include "support/reset_state.h"
#include "test_support.h"

namespace {

TEST(EffectListTest, DestroyIsHarmlessTwiceAndAfterDestroyEach) {
  MyExplosion::DestroyEach();
  MyExplosion::DestroyEach();  // on an empty list
  auto first = MyExplosion::New();
  auto second = MyExplosion::New();
  first->Destroy();
  // The repeated call must not take second out in place of first, so one record remains.
  first->Destroy();
  EXPECT_EQ(explosionList.Count(), 1);
  MyExplosion::DestroyEach();
  // DestroyEach has already taken this record out, so the call finds nothing to remove and the
  // count stays 0.
  second->Destroy();
  EXPECT_EQ(explosionList.Count(), 0);
}

TEST(EffectListTest, AWalkWhereEveryRecordRemovesItselfVisitsEachOnce) {
  for (int i = 0; i < 6; ++i) MyExplosion::New()->x = i;
  std::vector<int> visited;
  explosionList.ForEach([&](const std::shared_ptr<MyExplosion>& e) {
    e->Destroy();
    // x is read after Destroy, so the record must outlive its own removal from the list until the
    // callback returns.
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
  // The tables get their sizes before SetupLevels, and AutoMidHandle is on by then because the
  // level table test expects an image's handle at half its width.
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
    // Levels 0 to 2 have an image and level 3 has none.
    EXPECT_EQ(levels[i]->gfxObj != nullptr, i < 3);
  }
  EXPECT_EQ(levels[0]->plyAngle, 90.0f);
  EXPECT_EQ(levels[3]->red, 200);
  EXPECT_EQ(ImageHandleX(levels[2]->gfxObj), ImageWidth(levels[2]->gfxObj) / 2.0f);
}

// Every value a new game resets, with what it must start from.
struct ResetValue {
  const char* name;
  // A row sets one of the two pointers and leaves the other null; the float values are cast to int
  // for an integer row.
  int* integer;
  float* real;
  float start;
  float leftByLastGame;
};

TEST_F(NewGameTest, ASecondGameAfterALostOneStartsFresh) {
  const ResetValue kValues[] = {
      {"score", &score, nullptr, 0, 1234},
      {"level", &level, nullptr, 1, 3},
      {"maxInARow", &maxInARow, nullptr, 0, 9},
      {"rounds", &rounds, nullptr, 0, 2},
      {"bulletsInFlight", &bulletsInFlight, nullptr, 0, 4},
      {"shotPower", nullptr, &shotPower, 4.0f, 7.5f},
      {"charging", &charging, nullptr, 0, 1},
      {"ballsLeft", &ballsLeft, nullptr, 40, 3},
      {"droppedCount", &droppedCount, nullptr, 0, 17},
      {"meterFill", nullptr, &meterFill, 0.0f, 55.0f},
      {"ringSpread", nullptr, &ringSpread, 1.0f, -0.5f},
      {"nameLength", &nameLength, nullptr, 0, 5},
      {"plyX", &plyX, nullptr, 250, 212},
      {"plyY", &plyY, nullptr, 460, 460},
      {"gameOver", &gameOver, nullptr, 0, 1},
      {"timeOut", &timeOut, nullptr, 0, 1},
      {"objAngle", nullptr, &objAngle, 0.0f, -345.0f},
      {"objX", nullptr, &objX, 250.0f, 301.5f},
      {"objHit", &objHit, nullptr, 0, 1},
      {"blastScale", nullptr, &blastScale, 5.0f, 9.5f},
      {"blastAlpha", nullptr, &blastAlpha, 1.0f, 0.4f},
      {"blastActive", &blastActive, nullptr, 0, 1},
      {"lineRed", &lineRed, nullptr, 0, 231},
      {"fallFlash", &fallFlash, nullptr, 0, 1},
  };
  ResetGame();
  // What a lost first game that had gone round once might leave behind.
  for (const ResetValue& v : kValues) {
    if (v.integer) *v.integer = static_cast<int>(v.leftByLastGame);
    if (v.real) *v.real = v.leftByLastGame;
  }
  MyBullet::New();
  MyExplosion::New();
  ringColor.assign(kRingSlots, 0);
  for (auto& ball : balls) ball->angle = 1234.5f;
  const int restartTimes[] = {420, 600, 720, 900};
  // The times left behind are 320, 500, 620 and 800. Level 0 must come back as 480, not as the 420
  // used here.
  for (int i = 0; i < kLevelCount; ++i) levels[i]->gameTime = restartTimes[i] - 100;
  levels[1]->plyAngle = 77.5f;
  aimX = 33;
  MyBullet::DestroyEach();
  MyExplosion::DestroyEach();

  ResetGame();
  for (const ResetValue& v : kValues) {
    if (v.integer) {
      EXPECT_EQ(*v.integer, static_cast<int>(v.start)) << v.name;
    }
    if (v.real) {
      EXPECT_EQ(*v.real, v.start) << v.name;
    }
  }
  EXPECT_EQ(bulletList.Count() + explosionList.Count() + droppingList.Count(), 0);
  for (int i = 0; i < kRingSlots; ++i) {
    EXPECT_GE(ringColor[i], 1);
    EXPECT_LE(ringColor[i], 5);
    EXPECT_EQ(balls[i]->angle, 9.0f * i);
  }
  EXPECT_GE(nextColor, 1);
  EXPECT_LE(nextColor, 5);
  const int newGameTimes[] = {480, 600, 720, 900};
  for (int i = 0; i < kLevelCount; ++i) EXPECT_EQ(levels[i]->gameTime, newGameTimes[i]) << i;
  EXPECT_EQ(levels[1]->plyAngle, 77.5f) << "the cannon's swing resumes where it stopped";
  EXPECT_EQ(aimX, 33) << "the aim is not reset";
  // Holds as long as the clock stands still between the reset and this call.
  EXPECT_EQ(lastTick, MilliSecs());
}

TEST_F(NewGameTest, RingColoursAreDrawnBeforeTheNextColour) {
  SeedRnd(2024);
  ResetGame();
  // The same seed replays the same numbers, so a draw added to ResetGame before or among the ring
  // colours would shift the comparison.
  SeedRnd(2024);
  for (int i = 0; i < kRingSlots; ++i) ASSERT_EQ(ringColor[i], Rand(1, 5)) << i;
  EXPECT_EQ(nextColor, Rand(1, 5));
}

}  // namespace
