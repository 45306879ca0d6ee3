// The information column right of the ring.
#include <tuple>
#include <vector>

#include "play/hud.h"
#include "play_support.h"

namespace {

using HudTest = PlayTest;

// Minutes and seconds both round toward zero and each keeps its own sign: -61 gives -1 and -1, so
// "-1:-1", while -5 gives "0:-5". Only seconds from 0 to 9 gain a leading zero.
TEST_F(HudTest, TimeTextIsMinutesAndTwoDigitSeconds) {
  struct Case {
    int seconds;
    const char* text;
  };
  const Case cases[] = {{480, "8:00"}, {600, "10:00"}, {65, "1:05"},  {9, "0:09"},
                        {0, "0:00"},   {59, "0:59"},   {-1, "0:-1"},  {-61, "-1:-1"},
                        {-5, "0:-5"},  {-60, "-1:00"}, {-10, "0:-10"}};
  for (const Case& c : cases) EXPECT_EQ(TimeText(c.seconds), c.text) << c.seconds;
}

struct HudCase {
  const char* name;
  struct {
    int score, maxInARow, level, rounds, gameTime, nextColor;
  } shown;
  // Only the texts that vary with the case; LabelBoxes adds the fixed ones. The clock stays
  // centred as it grows: at 8 pixels a character, "8:00" from 513 and "10:00" from 509 both have
  // their middle at 529.
  std::vector<Rect> texts;  // every text's box, in white
  Rgb ball;
};

std::vector<Rect> LabelBoxes() {
  return {TextBox(460, 50, 6), TextBox(460, 78, 6), TextBox(489, 130, 9), TextBox(476, 200, 12),
          TextBox(512, 352, 4)};
}

TEST_F(HudTest, EveryTextAtItsPlaceInWhiteAndTheNextBallInItsColour) {
  const HudCase cases[] = {
      // 0; MAX IN A ROW: 0; 1; ROUNDS: 0; 8:00
      {"a new game",
       {0, 0, 1, 0, 480, 1},
       {TextBox(516, 50, 1), TextBox(460, 62, 15), TextBox(516, 78, 1), TextBox(460, 90, 9),
        TextBox(513, 363, 4)},
       {80, 100, 255}},
      {"later on",
       {1234, 17, 3, 2, 600, 5},
       {TextBox(516, 50, 4), TextBox(460, 62, 16), TextBox(516, 78, 1), TextBox(460, 90, 9),
        TextBox(509, 363, 5)},
       {255, 100, 80}},
      {"after a time out",
       {77, 4, 4, 12, -61, 3},
       {TextBox(516, 50, 2), TextBox(460, 62, 15), TextBox(516, 78, 1), TextBox(460, 90, 10),
        TextBox(509, 363, 5)},
       {100, 255, 100}},
      {"a second past the time out",
       {77, 4, 2, 0, -1, 2},
       {TextBox(516, 50, 2), TextBox(460, 62, 15), TextBox(516, 78, 1), TextBox(460, 90, 9),
        TextBox(513, 363, 4)},
       {255, 255, 100}},
  };
  for (const HudCase& c : cases) {
    SCOPED_TRACE(c.name);
    score = c.shown.score;
    maxInARow = c.shown.maxInARow;
    level = c.shown.level;
    rounds = c.shown.rounds;
    // Levels count from 1 but the array from 0, so level 4 has its clock in levels[3].
    levels[level - 1]->gameTime = c.shown.gameTime;
    nextColor = c.shown.nextColor;
    // As the ring leaves the drawing state.
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    SetRotation(0);
    SetBlend(kAlphaBlend);

    DrawHud();

    ScreenShot shot;
    std::vector<Rect> boxes = LabelBoxes();
    boxes.insert(boxes.end(), c.texts.begin(), c.texts.end());
    ExpectTextsAt(shot, boxes, {255, 255, 255});
    // The next ball is drawn tinted, so this checks that white is back in force afterwards. The
    // reference ball below also relies on the scale being 1.
    const DrawState state = GetDrawState();
    EXPECT_EQ(std::make_tuple(state.red, state.green, state.blue), std::make_tuple(255, 255, 255));
    EXPECT_EQ(state.scaleX, 1.0f);
    Flip();
    // The next ball is the ball image in its colour, centred on (524, 156).
    SetColor(c.ball.r, c.ball.g, c.ball.b);
    DrawImage(imgBall, 524, 156);
    const ScreenShot ball;
    // Covers the 32 by 32 pixels around the centre, x 508 to 539 and y 140 to 171. The assertion
    // leaves the test at the first difference instead of reporting up to 1024 of them.
    for (int y = 140; y < 172; ++y)
      for (int x = 508; x < 540; ++x) ASSERT_EQ(shot.At(x, y), ball.At(x, y)) << x << "," << y;
    Flip();
  }
}

}  // namespace
