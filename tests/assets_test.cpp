// The generated art, sound, music, icon and instructions as the game meets them: each file beside
// the program, loaded through the platform with the flags the game uses, and the generator's
// output the same from run to run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/audio/mixer.h"
#include "platform/graphics.h"
#include "platform/video/image_data.h"
#include "platform/video/image_decode.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// Every file the build generates beside the program.
const std::vector<std::string> kAssetFiles = {"gfx/loading.png",
                                              "gfx/titlescreen.jpg",
                                              "gfx/bg.jpg",
                                              "gfx/bg2.jpg",
                                              "gfx/bullet_speed_meter.png",
                                              "gfx/aim.png",
                                              "gfx/plimsotte_8x8.png",
                                              "gfx/ball.png",
                                              "gfx/symbols.png",
                                              "gfx/bullet.png",
                                              "gfx/explosion2.png",
                                              "gfx/object.png",
                                              "gfx/object2.png",
                                              "gfx/object3.png",
                                              "fx/explosion.ogg",
                                              "fx/explosion2.ogg",
                                              "fx/explosion_single_large_08.ogg",
                                              "fx/hit.ogg",
                                              "music/music.ogg",
                                              "music/tacky_background_music.ogg",
                                              "data/instructions.txt",
                                              "icon2.ico"};

// The desktop's icon for the menu entry, beside them as laid out in the hicolor icon theme.
const int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};

std::string DesktopIconPath(int size) {
  const std::string name = std::to_string(size) + "x" + std::to_string(size);
  return "icons/hicolor/" + name + "/apps/zirkulon.png";
}

// Every icon as a PNG file with its size: the desktop's, and the browser site's for its web app
// manifest.
std::vector<std::pair<std::string, int>> IconFiles() {
  std::vector<std::pair<std::string, int>> files;
  for (int size : kDesktopIconSizes) files.emplace_back(DesktopIconPath(size), size);
  for (int size : {192, 512}) files.emplace_back("web/icon-" + std::to_string(size) + ".png", size);
  return files;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Pixel {
  int r, g, b, a;
  float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  int Chroma() const { return std::max({r, g, b}) - std::min({r, g, b}); }
};

Pixel PixelAt(const TImage& image, int x, int y) {
  const std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool Opaque(const TImage& image, int x, int y) {
  return image->AlphaAt(x, y) >= 128;
}

int OpaqueCount(const TImage& image) {
  int count = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) count += Opaque(image, x, y) ? 1 : 0;
  return count;
}

// Mean and spread of a picture's region, for judging how it takes text and tints.
struct RegionStats {
  double meanLuma = 0, lumaSpread = 0, maxLuma = 0, meanChroma = 0;
  double meanR = 0, meanG = 0, meanB = 0;
  double brightShare = 0;  // share of pixels brighter than 200
};

RegionStats Measure(const TImage& image, int x0, int y0, int x1, int y1) {
  RegionStats s;
  double sumSquares = 0;
  int bright = 0;
  const int count = (x1 - x0) * (y1 - y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Pixel p = PixelAt(image, x, y);
      s.meanLuma += p.Luma();
      sumSquares += p.Luma() * p.Luma();
      s.maxLuma = std::max<double>(s.maxLuma, p.Luma());
      s.meanChroma += p.Chroma();
      s.meanR += p.r;
      s.meanG += p.g;
      s.meanB += p.b;
      bright += p.Luma() > 200 ? 1 : 0;
    }
  s.meanLuma /= count;
  s.lumaSpread = std::sqrt(std::max(0.0, sumSquares / count - s.meanLuma * s.meanLuma));
  s.meanChroma /= count;
  s.meanR /= count;
  s.meanG /= count;
  s.meanB /= count;
  s.brightShare = static_cast<double>(bright) / count;
  return s;
}

class AssetsTest : public HeadlessTest {};

// ---- Images -----------------------------------------------------------------------------------

struct ImageCase {
  const char* name;
  const char* path;
  int flags;  // as the game loads it
  int minWidth, maxWidth, minHeight, maxHeight;
};

std::ostream& operator<<(std::ostream& out, const ImageCase& c) {
  return out << c.name;
}

class ImageLoadTest : public AssetsTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(ImageLoadTest, LoadsWithTheGamesFlagsAtItsSize) {
  const ImageCase& c = GetParam();
  const TImage image = LoadImage(c.path, c.flags);
  ASSERT_TRUE(image);
  EXPECT_GE(ImageWidth(image), c.minWidth);
  EXPECT_LE(ImageWidth(image), c.maxWidth);
  EXPECT_GE(ImageHeight(image), c.minHeight);
  EXPECT_LE(ImageHeight(image), c.maxHeight);
  EXPECT_GT(OpaqueCount(image), 0) << "nothing left to see after masking";
}

INSTANTIATE_TEST_SUITE_P(
    Gfx, ImageLoadTest,
    ::testing::Values(ImageCase{"Loading", "gfx/loading.png", -1, 90, 110, 18, 26},
                      ImageCase{"Title", "gfx/titlescreen.jpg", -1, 640, 640, 480, 480},
                      ImageCase{"PlayBackground", "gfx/bg2.jpg", -1, 640, 640, 480, 480},
                      ImageCase{"PanelBackground", "gfx/bg.jpg", -1, 640, 640, 480, 480},
                      // The gauge's scale runs from image row 0 to row 100.
                      ImageCase{"SpeedMeter", "gfx/bullet_speed_meter.png", -1, 16, 18, 101, 101},
                      ImageCase{"Aim", "gfx/aim.png", 1, 27, 27, 27, 27},
                      ImageCase{"Ball", "gfx/ball.png", 1, 24, 24, 24, 24},
                      // Five 16x16 cells, one for each ball colour.
                      ImageCase{"Symbols", "gfx/symbols.png", 1, 80, 80, 16, 16},
                      ImageCase{"Bullet", "gfx/bullet.png", 1, 8, 10, 8, 10},
                      ImageCase{"Explosion", "gfx/explosion2.png", 9, 48, 64, 48, 64},
                      ImageCase{"Star", "gfx/object.png", -1, 40, 60, 40, 60},
                      ImageCase{"Crystal", "gfx/object2.png", -1, 40, 60, 40, 60},
                      ImageCase{"Mine", "gfx/object3.png", -1, 40, 60, 40, 60}),
    [](const auto& info) { return std::string(info.param.name); });

// Pictures drawn as solid backgrounds must not lose a single pixel to the mask (JPEG can round a
// dark pixel to pure black).
TEST_F(AssetsTest, BackgroundsHaveNoMaskColour) {
  for (const char* path :
       {"gfx/titlescreen.jpg", "gfx/bg2.jpg", "gfx/bg.jpg", "gfx/bullet_speed_meter.png"}) {
    const TImage image = LoadImage(path, kDefaultImageFlags);
    EXPECT_EQ(OpaqueCount(image), ImageWidth(image) * ImageHeight(image)) << path;
  }
}

// Sprites: see-through around the shape, solid in the middle, and big enough to hit (the game's
// collisions count the opaque pixels).
struct SpriteCase {
  const char* name;
  const char* path;
  int flags;
  float solidRadius;       // every pixel this close to the centre is opaque
  double minCoveredShare;  // of the whole image
};

std::ostream& operator<<(std::ostream& out, const SpriteCase& c) {
  return out << c.name;
}

class SpriteTest : public AssetsTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpriteTest, IsSolidInTheMiddleAndClearAtTheCorners) {
  const SpriteCase& c = GetParam();
  const TImage image = LoadImage(c.path, c.flags);
  const int w = ImageWidth(image), h = ImageHeight(image);
  for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
    EXPECT_FALSE(Opaque(image, x, y)) << "corner " << x << "," << y;
  const float cx = w / 2.0f, cy = h / 2.0f;
  int holes = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (std::hypot(x + 0.5f - cx, y + 0.5f - cy) <= c.solidRadius && !Opaque(image, x, y))
        ++holes;
  EXPECT_EQ(holes, 0) << "see-through pixels inside the shape";
  EXPECT_GE(static_cast<double>(OpaqueCount(image)) / (w * h), c.minCoveredShare);
}

INSTANTIATE_TEST_SUITE_P(Gfx, SpriteTest,
                         ::testing::Values(SpriteCase{"Ball", "gfx/ball.png", 1, 11.0f, 0.7},
                                           SpriteCase{"Bullet", "gfx/bullet.png", 1, 3.5f, 0.5},
                                           SpriteCase{"Star", "gfx/object.png", -1, 12.0f, 0.3},
                                           SpriteCase{"Crystal", "gfx/object2.png", -1, 24.0f, 0.6},
                                           SpriteCase{"Mine", "gfx/object3.png", -1, 15.0f, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetsTest, TheThreeLevelObjectsDiffer) {
  const TImage a = LoadImage("gfx/object.png", -1), b = LoadImage("gfx/object2.png", -1),
               c = LoadImage("gfx/object3.png", -1);
  EXPECT_NE(a->rgba, b->rgba);
  EXPECT_NE(b->rgba, c->rgba);
  EXPECT_NE(a->rgba, c->rgba);
}

// The ball is tinted by its colour, so it must be light and neutral to take any tint.
TEST_F(AssetsTest, BallIsALightNeutralSphere) {
  const TImage ball = LoadImage("gfx/ball.png", 1);
  double luma = 0, chroma = 0;
  int count = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if (Opaque(ball, x, y)) {
        luma += PixelAt(ball, x, y).Luma();
        chroma += PixelAt(ball, x, y).Chroma();
        ++count;
      }
  EXPECT_GT(luma / count, 120);
  EXPECT_LT(chroma / count, 20);
  // A highlight towards the upper left, shade towards the lower right.
  EXPECT_GT(PixelAt(ball, 8, 8).Luma(), PixelAt(ball, 16, 16).Luma() + 40);
}

// Each ball colour has a symbol of its own shape, centred in its cell, standing out from the
// ball it is drawn on: a player who cannot tell the colours apart tells the balls apart by it.
TEST_F(AssetsTest, BallSymbolsDifferInShapeAndStandOutOnTheirBalls) {
  const TImage symbols = LoadImage("gfx/symbols.png", 1);
  const TImage ball = LoadImage("gfx/ball.png", 1);
  ASSERT_EQ(ImageWidth(symbols), 80);
  const int tints[5][3] = {
      {80, 100, 255}, {255, 255, 100}, {100, 255, 100}, {255, 80, 255}, {255, 100, 80}};
  std::vector<std::vector<bool>> shapes(5, std::vector<bool>(16 * 16));
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("colour " + std::to_string(k + 1));
    double sumX = 0, sumY = 0, contrast = 0;
    int solid = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        shapes[k][y * 16 + x] = Opaque(symbols, 16 * k + x, y);
        if (!shapes[k][y * 16 + x]) continue;
        ++solid;
        sumX += x + 0.5;
        sumY += y + 0.5;
        // The ball under it as the game tints it; the cell's middle lies on the ball's.
        const Pixel under = PixelAt(ball, x + 4, y + 4);
        const Pixel tinted{under.r * tints[k][0] / 255, under.g * tints[k][1] / 255,
                           under.b * tints[k][2] / 255, 255};
        contrast += std::abs(PixelAt(symbols, 16 * k + x, y).Luma() - tinted.Luma());
      }
    ASSERT_GT(solid, 20) << "too small to make out";
    EXPECT_NEAR(sumX / solid, 8.0, 0.6) << "off the ball's middle";
    EXPECT_NEAR(sumY / solid, 8.0, 1.0) << "off the ball's middle";
    EXPECT_GT(contrast / solid, 80) << "does not stand out from its ball";
    for (int other = 0; other < k; ++other) {
      int differ = 0;
      for (int i = 0; i < 16 * 16; ++i) differ += shapes[k][i] != shapes[other][i] ? 1 : 0;
      EXPECT_GE(differ, 20) << "too much like the symbol of colour " << other + 1;
    }
  }
}

// The cross is drawn with pixel (13, 13) on the aim point, so it must be symmetric about it.
TEST_F(AssetsTest, AimCrossIsSymmetricAboutItsCentrePixel) {
  const TImage aim = LoadImage("gfx/aim.png", 1);
  EXPECT_TRUE(Opaque(aim, 13, 13));
  int mismatches = 0;
  for (int y = 0; y < 27; ++y)
    for (int x = 0; x < 27; ++x) {
      const bool here = Opaque(aim, x, y);
      if (here != Opaque(aim, 26 - x, y) || here != Opaque(aim, x, 26 - y) ||
          here != Opaque(aim, y, x))
        ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(AssetsTest, ExplosionFadesOutThroughItsOwnAlpha) {
  const TImage blast = LoadImage("gfx/explosion2.png", 9);
  const int size = ImageWidth(blast);
  ASSERT_EQ(ImageHeight(blast), size);
  EXPECT_EQ(blast->AlphaAt(size / 2, size / 2), 255);
  // Mean alpha in rings from the centre out: falling all the way, to nothing at the rim.
  const int rings = 8;
  std::vector<double> sum(rings + 1, 0.0);
  std::vector<int> count(rings + 1, 0);
  std::set<int> levels;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double r = std::hypot(x + 0.5 - size / 2.0, y + 0.5 - size / 2.0) / (size / 2.0);
      const int ring = std::min(rings, static_cast<int>(r * rings));
      sum[ring] += blast->AlphaAt(x, y);
      ++count[ring];
      levels.insert(blast->AlphaAt(x, y));
    }
  for (int ring = 1; ring < rings; ++ring)
    EXPECT_LT(sum[ring] / count[ring], sum[ring - 1] / count[ring - 1]) << "ring " << ring;
  EXPECT_EQ(sum[rings], 0) << "alpha left outside the inscribed circle";
  EXPECT_GT(levels.size(), 64u) << "the fade should be smooth, not a few steps";
  // Warm: the core is white-yellow, the fringe more red than blue.
  const Pixel core = PixelAt(blast, size / 2, size / 2);
  EXPECT_GT(core.r, 230);
  EXPECT_GT(core.g, 200);
}

TEST_F(AssetsTest, FontSheetHasAWhiteGlyphForEveryPrintableCode) {
  const TImage font = LoadImage("gfx/plimsotte_8x8.png", 1);
  const int width = ImageWidth(font);
  ASSERT_GE(width, 760);
  ASSERT_EQ(width % 8, 0);
  ASSERT_EQ(ImageHeight(font), 8);

  auto glyph = [&](int code) {
    std::vector<bool> bits;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) bits.push_back(Opaque(font, (code - 32) * 8 + x, y));
    return bits;
  };
  const std::vector<bool> space = glyph(' ');
  EXPECT_EQ(std::count(space.begin(), space.end(), true), 0);
  for (int code = 33; code <= 126; ++code) {
    const std::vector<bool> bits = glyph(code);
    EXPECT_GT(std::count(bits.begin(), bits.end(), true), 2) << "code " << code;
    // The right column and the bottom row stay empty, so text set without spacing reads.
    for (int i = 0; i < 8; ++i) {
      EXPECT_FALSE(bits[i * 8 + 7]) << "code " << code << " touches its right edge";
      EXPECT_FALSE(bits[7 * 8 + i]) << "code " << code << " touches its bottom edge";
    }
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (bits[y * 8 + x]) {
          const Pixel p = PixelAt(font, (code - 32) * 8 + x, y);
          EXPECT_TRUE(p.r == 255 && p.g == 255 && p.b == 255) << "code " << code << " not white";
        }
  }
  // Capitals and digits are all told apart.
  std::set<std::vector<bool>> distinct;
  const std::string shown = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (char c : shown) distinct.insert(glyph(c));
  EXPECT_EQ(distinct.size(), shown.size());
}

// The hall of fame and the instructions are blue and purple text on the title's middle band, so
// the band must stay dark and grey; the name above it is bright.
TEST_F(AssetsTest, TitleHasABrightNameOverACalmDarkBand) {
  const TImage title = LoadImage("gfx/titlescreen.jpg", -1);
  const RegionStats band = Measure(title, 0, 140, 640, 430);
  EXPECT_LT(band.meanLuma, 25);
  EXPECT_LT(band.maxLuma, 90);
  EXPECT_LT(band.meanChroma, 14);
  const RegionStats name = Measure(title, 40, 20, 600, 130);
  EXPECT_GT(name.brightShare, 0.1);
}

// Backgrounds the game multiplies by a level colour: neutral grey, light enough for the tint to
// show. The play field's heads-up column (right of x 450) stays quiet for the text on it.
TEST_F(AssetsTest, TintedBackgroundsAreNeutralMidGrey) {
  for (const char* path : {"gfx/bg2.jpg", "gfx/bg.jpg"}) {
    const TImage image = LoadImage(path, -1);
    const RegionStats all = Measure(image, 0, 0, 640, 480);
    EXPECT_GT(all.meanLuma, 70) << path;
    EXPECT_LT(all.meanLuma, 180) << path;
    EXPECT_LT(std::abs(all.meanR - all.meanG), 6) << path;
    EXPECT_LT(std::abs(all.meanG - all.meanB), 6) << path;
    EXPECT_LT(all.meanChroma, 10) << path;
  }
  const TImage play = LoadImage("gfx/bg2.jpg", -1);
  const RegionStats column = Measure(play, 470, 40, 625, 200);
  EXPECT_LT(column.lumaSpread, 8);
}

// ---- Sound ------------------------------------------------------------------------------------

float SamplePeak(const SoundData& sound) {
  int peak = 0;
  for (std::int16_t s : sound.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32768.0f;
}

double Seconds(const SoundData& sound) {
  return static_cast<double>(sound.FrameCount()) / sound.rate;
}

struct EffectCase {
  const char* name;
  const char* path;
  double minSeconds, maxSeconds;
};

std::ostream& operator<<(std::ostream& out, const EffectCase& c) {
  return out << c.name;
}

class EffectTest : public AssetsTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTest, DecodesShortLoudAndClean) {
  const EffectCase& c = GetParam();
  const TSound sound = LoadSound(c.path, 0);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->rate, 44100);
  EXPECT_GE(Seconds(*sound), c.minSeconds);
  EXPECT_LE(Seconds(*sound), c.maxSeconds);
  // About -1 dBFS: loud, but never clipped.
  const float peak = SamplePeak(*sound);
  EXPECT_GT(peak, 0.75f);
  EXPECT_LT(peak, 0.995f);
  // No DC offset, and it starts and ends at rest (no click).
  const std::vector<std::int16_t>& s = sound->samples;
  double sum = 0;
  for (std::int16_t v : s) sum += v;
  EXPECT_LT(std::abs(sum / s.size()) / 32768.0, 0.01);
  const std::size_t frame = static_cast<std::size_t>(sound->channels);
  for (std::size_t i = 0; i < 2 * frame; ++i) EXPECT_LT(std::abs(s[i]) / 32768.0, 0.03) << "start";
  for (std::size_t i = 0; i < 8 * frame; ++i)
    EXPECT_LT(std::abs(s[s.size() - 1 - i]) / 32768.0, 0.03) << "end";
}

INSTANTIATE_TEST_SUITE_P(Fx, EffectTest,
                         ::testing::Values(EffectCase{"ObjectBlast", "fx/explosion.ogg", 0.9, 1.6},
                                           EffectCase{"Pop", "fx/explosion2.ogg", 0.25, 0.6},
                                           EffectCase{"FloorCrash",
                                                      "fx/explosion_single_large_08.ogg", 0.9, 1.6},
                                           EffectCase{"Hit", "fx/hit.ogg", 0.04, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

class MusicTest : public AssetsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MusicTest, LoopsWithoutASeamAndSitsUnderTheEffects) {
  const TSound music = LoadSound(GetParam(), kLoopSound);
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(music->rate, 44100);
  EXPECT_GE(Seconds(*music), 20.0);
  EXPECT_LE(Seconds(*music), 90.0);
  // About -6 dBFS, clearly quieter than the effects (about -1 dBFS).
  const float peak = SamplePeak(*music);
  EXPECT_GT(peak, 0.3f);
  EXPECT_LT(peak, 0.62f);

  // Going from the last frame round to the first must be no bigger a step than the music makes
  // anywhere else (a click would stand far out).
  const int channels = music->channels;
  const std::vector<std::int16_t>& s = music->samples;
  const std::size_t frames = music->FrameCount();
  for (int c = 0; c < channels; ++c) {
    std::vector<int> steps;
    for (std::size_t f = 1; f < frames; ++f)
      steps.push_back(std::abs(s[f * channels + c] - s[(f - 1) * channels + c]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const int usualBigStep = steps[steps.size() * 999 / 1000];
    const int seam = std::abs(s[c] - s[(frames - 1) * channels + c]);
    EXPECT_LE(seam, usualBigStep) << "channel " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Music, MusicTest,
                         ::testing::Values("music/music.ogg", "music/tacky_background_music.ogg"));

// ---- The icon and the instructions ------------------------------------------------------------

std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | bytes.at(at + i);
  return v;
}

TEST_F(AssetsTest, IconHoldsTheBallAt48ThenSmallerSizes) {
  const std::vector<std::uint8_t> ico = ReadBytes("icon2.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(Le(ico, 0, 2), 0u);
  EXPECT_EQ(Le(ico, 2, 2), 1u);  // an icon, not a cursor
  ASSERT_EQ(Le(ico, 4, 2), 3u);
  const int sizes[3] = {48, 32, 16};
  std::size_t end = 6 + 16 * 3;
  for (int i = 0; i < 3; ++i) {
    const std::size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico.at(entry), sizes[i]);
    EXPECT_EQ(ico.at(entry + 1), sizes[i]);
    EXPECT_EQ(Le(ico, entry + 6, 2), 32u);
    const std::uint32_t length = Le(ico, entry + 8, 4), offset = Le(ico, entry + 12, 4);
    EXPECT_EQ(offset, end) << "entries follow each other";
    ASSERT_LE(offset + length, ico.size());
    // A 32-bit DIB whose height counts the colour rows and the mask rows.
    EXPECT_EQ(Le(ico, offset, 4), 40u);
    EXPECT_EQ(Le(ico, offset + 4, 4), static_cast<std::uint32_t>(sizes[i]));
    EXPECT_EQ(Le(ico, offset + 8, 4), static_cast<std::uint32_t>(sizes[i] * 2));
    EXPECT_EQ(Le(ico, offset + 14, 2), 32u);
    const int maskRow = (sizes[i] + 31) / 32 * 4;
    EXPECT_EQ(length, 40u + sizes[i] * sizes[i] * 4 + maskRow * sizes[i]);
    end = offset + length;
  }
  EXPECT_EQ(end, ico.size());

  // The game's own icon reader sees a round ball: opaque middle, clear corners.
  const platform_internal::DecodedPixels icon = platform_internal::DecodeIconFile("icon2.ico");
  ASSERT_EQ(icon.width, 48);
  ASSERT_EQ(icon.height, 48);
  auto alpha = [&](int x, int y) { return icon.rgba[(y * 48 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(24, 24), 255);
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(47, 47), 0);
}

// Each desktop and browser icon is the ball at its own size, drawn like the window icon: the
// 48-pixel one has the very pixels of the first icon in icon2.ico.
TEST_F(AssetsTest, IconsAreTheBallAtEverySize) {
  for (const auto& [path, size] : IconFiles()) {
    SCOPED_TRACE(path);
    std::string error;
    const platform_internal::DecodedPixels png = platform_internal::DecodeImageFile(path, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(png.width, size);
    ASSERT_EQ(png.height, size);
    ASSERT_TRUE(png.hasAlpha);
    auto alpha = [&](int x, int y) { return png.rgba[(y * size + x) * 4 + 3]; };
    EXPECT_EQ(alpha(size / 2, size / 2), 255);
    for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(alpha(x, y), 0) << "corner " << x << "," << y;
    if (size == 48) {
      EXPECT_TRUE(png.rgba == platform_internal::DecodeIconFile("icon2.ico").rgba);
    }
  }
}

TEST_F(AssetsTest, InstructionsFitThePageInTheFontsCharacters) {
  const std::vector<std::uint8_t> bytes = ReadBytes("data/instructions.txt");
  ASSERT_FALSE(bytes.empty());
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') {
      ASSERT_LT(i + 1, bytes.size()) << "a CR at the very end";
      ASSERT_EQ(bytes[i + 1], '\n') << "a CR without its LF in line " << lines.size() + 1;
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      ASSERT_NE(bytes[i], '\n') << "an LF without its CR in line " << lines.size() + 1;
      line += static_cast<char>(bytes[i]);
    }
  }
  EXPECT_TRUE(line.empty()) << "the last line has no CR LF";
  EXPECT_LE(lines.size(), 31u);
  // The page is drawn from y 170, 10 pixels a line; it should end above the title's floor
  // (y 430), so 26 lines at most.
  EXPECT_LE(lines.size(), 26u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 73u) << "line " << i + 1;
    for (char c : lines[i]) EXPECT_TRUE(c >= 32 && c <= 90) << "line " << i + 1 << ": " << c;
  }
  // Every control the game answers is explained.
  std::string all;
  for (const std::string& l : lines) all += l + " ";
  for (const char* word : {"MOUSE", "LEFT BUTTON", "FIVE", "FOUR OR MORE", "FLOOR", "100 POINTS",
                           "CLOCK", "BONUS", "LEVEL 4", "P PAUSES", "ESCAPE", "RETURN", "SPACE",
                           "F1", "\"SYMBOLS ON BALLS\"", "GAMEPAD"})
    EXPECT_NE(all.find(word), std::string::npos) << word;
}

// ---- The generator ----------------------------------------------------------------------------

// Runs the generator (at its fixed place in the build folder, the working directory) twice into
// fresh folders: both runs, and the files the build made, must be the same bytes.
TEST_F(AssetsTest, GeneratorWritesTheSameBytesEveryRun) {
  const fs::path generator = fs::current_path() / "tools" / "assetgen";
  ASSERT_TRUE(fs::exists(generator)) << generator;
  const fs::path first = dir_ / "first", second = dir_ / "second";
  int status[2] = {-1, -1};
  std::thread other(
      [&] { status[1] = std::system((generator.string() + " " + second.string()).c_str()); });
  status[0] = std::system((generator.string() + " " + first.string()).c_str());
  other.join();
  ASSERT_EQ(status[0], 0);
  ASSERT_EQ(status[1], 0);

  std::set<std::string> made;
  for (const auto& entry : fs::recursive_directory_iterator(first))
    if (entry.is_regular_file()) made.insert(fs::relative(entry.path(), first).generic_string());
  std::vector<std::string> expected = kAssetFiles;
  for (const auto& icon : IconFiles()) expected.push_back(icon.first);
  EXPECT_EQ(made, std::set<std::string>(expected.begin(), expected.end()));

  for (const std::string& file : expected) {
    const std::vector<std::uint8_t> bytes = ReadBytes(first / file);
    EXPECT_FALSE(bytes.empty()) << file;
    EXPECT_TRUE(bytes == ReadBytes(second / file)) << file << " differs between two runs";
    EXPECT_TRUE(bytes == ReadBytes(fs::current_path() / file))
        << file << " in the build folder is not what the generator makes";
  }
}

}  // namespace
