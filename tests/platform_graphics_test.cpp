/*
 * Writes small pictures to disk, loads and draws them on the headless platform, then reads the
 * frame back to compare pixels. GraphicsTest supplies images of one colour, and CollisionTest
 * builds on it with images placed by their centre. Drawing state such as blend, scale, rotation
 * and colour is global and survives both draws and flips, so a test sets what it needs before it
 * draws. Files that must be refused show up either as a ProgramExit exception from LoadImage or as
 * empty pixels from DecodeImageFile. Further tests cover the headless clock and frames in which
 * drawing is switched off.
 */
#include <climits>
#include <cmath>
#include <filesystem>

#include "platform/backend.h"
#include "platform/collision.h"
#include "platform/video/image_data.h"
#include "platform/video/image_decode.h"
#include "support/backends.h"
#include "test_support.h"

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

class GraphicsTest : public HeadlessTest {
 protected:
  // The image goes through a real PNG file, so the decoder and LoadImage take part wherever this
  // is used.
  TImage Solid(int width, int height, Rgba colour, int flags = 0) {
    const std::string path = File("solid" + std::to_string(counter_++) + ".png");
    WritePng(path, width, height, Filled(width, height, colour));
    return LoadImage(path, flags);
  }
  // Numbers the files solid0.png, solid1.png and so on, so a second image in a test does not
  // overwrite the file of the first.
  int counter_ = 0;
};

// Each setting is first moved off its default, so the values read after OpenGraphics can only come
// from the reset. Mask blending is the default, which is why tests that need alpha blending ask
// for it.
TEST_F(GraphicsTest, OpeningClearsToBlackAndResetsTheDrawingState) {
  SetColor(1, 2, 3);
  SetAlpha(0.25f);
  SetBlend(kLightBlend);
  SetScale(3, 4);
  SetRotation(45);
  OpenGraphics(false);
  const DrawState state = GetDrawState();
  EXPECT_EQ(std::make_tuple(state.red, state.green, state.blue), std::make_tuple(255, 255, 255));
  EXPECT_EQ(state.alpha, 1.0f);
  EXPECT_EQ(state.blend, kMaskBlend);
  EXPECT_EQ(std::make_pair(state.scaleX, state.scaleY), std::make_pair(1.0f, 1.0f));
  EXPECT_EQ(state.rotation, 0.0f);
  EXPECT_EQ(ScreenShot().Lit(0, 0, kScreenWidth, kScreenHeight), 0);
}

// Every texture an image draws from is made when it loads (or when the graphics open after it),
// so a renderer that refuses one stops the program at start-up, naming the file, and never in
// the middle of a session. Mask blending draws the texels at least half opaque as they are and
// the rest not at all; alpha blending mixes.
TEST_F(GraphicsTest, TexturesAreMadeAtLoadForMaskAndAlphaBlending) {
  struct Case {
    const char* what;
    std::uint8_t leftAlpha, rightAlpha;
    // With alpha of 0 and 255 only, both blends show the same pixels, so one texture serves both
    // and maskTexture stays null. Soft alpha needs a second texture.
    bool ownMaskTexture;
    std::uint8_t maskLeft, maskRight, alphaLeft, alphaRight;  // red shown on black
  };
  const Case cases[] = {
      {"alpha of 0 and 255 only", 255, 0, false, 255, 0, 255, 0},
      {"soft alpha", 200, 100, true, 255, 0, 200, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = File("two.png");
    WritePng(path, 2, 1, {{255, 0, 0, c.leftAlpha}, {255, 0, 0, c.rightAlpha}});
    const TImage image = LoadImage(path, 0);
    // Kept so that the draws below can be shown to leave both pointers unchanged.
    SDL_Texture* const texture = image->texture;
    SDL_Texture* const maskTexture = image->maskTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(maskTexture != nullptr, c.ownMaskTexture);

    Flip();
    SetBlend(kMaskBlend);
    DrawImage(image, 10, 10);
    SetBlend(kAlphaBlend);
    DrawImage(image, 10, 20);
    const ScreenShot shot;
    // For the soft case, alpha 200 is at least half, so the mask draw gives full red, 255, and
    // alpha 100 gives 0. The alpha draw on black gives 255 * 200 / 255 = 200, and 100 beside it.
    EXPECT_NEAR(shot.At(10, 10).r, c.maskLeft, 1);
    EXPECT_NEAR(shot.At(11, 10).r, c.maskRight, 1);
    EXPECT_NEAR(shot.At(10, 20).r, c.alphaLeft, 1);
    EXPECT_NEAR(shot.At(11, 20).r, c.alphaRight, 1);
    EXPECT_EQ(image->texture, texture) << "nothing made at a draw";
    EXPECT_EQ(image->maskTexture, maskTexture);

    // Loaded with no graphics open: made when they open.
    platform_internal::CloseGraphics();
    const TImage early = LoadImage(path, 0);
    EXPECT_EQ(early->texture, nullptr);
    OpenGraphics(false);
    EXPECT_NE(early->texture, nullptr);
    EXPECT_EQ(early->maskTexture != nullptr, c.ownMaskTexture);
    // The image loaded before the close must have a texture after the reopening too.
    EXPECT_NE(image->texture, nullptr);
  }
}

// Where a 4x2 image lands for a given handle, scale and rotation: the lit rectangle.
struct PlacementCase {
  // Becomes part of the test's name, where googletest accepts only letters, digits and
  // underscores, so it has no spaces.
  const char* name;
  bool midHandle;
  float scale;
  float rotation;
  int left, top, right, bottom;  // lit pixels are left <= x < right, top <= y < bottom
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlacementCase. Without it a failure prints the raw bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* out) {
  *out << c.name;
}

class ImagePlacementTest : public GraphicsTest,
                           public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ImagePlacementTest, LandsWhereTheHandleScaleAndRotationPutIt) {
  const PlacementCase& c = GetParam();
  AutoMidHandle(c.midHandle);
  TImage image = Solid(4, 2, kWhite);
  SetBlend(kAlphaBlend);
  SetScale(c.scale, c.scale);
  SetRotation(c.rotation);
  DrawImage(image, 100, 100);
  ScreenShot shot;
  // The two counts work together: the first shows that the rectangle is filled, the second that
  // nothing is lit outside it. For CentreTurned that is 2 * 4 = 8 pixels.
  const int area = (c.right - c.left) * (c.bottom - c.top);
  EXPECT_EQ(shot.Lit(c.left, c.top, c.right, c.bottom), area);
  EXPECT_EQ(shot.Lit(0, 0, kScreenWidth, kScreenHeight), area);
}

// The handle is the point of the image that lands on (100, 100). The centre of a 4x2 image is (2,
// 1), so it starts at (98, 99); at scale 2 it starts at (96, 98). Turned by 90 degrees about its
// top left corner, the width of 4 runs down from y 100 and the height of 2 runs left to x 98.
INSTANTIATE_TEST_SUITE_P(
    Handles, ImagePlacementTest,
    ::testing::Values(PlacementCase{"TopLeft", false, 1, 0, 100, 100, 104, 102},
                      PlacementCase{"Centre", true, 1, 0, 98, 99, 102, 101},
                      PlacementCase{"TopLeftScaled", false, 2, 0, 100, 100, 108, 104},
                      PlacementCase{"CentreScaled", true, 2, 0, 96, 98, 104, 102},
                      // Clockwise on screen: the image's x axis turns to point down.
                      PlacementCase{"TopLeftTurned", false, 1, 90, 98, 100, 100, 104},
                      PlacementCase{"CentreTurned", true, 1, 90, 99, 98, 101, 102}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GraphicsTest, ColourTintsAndAlphaMixes) {
  TImage image = Solid(2, 2, kWhite);
  SetBlend(kAlphaBlend);
  SetColor(255, 0, 0);
  DrawImage(image, 10, 10);
  // The tint stays in force until it is changed, so white has to be set again before the half
  // transparent draw.
  SetColor(255, 255, 255);
  SetAlpha(0.5f);
  DrawImage(image, 20, 10);
  ScreenShot shot;
  EXPECT_EQ(shot.At(10, 10), kRed);
  const Rgba half = shot.At(20, 10);
  // White at half alpha over black is 127.5, and the tolerance admits rounding either way. Equal
  // red and blue show that the red tint is gone.
  EXPECT_NEAR(half.r, 128, 2);
  EXPECT_EQ(half.r, half.b);
}

TEST_F(GraphicsTest, DrawingStatePersistsAcrossFrames) {
  SetColor(0, 255, 0);
  SetScale(2, 2);
  SetBlend(kAlphaBlend);
  Flip();
  const DrawState state = GetDrawState();
  EXPECT_EQ(state.green, 255);
  EXPECT_EQ(state.red, 0);
  EXPECT_EQ(state.scaleX, 2.0f);
  EXPECT_EQ(state.blend, kAlphaBlend);
}

TEST_F(GraphicsTest, MaskedBlackIsTransparentOnlyInImagesWithoutAlpha) {
  // A 2x1 picture: red, then black.
  const std::vector<Rgba> pixels = {kRed, kBlack};
  // The last argument decides whether the file gets an alpha channel; the pixels are the same in
  // both files.
  WritePng(File("rgb.png"), 2, 1, pixels, false);
  WritePng(File("rgba.png"), 2, 1, pixels, true);
  TImage background = Solid(10, 10, kWhite);
  SetBlend(kAlphaBlend);
  // One white square lies under each of the three draws below. On the black of a cleared frame,
  // transparent black and drawn black would look alike.
  for (int x : {0, 20, 40}) DrawImage(background, static_cast<float>(x), 0);
  DrawImage(LoadImage(File("rgb.png"), kMaskedImage), 2, 2);
  DrawImage(LoadImage(File("rgb.png"), 0), 22, 2);
  DrawImage(LoadImage(File("rgba.png"), kMaskedImage), 42, 2);
  ScreenShot shot;
  EXPECT_EQ(shot.At(2, 2), kRed);
  EXPECT_EQ(shot.At(3, 2), kWhite) << "masked black shows what lies below";
  EXPECT_EQ(shot.At(23, 2), kBlack) << "unmasked black is drawn";
  EXPECT_EQ(shot.At(43, 2), kBlack) << "an image with alpha keeps its own";
}

TEST_F(GraphicsTest, SubRectanglesDrawOnlyFromInsideTheImage) {
  // An 8x8 sheet of two 4x8 cells: white, then red.
  std::vector<Rgba> sheet;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) sheet.push_back(x < 4 ? kWhite : kRed);
  WritePng(File("sheet.png"), 8, 8, sheet);
  TImage image = LoadImage(File("sheet.png"), kMaskedImage);
  SetBlend(kAlphaBlend);
  SetScale(2, 2);
  // The cell starts at x 4 of the sheet and is 4x8, so at scale 2 it covers x 50 to 57 and y 50 to
  // 65.
  DrawSubImageRect(image, 50, 50, 4, 8, 4, 0, 4, 8);    // the red cell, doubled
  DrawSubImageRect(image, 100, 50, 4, 8, 8, 0, 4, 8);   // past the right edge: nothing
  DrawSubImageRect(image, 150, 50, 4, 8, -4, 0, 4, 8);  // before the left edge: nothing
  ScreenShot shot;
  EXPECT_EQ(shot.At(50, 50), kRed);
  EXPECT_EQ(shot.At(57, 65), kRed);
  // 8 * 16 = 128 pixels is the red cell alone, so the two draws from outside the sheet added
  // nothing anywhere in the frame.
  EXPECT_EQ(shot.Lit(0, 0, kScreenWidth, kScreenHeight), 8 * 16);
}

TEST_F(GraphicsTest, LinesIncludeTheirLastPixel) {
  SetBlend(kAlphaBlend);
  SetColor(255, 255, 255);
  DrawLine(40, 440, 430, 440);
  ScreenShot shot;
  EXPECT_FALSE(shot.Black(40, 440));
  EXPECT_FALSE(shot.Black(430, 440));
  EXPECT_TRUE(shot.Black(431, 440));
  // From 40 to 430 with both ends counted is 430 - 40 + 1 = 391 pixels; a line that left out its
  // end would light 390.
  EXPECT_EQ(shot.Lit(0, 0, kScreenWidth, kScreenHeight), 391);
}

TEST_F(GraphicsTest, BrokenImageFilesStopTheProgramNamingTheFile) {
  // Binary mode matters here, since the PNG signature contains line ends that a text mode could
  // translate.
  std::FILE* file = std::fopen(File("broken.png").c_str(), "wb");
  // The signature is right but no valid chunk follows, so the decoder has to fail on the contents.
  std::fputs("\x89PNG\r\n\x1a\nnot really", file);
  std::fclose(file);
  file = std::fopen(File("broken.jpg").c_str(), "wb");
  std::fputs("\xFF\xD8\xFF\xE0 truncated", file);
  std::fclose(file);
  for (const std::string name : {"broken.png", "broken.jpg", "missing.png"}) {
    // The headless platform reports the end of the program as an exception, so one test can go
    // through several fatal loads.
    try {
      LoadImage(File(name), kDefaultImageFlags);
      ADD_FAILURE() << name << " loaded";
    } catch (const headless::ProgramExit& exit) {
      EXPECT_EQ(exit.status, 1);
      EXPECT_NE(exit.message.find(name), std::string::npos) << exit.message;
    }
  }
}

// A header of a few bytes can claim any size: images over 2^24 pixels, and JPEG data that ends
// before the image does, are refused at once instead of filled in for seconds.
TEST_F(GraphicsTest, ImagesClaimingMoreThanTheyHoldAreRefused) {
  const std::string jpeg = ReadFileBytes(std::filesystem::path(ZIRKULON_SOURCE_DIR) /
                                         "fuzz/seeds/image/rgb_8x8_baseline.jpg");
  // FF C0 marks the baseline frame header. After the marker come two bytes of length and one of
  // precision, so the height is at offset 5 and the width at 7, each with its high byte first.
  const std::size_t frame = jpeg.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  auto claiming = [&](int width, int height) {
    std::string bytes = jpeg;
    // A height of 4096 is 0x1000, stored as 0x10 and 0x00; the cast of the unshifted value keeps
    // its low byte.
    bytes[frame + 5] = static_cast<char>(height >> 8);
    bytes[frame + 6] = static_cast<char>(height);
    bytes[frame + 7] = static_cast<char>(width >> 8);
    bytes[frame + 8] = static_cast<char>(width);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool loads;
  };
  // 4097 * 4096 is 16781312, only 4096 pixels over the limit of 16777216. 64x64 is far below the
  // limit, so it must fail because the data runs out.
  const Case cases[] = {
      {"as made", jpeg, true},
      {"64x64 from 8x8 data", claiming(64, 64), false},
      {"4097x4096 pixels", claiming(4097, 4096), false},
      {"16384x16384 pixels", claiming(16384, 16384), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = File("claims.jpg");
    WriteFileBytes(path, c.bytes);
    std::string error;
    const auto pixels = platform_internal::DecodeImageFile(path, error);
    EXPECT_EQ(!pixels.rgba.empty(), c.loads) << error;
    if (c.loads) {
      EXPECT_EQ(pixels.width, 8);
    }
  }
}

// A file that lacks only its end marker holds the whole picture, and loads as image viewers
// show it; data that stops before the picture is complete still stops the program.
TEST_F(GraphicsTest, AJpegWithoutItsEndMarkerLoadsButOneCutShortDoesNot) {
  const std::filesystem::path seeds =
      std::filesystem::path(ZIRKULON_SOURCE_DIR) / "fuzz/seeds/image";
  auto seed = [&](const char* name) { return ReadFileBytes(seeds / name); };
  const std::string baseline = seed("rgb_8x8_baseline.jpg");
  const std::string gray = seed("gray_16x16.jpg");
  const std::string progressive = seed("rgb_17x9_progressive.jpg");
  // FF D9 is the JPEG end marker. The check makes sure that the two bytes cut off are the marker
  // and not picture data.
  auto withoutEnd = [](const std::string& bytes) {
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    return bytes.substr(0, bytes.size() - 2);
  };
  auto cutAt = [](const std::string& bytes, std::size_t size) { return bytes.substr(0, size); };
  struct Case {
    const char* what;
    std::string bytes;
    // Empty means that the load must stop the program.
    std::string whole;  // what it shows when it loads
  };
  // FF DA starts a scan, and a progressive file spreads the picture over several. Cutting at the
  // last one leaves the earlier scans intact but the picture unfinished; the case after it cuts
  // half way between that marker and the end of the file.
  const Case cases[] = {
      {"baseline colour, no end marker", withoutEnd(baseline), baseline},
      {"baseline grey, no end marker", withoutEnd(gray), gray},
      {"progressive, no end marker", withoutEnd(progressive), progressive},
      {"baseline colour cut in its data", cutAt(baseline, 625), ""},
      {"baseline grey cut in its data", cutAt(gray, 360), ""},
      {"progressive without its last scan", cutAt(progressive, progressive.rfind("\xFF\xDA")), ""},
      {"progressive cut in its last scan's data",
       cutAt(progressive, (progressive.rfind("\xFF\xDA") + progressive.size()) / 2), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = File("picture.jpg");
    WriteFileBytes(path, c.bytes);
    if (c.whole.empty()) {
      try {
        LoadImage(path, kDefaultImageFlags);
        ADD_FAILURE() << "loaded";
      } catch (const headless::ProgramExit& exit) {
        EXPECT_EQ(exit.status, 1);
        // Named as the game opened it, with "/" between names.
        EXPECT_NE(exit.message.find(std::filesystem::path(path).generic_string()),
                  std::string::npos)
            << exit.message;
      }
      continue;
    }
    std::string error;
    const auto shown = platform_internal::DecodeImageFile(path, error);
    // Reuses the path, which is fine because the cut file's pixels are already in memory.
    WriteFileBytes(path, c.whole);
    const auto whole = platform_internal::DecodeImageFile(path, error);
    ASSERT_FALSE(whole.rgba.empty()) << error;
    EXPECT_EQ(shown.width, whole.width);
    EXPECT_EQ(shown.height, whole.height);
    // Compared inside EXPECT_TRUE, so a failure prints the message and not two whole pixel arrays.
    EXPECT_TRUE(shown.rgba == whole.rgba) << "the same pixels as the whole file";
  }
}

// Where a backslash is an ordinary character in file names, this loads only if the path is
// translated first.
TEST_F(GraphicsTest, BackslashesInImagePathsWork) {
  std::filesystem::create_directories(dir_ / "gfx");
  WritePng(File("gfx/one.png"), 1, 1, {kRed});
  EXPECT_EQ(ImageWidth(LoadImage((dir_ / "gfx\\one.png").string(), 0)), 1);
}

TEST_F(GraphicsTest, HeadlessClockRunsSixtyFlipsASecond) {
  const int start = MilliSecs();
  for (int i = 0; i < 60; ++i) Flip();
  // A frame lasts 1000 / 60 = 16.67 ms, so the clock has to carry the fraction: steps of 16 ms
  // would give 960, steps of 17 would give 1020.
  EXPECT_EQ(MilliSecs() - start, 1000);
  Delay(250);
  EXPECT_EQ(MilliSecs() - start, 1250);
  EXPECT_EQ(headless::FlipCount(), 60);
}
TEST_F(GraphicsTest, DrawingNothingLeavesTheFrameAsItWasAndCollisionsStillWork) {
  TImage square = Solid(10, 10, kWhite);
  DrawImage(square, 10, 10);
  headless::DrawNothing(true);
  DrawImage(square, 100, 100);
  DrawLine(0, 200, 639, 200);
  // The last argument names the layer to write to, the one before it the layer to test against; 0
  // means none.
  CollideImage(square, 300, 300, 0, 0, 1);
  EXPECT_FALSE(CollideImage(square, 305, 305, 0, 1, 0).empty());
  Flip();
  const ScreenShot shot;
  EXPECT_EQ(shot.At(15, 15), kWhite) << "not cleared by the flip";
  // The area starts at y 30, below the square drawn earlier at y 10 to 19, so it would show the
  // skipped square and line.
  EXPECT_EQ(shot.Lit(0, 30, kScreenWidth, kScreenHeight), 0);
  headless::DrawNothing(false);
  DrawImage(square, 100, 100);
  EXPECT_EQ(ScreenShot().At(105, 105), kWhite);
}

TEST_F(GraphicsTest, HeadlessClockWrapsLikeTheRealOne) {
  headless::AdvanceClock(INT_MAX - 10);
  const int start = MilliSecs();
  Flip();
  Delay(5);
  EXPECT_LT(MilliSecs(), 0) << "past INT_MAX the reading turns negative";
  // The first flip counts 16 ms and the delay 5. Subtracting the readings directly would overflow
  // a signed int, hence the helper.
  EXPECT_EQ(MilliSecsBetween(start, MilliSecs()), 21);
}

// Collision layers.

class CollisionTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    // A 10x10 image at (100, 100) therefore covers 95 to 104 both ways.
    AutoMidHandle(true);
  }
};

TEST_F(CollisionTest, OverlapNeedsSharedSolidPixels) {
  TImage square = Solid(10, 10, kWhite);
  CollideImage(square, 100, 100, 0, 0, 1);
  // The square at 105 covers 100 to 109 and shares 100 to 104 with the written one. At 110 it
  // starts at 105, the first pixel beyond it.
  EXPECT_EQ(CollideImage(square, 105, 105, 0, 1, 0).size(), 1u);
  EXPECT_TRUE(CollideImage(square, 110, 100, 0, 1, 0).empty()) << "touching is not overlapping";
  EXPECT_TRUE(CollideImage(square, 100, 100, 0, 2, 0).empty()) << "another layer";
  ResetCollisions(1);
  EXPECT_TRUE(CollideImage(square, 100, 100, 0, 1, 0).empty());
}

TEST_F(CollisionTest, ScaleAndRotationShapeTheWrittenFrame) {
  TImage bar = Solid(40, 2, kWhite);
  TImage dot = Solid(2, 2, kWhite);
  SetRotation(90);
  CollideImage(bar, 200, 200, 0, 0, 1);  // now upright: x 199..200, y 180..219
  SetRotation(0);
  EXPECT_FALSE(CollideImage(dot, 200, 215, 0, 1, 0).empty());
  // An unturned bar would reach x 219 and be hit here, so this miss shows that the rotation
  // counted.
  EXPECT_TRUE(CollideImage(dot, 215, 200, 0, 1, 0).empty());

  ResetCollisions(0);
  SetScale(3, 3);
  CollideImage(dot, 300, 300, 0, 0, 1);  // 6x6 about (300, 300)
  SetScale(1, 1);
  // The enlarged dot covers 297 to 302. The plain dot at 303 covers 302 and 303 and so shares one
  // column; at 305 it starts at 304 and misses.
  EXPECT_FALSE(CollideImage(dot, 303, 300, 0, 1, 0).empty());
  EXPECT_TRUE(CollideImage(dot, 305, 300, 0, 1, 0).empty());
}

TEST_F(CollisionTest, MaskedPixelsAndThinAlphaNeverCount) {
  // A 9x9 frame with a black 3x3 hole in its middle, without alpha of its own.
  std::vector<Rgba> frame = Filled(9, 9, kWhite);
  for (int y = 3; y < 6; ++y)
    for (int x = 3; x < 6; ++x) frame[y * 9 + x] = kBlack;
  WritePng(File("frame.png"), 9, 9, frame, false);
  TImage ring = LoadImage(File("frame.png"), kMaskedImage);
  TImage dot = Solid(1, 1, kWhite);
  CollideImage(ring, 50, 50, 0, 0, 1);
  // The hole reaches one pixel from the centre and the solid rim lies two to four away, so the dot
  // three pixels up and left hits.
  EXPECT_TRUE(CollideImage(dot, 50, 50, 0, 1, 0).empty());
  EXPECT_FALSE(CollideImage(dot, 47, 47, 0, 1, 0).empty());

  // 127 and 128 lie on either side of the threshold: a pixel counts for collisions from alpha 128
  // up.
  TImage faint = Solid(4, 4, {255, 255, 255, 127});
  TImage solidEnough = Solid(4, 4, {255, 255, 255, 128});
  CollideImage(faint, 100, 100, 0, 0, 2);
  CollideImage(solidEnough, 200, 100, 0, 0, 2);
  EXPECT_TRUE(CollideImage(dot, 100, 100, 0, 2, 0).empty());
  EXPECT_FALSE(CollideImage(dot, 200, 100, 0, 2, 0).empty());
}

}  // namespace
