// The level object of levels 1 to 3: drawn, written into collision layer 1, moved; its blast.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/collision.h"
#include "play/hud.h"
#include "play/level_object.h"
#include "play/ring.h"
#include "play_support.h"

namespace {

class LevelObjectTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // A one-pixel probe with its handle at its corner.
    WritePng(File("dot.png"), 1, 1, Filled(1, 1, {255, 255, 255, 255}));
    // Centring is applied when an image is loaded, so it is off just for the probe and on again
    // for later loads.
    AutoMidHandle(false);
    dot_ = LoadImage(File("dot.png"), 0);
    AutoMidHandle(true);
  }
  void TearDown() override {
    dot_ = nullptr;
    PlayTest::TearDown();
  }

  // Where around (x, 200) the probe meets something in the layers.
  std::vector<bool> Shape(unsigned layers, int x) const {
    // CollideImage follows the current rotation and scale, so a turn left over from drawing is
    // cleared first. The probe's write mask is 0, so probing leaves no mark in the layers. The
    // 6400 answers run row by row, and the reset rotation and scale stay in force for the caller.
    SetRotation(0);
    SetScale(1, 1);
    std::vector<bool> shape;
    for (int py = 200 - 40; py < 200 + 40; ++py)
      for (int px = x - 40; px < x + 40; ++px)
        shape.push_back(!CollideImage(dot_, px, py, 0, layers, 0).empty());
    return shape;
  }
  static int Count(const std::vector<bool>& shape) {
    int n = 0;
    for (bool b : shape) n += b ? 1 : 0;
    return n;
  }

  TImage dot_;
};

TEST_F(LevelObjectTest, WrittenIntoLayerOneAtTheWholePixelUnderItsRotationThenMoved) {
  EmptyRing();
  ResetCollisions(0);
  SetColor(255, 255, 255);
  SetScale(1, 1);
  objX = 261.9f;
  objAngle = 30.0f;
  UpdateLevelObject();

  EXPECT_GT(ScreenShot().Lit(240, 180, 284, 220), 0) << "drawn";
  // The same image written by hand: at the truncated x and turned, it matches; moved by a pixel
  // or unturned, it does not.
  SetRotation(30.0f);
  // Each mask is its own layer, so the three references stay apart: 2 is the expected shape, 4 is
  // where rounding 261.9 up would put it, and 8 is the unturned image.
  CollideImage(levels[0]->gfxObj, 261, 200, 0, 0, 2);
  CollideImage(levels[0]->gfxObj, 262, 200, 0, 0, 4);
  SetRotation(0);
  CollideImage(levels[0]->gfxObj, 261, 200, 0, 0, 8);
  const auto written = Shape(1, 261);
  // Two empty shapes would also compare equal, so the object must first be shown to have left a
  // mark.
  EXPECT_GT(Count(written), 500);
  EXPECT_EQ(written, Shape(2, 261));
  EXPECT_NE(written, Shape(4, 261));
  EXPECT_NE(written, Shape(8, 261));

  EXPECT_EQ(objAngle, 29.0f);
  // The old angle of 30 would give 4 * cos(90), which is 0; the new one gives 4 * cos(87), about
  // 0.21, so the order of turning and stepping shows.
  EXPECT_NEAR(objStep, 4.0 * std::cos(3.0 * 29.0 * std::numbers::pi / 180.0), 1e-6)
      << "from the new angle";
  EXPECT_EQ(objX, 261.9f + objStep);
  EXPECT_EQ(GetDrawState().rotation, 0.0f);
  EXPECT_EQ(GetDrawState().alpha, 1.0f);
}

TEST_F(LevelObjectTest, SwingsEveryHundredAndTwentyFramesFromTheStart) {
  struct Mark {
    int frame;
    float x;
    float tolerance;
  };
  const Mark marks[] = {
      {1, 250.0f, 0.0f}, {30, 324.0f, 1.0f}, {90, 172.0f, 1.0f}, {121, 250.0f, 0.01f}};
  int frame = 0;
  for (const Mark& m : marks) {
    // A mark's frame is drawn before its own update, so frame 121 is seen after 120 updates. By
    // then 3 * angle has made a full circle and the steps cancel out. The count carries over, so
    // marks must be in ascending order.
    while (frame + 1 < m.frame) {
      UpdateLevelObject();
      ++frame;
    }
    EXPECT_NEAR(objX, m.x, m.tolerance) << "drawn in frame " << m.frame;
    EXPECT_EQ(objAngle, -static_cast<float>(frame));
  }
}

TEST_F(LevelObjectTest, BlastRunsTwentyFramesFromScaleFiveToFourteenAndAHalf) {
  objHit = 1;
  blastActive = 1;
  blastAlpha = 1.0f;
  blastScale = 5.0f;
  blastX = 150.0f;
  objX = 300.0f;
  std::vector<float> scales;
  // Two frames more than the blast lasts, to see that nothing is drawn once it is over.
  for (int frame = 1; frame <= 22; ++frame) {
    ResetCollisions(0);
    // Read before the update, because the call that draws the twentieth frame also clears the
    // flag.
    const bool running = blastActive == 1;
    UpdateLevelObject();
    ScreenShot shot;
    EXPECT_EQ(shot.Lit(145, 195, 155, 205) > 0, running) << "frame " << frame;
    if (running) {
      // The update leaves the blast's scale in the drawing state. It has to be read before Shape
      // below sets it back to 1. Steps of 0.5 lead from 5.0 to 14.5 in the twentieth frame.
      scales.push_back(GetDrawState().scaleX);
      EXPECT_NEAR(GetDrawState().alpha, 1.0f - 0.05f * (frame - 1), 1e-5);
      EXPECT_EQ(GetDrawState().blend, kAlphaBlend);
    }
    EXPECT_EQ(Count(Shape(1, 300)), 0) << "the hit object is neither drawn nor written";
    EXPECT_EQ(objX, 300.0f);
    Flip();
  }
  ASSERT_EQ(scales.size(), 20u);
  EXPECT_EQ(scales.front(), 5.0f);
  EXPECT_EQ(scales.back(), 14.5f);
  EXPECT_LE(blastAlpha, 0.0f);
}

// The display drawn right after the object, as in a play frame, fades with the blast.
TEST_F(LevelObjectTest, DisplayFadesWithTheBlast) {
  EmptyRing();
  objHit = 1;
  blastActive = 1;
  blastAlpha = 1.0f;
  blastScale = 5.0f;
  blastX = -5000.0f;  // off the screen, so only the display shows
  for (int frame = 1; frame <= 21; ++frame) {
    DrawRing();
    UpdateLevelObject();
    DrawHud();
    ScreenShot shot;
    int brightest = 0;
    for (int y = 50; y < 58; ++y)
      for (int x = 460; x < 508; ++x) brightest = std::max<int>(brightest, shot.At(x, y).r);
    // Frame 20 draws at 0.05, a brightness of about 13; in frame 21 the blast is over and the text
    // is fully white again.
    const float alpha = frame <= 20 ? 1.0f - 0.05f * (frame - 1) : 1.0f;
    EXPECT_NEAR(brightest, 255 * alpha, 2) << "frame " << frame;
    Flip();
  }
}

TEST_F(LevelObjectTest, NothingOnLevelFour) {
  level = 4;
  objX = 300.0f;
  objAngle = -7.0f;
  // A blast marked as running would fade and grow on levels 1 to 3. Here its alpha and scale must
  // keep their starting values of 1 and 5.
  blastActive = 1;
  blastX = 300.0f;
  ResetCollisions(0);
  UpdateLevelObject();
  EXPECT_EQ(ScreenShot().Lit(0, 0, kScreenWidth, kScreenHeight), 0);
  EXPECT_EQ(Count(Shape(1, 300)), 0);
  EXPECT_EQ(objX, 300.0f);
  EXPECT_EQ(objAngle, -7.0f);
  EXPECT_EQ(blastActive, 1);
  EXPECT_EQ(blastAlpha, 1.0f);
  EXPECT_EQ(blastScale, 5.0f);
}

}  // namespace
