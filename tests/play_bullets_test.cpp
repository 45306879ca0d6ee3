// Bullets: the cannon's swing, ring hits, the end of flight, dropping balls shot down and the
// level object hit, one UpdateBullets at a time.
#include "platform/collision.h"
#include "play/bullets.h"
#include "play/level_object.h"
#include "play_support.h"

namespace {

// Builds one small scene per test straight in the game's globals, runs UpdateBullets and reads
// back ring colours, counters, object lists, sounds and pixels. The helpers put a bullet, a ring
// ball or a dropping ball exactly where contact is to be judged, so a test states distances rather
// than flight paths. SetUp leaves an empty ring on level 1, and whatever a test then places is all
// there is to hit. The bullet list and bulletsInFlight are separate state, so table tests reset
// both before each case.
class BulletsTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    EmptyRing();
    level = 1;
  }
  // A bullet in flight that stays there unless it hits something.
  static std::shared_ptr<MyBullet> Bullet(float x, float y, float dx = 0, float dy = 0) {
    auto b = MyBullet::New();
    // Starts one step back, because UpdateBullets moves a bullet before it checks for contact: the
    // first update brings it to (x, y).
    b->x = x - dx;
    b->y = y - dy;
    b->dx = dx;
    b->dy = dy;
    // A bullet leaves once it is above destY; at -1000 that cannot happen near the screen, so a
    // bullet that goes must have hit something.
    b->destY = -1000;
    // Counted by hand, so that a bullet leaving play brings the counter back to 0 and not to -1.
    bulletsInFlight += 1;
    return b;
  }
  static void Ball(int slot, int color, int x, int y) {
    ringColor[slot] = color;
    balls[slot]->x = x;
    balls[slot]->y = y;
  }
  static std::shared_ptr<DroppingBalls> Dropping(int x, float y) {
    auto d = DroppingBalls::New();
    d->x = x;
    d->y = y;
    d->color = 2;
    return d;
  }
};

TEST_F(BulletsTest, ABulletBetweenTwoBallsRecoloursBothAndLeavesOnce) {
  Ball(29, 1, 239, 51);
  Ball(30, 2, 262, 50);  // about 23.5 apart at the top of the ring
  nextColor = 4;
  // Moves from y 62 to 60, which puts it 11.5 across and 9 down from ball 29, and 11.5 across and
  // 10 down from ball 30: both within reach.
  Bullet(250.5f, 60.0f, 0.0f, -2.0f);
  // Looks ahead at the next two draws, then seeds again so that UpdateBullets gets the same
  // sequence. A second draw inside it would use up drawAfter, and the Rand below would return the
  // third number.
  SeedRnd(77);
  const int nextDraw = Rand(1, 5);
  const int drawAfter = Rand(1, 5);
  SeedRnd(77);
  const std::size_t mark = AudioMark();
  UpdateBullets();
  EXPECT_EQ(ringColor[29], 4);
  EXPECT_EQ(ringColor[30], 4);
  EXPECT_EQ(Plays(kHitSound, mark), 2);
  EXPECT_EQ(nextColor, nextDraw) << "one new next colour";
  EXPECT_EQ(Rand(1, 5), drawAfter) << "drawn once only";
  EXPECT_EQ(bulletsInFlight, 0);
  EXPECT_EQ(bulletList.Count(), 0);
}

TEST_F(BulletsTest, ReachIsThirteenPixelsInclusiveOnEachAxis) {
  struct Case {
    float dx, dy;
    bool hit;
  };
  // The reach is a square, not a circle: (-13, -13) hits although it is about 18.4 pixels away,
  // while 13.01 on one axis is enough to miss.
  const Case cases[] = {{13.0f, 0.0f, true},   {0.0f, 13.0f, true},    {-13.0f, -13.0f, true},
                        {13.01f, 0.0f, false}, {0.0f, -13.01f, false}, {13.0f, 13.01f, false}};
  for (const Case& c : cases) {
    MyBullet::DestroyEach();
    bulletsInFlight = 0;
    Ball(5, 3, 100, 100);
    // Set again for each case, since a hit draws a new next colour. It differs from the ball's 3,
    // so a 1 in the slot proves the hit.
    nextColor = 1;
    Bullet(100.0f + c.dx, 100.0f + c.dy);
    UpdateBullets();
    EXPECT_EQ(ringColor[5] == 1, c.hit) << c.dx << "," << c.dy;
    EXPECT_EQ(bulletsInFlight, c.hit ? 0 : 1);
  }
}

// An empty slot keeps the place where its ball was; a bullet passes it by.
TEST_F(BulletsTest, ABulletPassingAnEmptySlotLeavesItEmpty) {
  struct Case {
    const char* what;
    bool ballBeside;
  };
  for (const Case c : {Case{"alone", false}, Case{"beside a ball", true}}) {
    SCOPED_TRACE(c.what);
    MyBullet::DestroyEach();
    bulletsInFlight = 0;
    EmptyRing();
    // Colour 0 marks the slot as empty, but its position lies right under the bullet.
    Ball(7, 0, 100, 100);
    if (c.ballBeside) Ball(8, 2, 110, 100);
    nextColor = 3;
    Bullet(100, 100);
    const std::size_t mark = AudioMark();
    UpdateBullets();
    EXPECT_EQ(ringColor[7], 0);
    EXPECT_EQ(ringColor[8], c.ballBeside ? 3 : 0);
    EXPECT_EQ(Plays(kHitSound, mark), c.ballBeside ? 1 : 0);
    EXPECT_EQ(bulletsInFlight, c.ballBeside ? 0 : 1) << "flies on past an empty slot";
    // After a hit the next colour is a random draw, so it can be compared just in the case without
    // one.
    if (!c.ballBeside) {
      EXPECT_EQ(nextColor, 3);
    }
  }
}

TEST_F(BulletsTest, ABallOfTheNextColourStillCountsAsAHit) {
  // Ball and next colour are the same, so the slot cannot show the hit; the sound and the bullet's
  // leaving do.
  Ball(0, 3, 100, 100);
  nextColor = 3;
  Bullet(100, 100);
  const std::size_t mark = AudioMark();
  UpdateBullets();
  EXPECT_EQ(ringColor[0], 3);
  EXPECT_EQ(Plays(kHitSound, mark), 1);
  EXPECT_EQ(bulletsInFlight, 0);
}

TEST_F(BulletsTest, ABulletAboveItsTargetLeavesAndOnlyOnceWithAHit) {
  auto b = Bullet(100, 100, 0, -5);
  // The bullet steps from 105 to 100, which is above 101, so it ends its flight without touching
  // anything.
  b->destY = 101;
  UpdateBullets();
  EXPECT_EQ(bulletsInFlight, 0);
  EXPECT_EQ(bulletList.Count(), 0);

  Ball(0, 3, 300, 100);
  // Now the hit and the end of flight fall in the same update; counting both would leave -1 in
  // flight.
  b = Bullet(300, 100, 0, -5);
  b->destY = 101;
  UpdateBullets();
  EXPECT_EQ(bulletsInFlight, 0) << "lowered once, not twice";
}

TEST_F(BulletsTest, ARecolouringBulletShootsDownADroppingBallInTheSameFrame) {
  Ball(0, 3, 300, 100);
  // Lies 5 and 5.5 pixels from the bullet. The ring hit must not remove the bullet before the
  // dropping balls are checked. The explosion takes whole pixels, so 105.5 becomes 105.
  Dropping(305, 105.5f);
  nextColor = 5;
  ballsLeft = 40;
  Bullet(300, 100);
  const std::size_t mark = AudioMark();
  UpdateBullets();
  EXPECT_EQ(ringColor[0], 5);
  EXPECT_EQ(droppingList.Count(), 0);
  EXPECT_EQ(ballsLeft, 39);
  EXPECT_EQ(Plays(kChainSound, mark), 1);
  EXPECT_EQ(bulletsInFlight, 0);
  ASSERT_EQ(explosionList.Count(), 1);
  explosionList.ForEach([](const std::shared_ptr<MyExplosion>& e) {
    EXPECT_EQ(std::make_tuple(e->x, e->y, e->alpha, e->scale),
              std::make_tuple(305, 105, 1.0f, 1.0f));
  });
}

TEST_F(BulletsTest, ShootingDownDroppingBallsKeepsTheNextColour) {
  Dropping(200, 200);
  Dropping(210, 195);
  ballsLeft = 40;
  nextColor = 2;
  Bullet(205, 198);
  UpdateBullets();
  EXPECT_EQ(droppingList.Count(), 0) << "both within reach";
  EXPECT_EQ(ballsLeft, 38);
  EXPECT_EQ(nextColor, 2);
  EXPECT_EQ(bulletsInFlight, 0);
}

TEST_F(BulletsTest, TheLevelObjectIsHitPerBulletInTheFrameOfContactAndBulletsFlyOn) {
  // The object written into layer 1 as the frame does, at objX 250.
  ResetCollisions(0);
  UpdateLevelObject();
  const float hitX = objX;
  Bullet(250, 200);
  Bullet(252, 201);
  Bullet(400, 400);  // far away
  score = 7;
  nextColor = 3;
  const std::size_t mark = AudioMark();
  UpdateBullets();
  // 7 plus 100 for each of the two bullets in contact.
  EXPECT_EQ(score, 207);
  EXPECT_EQ(Plays(kBlastSound, mark), 2);
  EXPECT_EQ(std::make_tuple(objHit, blastActive, blastAlpha, blastScale, blastX),
            std::make_tuple(1, 1, 1.0f, 5.0f, hitX));
  EXPECT_EQ(bulletList.Count(), 3);
  EXPECT_EQ(nextColor, 3) << "only a ring hit draws a new next colour";

  // From the next frame on the object is not in the layer any more.
  ResetCollisions(0);
  UpdateLevelObject();
  UpdateBullets();
  EXPECT_EQ(score, 207);
}

TEST_F(BulletsTest, NoLevelObjectOnLevelFour) {
  level = 4;
  ResetCollisions(0);
  UpdateLevelObject();
  // The same spot scores on level 1 in the test above.
  Bullet(250, 200);
  UpdateBullets();
  EXPECT_EQ(score, 0);
  EXPECT_EQ(objHit, 0);
}

TEST_F(BulletsTest, TheReadyBulletShowsTheCannonUnlessFullOrAfterALanding) {
  struct Case {
    int inFlight, flash;
    bool shown;
  };
  for (const Case c : {Case{0, 0, true}, Case{4, 0, true}, Case{5, 0, false}, Case{0, 1, false}}) {
    Flip();
    MyBullet::DestroyEach();
    // The bullet list is empty here, so it is the counter that decides whether the cannon is full.
    bulletsInFlight = c.inFlight;
    fallFlash = c.flash;
    plyX = 250;
    UpdateBullets();
    EXPECT_EQ(ScreenShot().Lit(245, 455, 256, 466) > 0, c.shown)
        << c.inFlight << " in flight, flash " << c.flash;
  }
}

TEST_F(BulletsTest, TheCannonSwingsWithTheLevel) {
  struct Case {
    int level;
    int period;
    int low, high;
  };
  for (const Case c : {Case{1, 1, 250, 250}, Case{2, 240, 210, 290}, Case{3, 720, 210, 290},
                       Case{4, 720, 210, 290}}) {
    SCOPED_TRACE(c.level);
    level = c.level;
    levels[c.level - 1]->plyAngle = c.level == 1 ? 90.0f : 0.0f;
    UpdateBullets();
    const int first = plyX;
    int low = first, high = first;
    // Starts at 1 because the update before the loop gave the first position; the loop sees the
    // rest of one period, and the next update must be back at the start.
    for (int i = 1; i < c.period; ++i) {
      UpdateBullets();
      low = std::min(low, plyX);
      high = std::max(high, plyX);
    }
    UpdateBullets();
    EXPECT_EQ(plyX, first) << "a whole swing";
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(c.low, c.high));
  }
  // Level 2 had 1 + 239 + 1 = 241 updates of 1.5 degrees, and the runs on levels 3 and 4 left its
  // angle alone.
  EXPECT_NEAR(levels[1]->plyAngle, 241 * 1.5f, 1e-3f) << "each level keeps its own phase";
}

}  // namespace
