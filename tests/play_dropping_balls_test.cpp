// Groups of one to three balls cut off by gaps leave the ring and fall; the floor ends the game.
#include <tuple>
#include <vector>

#include "play/dropping_balls.h"
#include "play_support.h"

namespace {

using StrayGroupsTest = PlayTest;

// Checks how CheckStrayGroups turns short groups of ring balls into falling ones, and how
// UpdateDroppingBalls moves, draws and lands them. The table cases write a ring from text, make
// one pass and read the list of dropping balls, whose order and positions tell which slots were
// let go and when. The second suite makes falling balls by hand and follows them to the floor at y
// 430, where a landing sets gameOver and fallFlash and puts an explosion on the cannon.
struct StrayCase {
  const char* name;
  std::string ring;
  std::vector<int> dropped;  // slots in the order their records are made
};

// A group at the start of the ring is taken from its highest slot downward and on across the seam:
// balls in 38, 39 and 0 drop as 0, 39, 38. Groups further on go upward, as 20, 21. The length
// counts across the seam, so four balls from 38 to 1 stay although each side has just two.
TEST_F(StrayGroupsTest, GroupsOfOneToThreeDropInStretchOrder) {
  const StrayCase cases[] = {
      {"a lone ball between gaps", RingText({{11, "3"}}), {11}},
      {"three across the wrap from slot 0: 0, 39, 38", RingText({{38, "123"}}), {0, 39, 38}},
      {"three across the wrap from slot 1: 1, 0, 39", RingText({{39, "123"}}), {1, 0, 39}},
      {"four across the wrap stay", RingText({{38, "1234"}}), {}},
      {"a lone ball at 37 beside a group of four across the wrap",
       RingText({{37, "1"}, {39, "2345"}}),
       {37}},
      {"three ending at slot 39, slot 0 empty", RingText({{37, "123"}}), {37, 38, 39}},
      {"two ending at slot 39, slot 0 empty", RingText({{38, "45"}}), {38, 39}},
      {"three from slot 0, slot 39 empty: downward", RingText({{0, "123"}}), {2, 1, 0}},
      {"two from slot 1", RingText({{1, "12"}}), {2, 1}},
      {"two in the middle", RingText({{20, "45"}}), {20, 21}},
      {"four in the middle stay", RingText({{10, "1234"}}), {}},
      {"eight across the wrap stay", RingText({{33, "12345123"}}), {}},
      {"the full ring stays", std::string(40, '2'), {}},
      {"the empty ring", RingText({}), {}},
      {"several groups in one pass",
       RingText({{0, "1"}, {5, "12"}, {20, "1234"}, {30, "123"}}),
       {0, 5, 6, 30, 31, 32}},
  };
  // Separate positions let SlotPlacedAt name the slot that each dropping ball came from.
  PlaceSlotsApart();
  for (const StrayCase& c : cases) {
    SCOPED_TRACE(c.name);
    DroppingBalls::DestroyEach();
    SetRingText(c.ring);
    // Starts at 7 to show that the pass adds to the count and does not set it anew.
    droppedCount = 7;
    score = 50;
    ballsLeft = 40;
    const auto mark = AudioMark();

    CheckStrayGroups();

    std::vector<int> dropped;
    droppingList.ForEach([&](const std::shared_ptr<DroppingBalls>& d) {
      const int slot = SlotPlacedAt(d->x, static_cast<int>(d->y));
      dropped.push_back(slot);
      EXPECT_EQ(d->y, static_cast<float>(balls[slot]->y));
      EXPECT_EQ(d->addY, 0.01f);
      // Read from the case's text, because the slot itself has been emptied by now.
      EXPECT_EQ(d->color, c.ring[slot] - '0');
    });
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_EQ(droppedCount, 7 + static_cast<int>(c.dropped.size()));
    EXPECT_EQ(score, 50);
    EXPECT_EQ(ballsLeft, 40) << "a dropping ball still counts until it is shot";
    EXPECT_EQ(AudioMark(), mark) << "silent";
    std::string left = c.ring;
    for (int s : c.dropped) left[s] = '.';
    std::string ring;
    for (int s = 0; s < kRingSlots; ++s) ring += ringColor[s] ? char('0' + ringColor[s]) : '.';
    EXPECT_EQ(ring, left);
  }
}

TEST_F(StrayGroupsTest, ALoneBallDropsFromAnySlot) {
  // The four slots on either side of the seam, where the neighbours of a ball are found by
  // wrapping round.
  for (int slot : {0, 1, 2, 3, 36, 37, 38, 39}) {
    SCOPED_TRACE(slot);
    DroppingBalls::DestroyEach();
    SetRingText(RingText({{slot, "4"}}));
    CheckStrayGroups();
    ASSERT_EQ(droppingList.Count(), 1);
    EXPECT_EQ(ringColor[slot], 0);
  }
}

class DroppingBallsTest : public PlayTest {
 protected:
  // The default addY is the speed that CheckStrayGroups gives a ball when it leaves the ring.
  static std::shared_ptr<DroppingBalls> Drop(int x, float y, float addY = 0.01f, int color = 3) {
    auto d = DroppingBalls::New();
    d->x = x;
    d->y = y;
    d->addY = addY;
    d->color = color;
    return d;
  }
  // The ball image's white highlight shows in the ball's colour.
  static bool Shows(const ScreenShot& shot, int x, int y, Rgb colour) {
    return shot.Count(colour, {x - 12, y - 12, 24, 24}) > 0;
  }
};

TEST_F(DroppingBallsTest, FallsFasterEachFrameUntilTheFloor) {
  struct Case {
    float height;
    int landingFrame;
  };
  // The speed grows by 0.01 a frame, so after n frames a ball has fallen 0.01 * n * (n + 1) / 2.
  // From 200 it needs 230 pixels: 213 frames give 227.91 and 214 give 230.05, so it lands in frame
  // 214.
  for (const Case& c : {Case{200, 214}, Case{350, 126}, Case{50, 276}}) {
    SCOPED_TRACE(c.height);
    MyExplosion::DestroyEach();
    gameOver = fallFlash = 0;
    const auto ball = Drop(100, c.height);
    int frame = 0;
    // The limit of 1000 frames ends the loop if a ball does not land; the frame check below then
    // fails.
    while (droppingList.Contains(ball.get()) && frame < 1000) {
      ++frame;
      UpdateDroppingBalls();
      if (frame == 100) {
        EXPECT_NEAR(ball->y, c.height + 0.01 * 100 * 101 / 2, 0.01);
      }
      if (droppingList.Contains(ball.get())) {
        // The game must not end while the ball is still in the air.
        EXPECT_EQ(gameOver, 0) << "frame " << frame;
      }
    }
    EXPECT_EQ(frame, c.landingFrame);
    EXPECT_GE(ball->y, 430.0f);
    EXPECT_EQ(gameOver, 1);
    EXPECT_EQ(fallFlash, 1);
  }
}

TEST_F(DroppingBallsTest, OneExplosionOnTheCannonAndOneSoundPerFrameOfLandings) {
  // Matches none of the balls' x values, so an explosion at 222 can have come from the cannon
  // alone.
  plyX = 222;
  plyY = 460;
  const auto a = Drop(60, 429.0f, 1.0f, 1);    // exactly 430: drawn once more and gone
  const auto b = Drop(160, 425.0f, 5.0f, 5);   // 430 as well
  const auto c = Drop(260, 428.99f, 1.0f, 2);  // 429.99: falls on
  const auto mark = AudioMark();

  UpdateDroppingBalls();
  ScreenShot shot;
  // Balls that land are still drawn at the floor in that frame; a colour for each tells them
  // apart.
  EXPECT_TRUE(Shows(shot, 60, 430, {80, 100, 255}));
  EXPECT_TRUE(Shows(shot, 160, 430, {255, 100, 80}));
  EXPECT_TRUE(Shows(shot, 260, 430, {255, 255, 100}));
  EXPECT_FALSE(droppingList.Contains(a.get()));
  EXPECT_FALSE(droppingList.Contains(b.get()));
  EXPECT_TRUE(droppingList.Contains(c.get()));
  // Two balls landed, but the frame makes one explosion and one sound for both.
  EXPECT_EQ(explosionList.Count(), 1);
  EXPECT_EQ(Plays(kFallOutSound, mark), 1);
  EXPECT_EQ(gameOver, 1);
  EXPECT_EQ(fallFlash, 1);
  Flip();

  UpdateDroppingBalls();  // the third lands a frame later: another explosion and sound
  EXPECT_EQ(droppingList.Count(), 0);
  EXPECT_EQ(Plays(kFallOutSound, mark), 2);
  // UpdateExplosions is not called here, so the first explosion is still in the list, unfaded,
  // beside the second.
  ASSERT_EQ(explosionList.Count(), 2);
  explosionList.ForEach([](const std::shared_ptr<MyExplosion>& e) {
    EXPECT_EQ(e->x, 222);
    EXPECT_EQ(e->y, 460);
    EXPECT_EQ(e->alpha, 1.0f);
    EXPECT_EQ(e->scale, 1.0f);
  });
  // Each ball is drawn in its own colour, so white has to be set again for whatever is drawn next.
  const DrawState state = GetDrawState();
  EXPECT_EQ(std::make_tuple(state.red, state.green, state.blue), std::make_tuple(255, 255, 255));

  UpdateDroppingBalls();  // nothing left to land: nothing more
  EXPECT_EQ(explosionList.Count(), 2);
  EXPECT_EQ(Plays(kFallOutSound, mark), 2);
}

}  // namespace
