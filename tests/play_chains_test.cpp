// Runs of four or more balls of one colour explode; explosions grow, fade and go.
#include <vector>

#include "play/chains.h"
#include "play_support.h"

namespace {

using ChainsTest = PlayTest;

// Checks how CheckChains clears runs from the ring and how UpdateExplosions plays out what it
// leaves behind. Each table case writes a ring from text, makes one pass and compares the ring,
// score, balls left, longest run and sounds. The explosions double as a log: their list order
// gives the order of removal, and their positions are turned back into slot numbers. The second
// suite makes explosions by hand and takes a screen shot after each update to see in which frames
// they show.
struct ChainCase {
  const char* name;
  std::string ring;
  // maxInARow before the pass; a run may raise it but not lower it, so 9 stays 9 after a run of
  // five.
  int maxBefore;
  std::vector<int> removed;  // slots in the order they go, one explosion each
  // One for each run, however many balls it has.
  int sounds;
  int maxAfter;
};

// The ring is closed, so a run at slot 0 is followed back over the seam to its first ball. With
// colour 2 in slots 37 to 39, 0 and 1, the five go as 37, 38, 39, 0, 1 with one sound, and the
// scan does not find them again at 37.
TEST_F(ChainsTest, RunsOfFourOrMoreGoInScanOrder) {
  const std::string allThree(40, '3');
  std::string allOneButSlot10(40, '1');
  allOneButSlot10[10] = '5';
  // The run through slot 0 reaches back to slot 11, just past the odd ball at 10, so the order is
  // 11 to 39 and then 0 to 9: 39 balls.
  std::vector<int> elevenOnThenNine;
  for (int s = 11; s < 50; ++s) elevenOnThenNine.push_back(s % 40);
  std::vector<int> allSlots;
  for (int s = 0; s < 40; ++s) allSlots.push_back(s);

  const ChainCase cases[] = {
      {"five across the wrap, found at slot 0",
       RingText({{36, "4222"}, {0, "223"}}),
       0,
       {37, 38, 39, 0, 1},
       1,
       5},
      {"four across the wrap, one of them behind slot 0",
       RingText({{38, "15"}, {0, "5554"}}),
       0,
       {39, 0, 1, 2},
       1,
       4},
      {"three stay", RingText({{9, "3444"}, {13, "1"}}), 0, {}, 0, 0},
      {"two touching runs, two sounds",
       RingText({{5, "11112222"}}),
       0,
       {5, 6, 7, 8, 9, 10, 11, 12},
       2,
       4},
      {"the whole ring, one sound", allThree, 0, allSlots, 1, 40},
      {"all but one slot: backward part first", allOneButSlot10, 0, elevenOnThenNine, 1, 39},
      {"empty ring", RingText({}), 3, {}, 0, 3},
      {"last ball followed by empty slots", RingText({{30, "2"}}), 0, {}, 0, 0},
      {"slot 0 empty: a run ending at slot 39 counts from its first slot",
       RingText({{34, "111111"}}),
       0,
       {34, 35, 36, 37, 38, 39},
       1,
       6},
      {"no run crosses an empty slot 0", RingText({{37, "111"}, {1, "11"}}), 0, {}, 0, 0},
      {"four beside three of another colour",
       RingText({{20, "5555333"}}),
       0,
       {20, 21, 22, 23},
       1,
       4},
      {"a run at slot 0 that does not reach back, then one ending at 39",
       RingText({{0, "1111"}, {36, "2222"}}),
       0,
       {0, 1, 2, 3, 36, 37, 38, 39},
       2,
       4},
      {"a shorter run does not lower the longest",
       RingText({{10, "44444"}}),
       9,
       {10, 11, 12, 13, 14},
       1,
       9},
      {"a longer run later in the pass raises it",
       RingText({{5, "1111"}, {10, "222222"}}),
       0,
       {5, 6, 7, 8, 10, 11, 12, 13, 14, 15},
       2,
       6},
      {"a shorter run later in the pass keeps it",
       RingText({{5, "222222"}, {12, "1111"}}),
       0,
       {5, 6, 7, 8, 9, 10, 12, 13, 14, 15},
       2,
       6},
  };
  // Gives each slot a position of its own; without that SlotPlacedAt could not tell which slot an
  // explosion came from. Once is enough, as the cases change colours and not positions.
  PlaceSlotsApart();
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    MyExplosion::DestroyEach();
    SetRingText(c.ring);
    maxInARow = c.maxBefore;
    // Values other than zero show that the pass adds to the score and takes from the balls left:
    // five removed give 105 and 35.
    score = 100;
    ballsLeft = 40;
    const auto mark = AudioMark();

    CheckChains();

    std::vector<int> removed;
    explosionList.ForEach([&](const std::shared_ptr<MyExplosion>& e) {
      removed.push_back(SlotPlacedAt(e->x, e->y));
      EXPECT_EQ(e->alpha, 1.0f);
      EXPECT_EQ(e->scale, 1.0f);
    });
    EXPECT_EQ(removed, c.removed);
    const int n = static_cast<int>(c.removed.size());
    EXPECT_EQ(score, 100 + n);
    EXPECT_EQ(ballsLeft, 40 - n);
    EXPECT_EQ(maxInARow, c.maxAfter);
    EXPECT_EQ(Plays(kChainSound, mark), c.sounds);
    // The expected ring is the case's text with the removed slots blanked, so a ball that was
    // wrongly moved, recoloured or removed shows up too.
    std::string left = c.ring;
    for (int s : c.removed) left[s] = '.';
    std::string ring;
    for (int s = 0; s < kRingSlots; ++s) ring += ringColor[s] ? char('0' + ringColor[s]) : '.';
    EXPECT_EQ(ring, left);
  }
}

// Explosions on a black screen, one frame at a time: whether each one shows where it was made.
class ExplosionsTest : public PlayTest {
 protected:
  static std::shared_ptr<MyExplosion> Explode(int x, int y) {
    auto e = MyExplosion::New();
    e->x = x;
    e->y = y;
    e->alpha = 1.0f;
    e->scale = 1.0f;
    return e;
  }
  // The box reaches 10 pixels each way, and the two explosions are 200 pixels apart, so neither is
  // taken for the other.
  static bool Shows(const ScreenShot& shot, int x, int y) {
    return shot.Lit(x - 10, y - 10, x + 10, y + 10) > 0;
  }
};

TEST_F(ExplosionsTest, EachShowsInTwentyFramesGrowingAndFadingAndGoesDuringTheWalk) {
  SetColor(255, 255, 255);
  SetRotation(0);
  const auto first = Explode(100, 100);
  std::shared_ptr<MyExplosion> second;
  std::vector<int> firstShown, secondShown;
  float alpha = 1.0f, scale = 1.0f;  // the second's values as it is drawn
  for (int frame = 1; frame <= 30; ++frame) {
    // Made in frame 6, it shows for twenty frames, up to frame 25, and overlaps the first one's
    // last frames.
    if (frame == 6) second = Explode(300, 100);
    UpdateExplosions();
    ScreenShot shot;
    if (Shows(shot, 100, 100)) firstShown.push_back(frame);
    if (Shows(shot, 300, 100)) secondShown.push_back(frame);
    if (second && frame <= 25) {
      // The oldest is drawn first; the walk goes on past the first one's removal in frame 20,
      // and leaves the state of the last one drawn.
      EXPECT_EQ(GetDrawState().alpha, alpha) << "frame " << frame;
      EXPECT_EQ(GetDrawState().scaleX, scale) << "frame " << frame;
      EXPECT_EQ(GetDrawState().blend, kAlphaBlend);
    }
    if (second) {
      // Stepped after the check, because an explosion is drawn first and changed afterwards.
      // Repeating the same float steps as the game allows an exact comparison.
      alpha -= 0.05f;
      scale += 0.05f;
    }
    if (frame == 20) {
      EXPECT_FALSE(explosionList.Contains(first.get())) << "gone after its twentieth drawing";
      // The test's own pointer keeps the explosion readable after it has left the list.
      EXPECT_LE(first->alpha, 0.0f);
      EXPECT_NEAR(first->scale, 2.0f, 1e-5);
    }
    // Starts a fresh frame, so that the next shot does not show this frame's drawing.
    Flip();
  }
  std::vector<int> firstExpected, secondExpected;
  for (int f = 1; f <= 20; ++f) firstExpected.push_back(f);
  for (int f = 6; f <= 25; ++f) secondExpected.push_back(f);
  EXPECT_EQ(firstShown, firstExpected);
  EXPECT_EQ(secondShown, secondExpected);
  EXPECT_EQ(explosionList.Count(), 0);
}

}  // namespace
