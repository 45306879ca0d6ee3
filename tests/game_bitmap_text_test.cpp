/*
 * Draws text with DrawBitmapText on the headless screen and judges it by counting lit pixels,
 * comparing screenshots and reading the draw state. The fixture puts a sheet of solid white cells
 * in the global imgFont, so the lit area follows directly from glyph count and scale. Each test
 * draws first and takes its ScreenShot afterwards.
 */
#include "game/bitmap_text.h"
#include "game/state.h"
#include "test_support.h"

namespace {

// A font sheet of solid cells, so each drawn character is a filled square of known size.
class BitmapTextTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // 96 cells of 8 by 8 in one row, for codes 32 to 127: 'A' (65) is cell 33, at x = 264.
    WritePng(File("font.png"), 96 * 8, 8, Filled(96 * 8, 8, {255, 255, 255, 255}), false);
    imgFont = LoadImage(File("font.png"), kMaskedImage);
    SetBlend(kAlphaBlend);
  }
  void TearDown() override {
    imgFont = nullptr;
    HeadlessTest::TearDown();
  }
};

struct TextCase {
  const char* name;
  float scale;
  int expectedWidth;  // of "ABC", on screen
};

// GoogleTest finds this by its name and signature and shows the case name in failure messages
// instead of raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) {
  *out << c.name;
}

class BitmapTextScaleTest : public BitmapTextTest,
                            public ::testing::WithParamInterface<TextCase> {};

TEST_P(BitmapTextScaleTest, CharactersAdvanceByEightTimesTheScale) {
  const TextCase& c = GetParam();
  DrawBitmapText("ABC", 100, 50, c.scale);
  ScreenShot shot;
  // Glyphs are square, so a third of the width is also the height: at 1.25, 30 / 3 = 10 and 300
  // pixels are lit. Equal counts for the screen and the rectangle prove that nothing lies outside
  // it.
  const int side = c.expectedWidth / 3;
  EXPECT_EQ(shot.Lit(0, 0, kScreenWidth, kScreenHeight), c.expectedWidth * side);
  EXPECT_EQ(shot.Lit(100, 50, 100 + c.expectedWidth, 50 + side), c.expectedWidth * side);
  EXPECT_EQ(GetDrawState().scaleX, c.scale) << "the scale is left as the text set it";
  EXPECT_EQ(GetDrawState().scaleY, c.scale);
}

INSTANTIATE_TEST_SUITE_P(Scales, BitmapTextScaleTest,
                         ::testing::Values(TextCase{"One", 1.0f, 24},
                                           TextCase{"OneAndAQuarter", 1.25f, 30},
                                           TextCase{"Two", 2.0f, 48}, TextCase{"Zero", 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BitmapTextTest, CharactersOutsideTheSheetDrawNothing) {
  // Codes 1 and 31 lie below the first cell, 128 and 255 past the last; where char is signed, the
  // latter two are negative.
  DrawBitmapText(std::string("\x01\x1F") + "\x80\xFF", 10, 10, 1.0f);
  EXPECT_EQ(ScreenShot().Lit(0, 0, kScreenWidth, kScreenHeight), 0);
  // The call before left the scale at 1, so a 3 can only come from this one.
  DrawBitmapText("", 10, 10, 3.0f);
  EXPECT_EQ(GetDrawState().scaleX, 3.0f) << "an empty text still sets the scale";
}

// Glyphs wholly off the screen are left out; whatever reaches the screen, turned, mirrored or
// scaled, shows exactly as when every glyph is drawn.
TEST_F(BitmapTextTest, LeavingOutGlyphsOffTheScreenChangesNoPixel) {
  struct Case {
    const char* what;
    int length, x, y;
    float scale, rotation;
  };
  // In the first case glyphs are 10 pixels apart, so glyph 500 is the first to start at x = 0. A
  // negative scale also makes the text advance leftwards.
  const Case cases[] = {
      {"long, from far left", 1000, -5000, 100, 1.25f, 0},
      {"running off the right", 100, 500, 100, 2.0f, 0},
      {"turned at the right edge", 20, 600, 200, 2.0f, 45},
      {"turned at the left edge", 10, -40, 200, 1.5f, -120},
      {"partly above the top", 10, 100, -12, 2.0f, 0},
      {"below the bottom, turned up into it", 10, 100, 490, 2.0f, 180},
      {"mirrored", 50, 300, 100, -2.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text(c.length, 'A');
    SetRotation(c.rotation);
    Flip();
    DrawBitmapText(text, c.x, c.y, c.scale);
    const ScreenShot drawn;
    Flip();
    // The reference drawing sets no scale itself: it relies on the one DrawBitmapText left behind,
    // so it must come second.
    for (int i = 0; i < c.length; ++i)
      DrawSubImageRect(imgFont, static_cast<float>(c.x) + static_cast<float>(i) * 8.0f * c.scale,
                       static_cast<float>(c.y), 8, 8, ('A' - 32) * 8, 0, 8, 8);
    const ScreenShot every;
    // Without this, two blank screens would pass as equal.
    EXPECT_GT(every.Lit(0, 0, kScreenWidth, kScreenHeight), 0);
    EXPECT_TRUE(drawn.pixels == every.pixels);
  }
  SetRotation(0);
}

TEST_F(BitmapTextTest, GlyphsTakeTheCallersColour) {
  SetColor(255, 80, 80);
  DrawBitmapText("X", 10, 190, 1.0f);
  EXPECT_EQ(ScreenShot().At(12, 192), (Rgba{255, 80, 80, 255}));
}

}  // namespace
