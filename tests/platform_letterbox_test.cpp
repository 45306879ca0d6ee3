// The full-screen letterbox: where the game's screen lies on a desktop and how the pointer maps.
#include <gtest/gtest.h>

#include "platform/video/letterbox.h"

namespace {

struct Output {
  int width, height;
};

TEST(LetterboxTest, PointerMapsOntoTheGameScreenAndClampsOnTheBars) {
  struct Case {
    Output desktop;
    int windowX, windowY;
    int gameX, gameY;
  };
  const Case cases[] = {
      // 1280x1024: the picture is 1280x960 with bars of 32 above and below.
      {{1280, 1024}, 640, 512, 320, 240},
      {{1280, 1024}, 0, 32, 0, 0},
      {{1280, 1024}, 1279, 991, 639, 479},
      {{1280, 1024}, 300, 5, 150, 0},       // on the top bar
      {{1280, 1024}, 300, 1020, 150, 479},  // on the bottom bar
      // 1920x1080: 1440x1080 with bars of 240 left and right.
      {{1920, 1080}, 100, 540, 0, 240},
      {{1920, 1080}, 1900, 540, 639, 240},
      {{1920, 1080}, 240, 0, 0, 0},
      // 1280x800: 1066x800 from x 107, a scale of 1.67; the middle still maps to the middle.
      {{1280, 800}, 640, 400, 320, 240},
      {{1280, 800}, 107, 0, 0, 0},
      {{1280, 800}, 1172, 799, 639, 479},
      // The pointer stands for the middle of its window pixel: x 110 is 3.5 pixels into the
      // picture, game x 2 (its left edge alone would give 1); y 3 likewise gives 2, not 1.
      {{1280, 800}, 110, 3, 2, 2},
      // A 640x480 window maps one to one.
      {{640, 480}, 123, 456, 123, 456},
  };
  for (const Case& c : cases) {
    int x = c.windowX, y = c.windowY;
    WindowPointToScreen(c.desktop.width, c.desktop.height, c.desktop.width, c.desktop.height, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.gameX, c.gameY))
        << c.desktop.width << "x" << c.desktop.height << " at " << c.windowX << "," << c.windowY;
  }
}

TEST(LetterboxTest, TheScreenCentreIsWhereTheFullScreenPointerStarts) {
  for (Output desktop :
       {Output{1280, 1024}, Output{1920, 1080}, Output{1280, 800}, Output{800, 600}}) {
    // A high-density display has twice the pixels of its window points.
    for (int density : {1, 2}) {
      int x = 320, y = 240;
      ScreenPointToWindow(desktop.width, desktop.height, desktop.width * density,
                          desktop.height * density, x, y);
      WindowPointToScreen(desktop.width, desktop.height, desktop.width * density,
                          desktop.height * density, x, y);
      EXPECT_EQ(std::make_pair(x, y), std::make_pair(320, 240))
          << desktop.width << "x" << desktop.height << " density " << density;
    }
  }
  int x = 320, y = 240;
  ScreenPointToWindow(1280, 1024, 1280, 1024, x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(641, 513)) << "not window point (320, 240)";
}

TEST(LetterboxTest, WholeMultiplesStaySharpAndOtherSizesAreFilledAsTheRendererAffords) {
  struct Case {
    Output output;
    Letterbox box;
    int enlargeOnGpu;  // 1: not enlarged
    bool smoothOnGpu, smoothInSoftware;
  };
  const Case cases[] = {
      {{640, 480}, {0, 0, 640, 480}, 1, false, false},
      // A 640x480 window on a display of twice the density, and maximised windows around it.
      {{1280, 960}, {0, 0, 1280, 960}, 1, false, false},
      {{1280, 1000}, {0, 20, 1280, 960}, 1, false, false},
      {{2560, 1440}, {320, 0, 1920, 1440}, 1, false, false},
      // Between whole multiples: on a GPU enlarged by the next whole number, then smoothed.
      {{1000, 600}, {100, 0, 800, 600}, 2, true, false},
      {{1280, 720}, {160, 0, 960, 720}, 2, true, false},
      {{1920, 1080}, {240, 0, 1440, 1080}, 3, true, false},
      {{1281, 961}, {0, 0, 1281, 960}, 3, true, false},
      {{1300, 1000}, {0, 12, 1300, 975}, 3, true, false},
      {{3840, 2160}, {480, 0, 2880, 2160}, 5, true, false},
      // Smaller than the game's screen: smoothed down everywhere.
      {{320, 240}, {0, 0, 320, 240}, 1, true, true},
      {{500, 500}, {0, 62, 500, 375}, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.output.width) + "x" + std::to_string(c.output.height));
    const Scaling gpu = ChooseScaling(c.output.width, c.output.height, true);
    const Scaling software = ChooseScaling(c.output.width, c.output.height, false);
    for (const Scaling& s : {gpu, software}) {
      EXPECT_EQ(std::make_pair(s.box.x, s.box.y), std::make_pair(c.box.x, c.box.y));
      EXPECT_EQ(std::make_pair(s.box.width, s.box.height),
                std::make_pair(c.box.width, c.box.height));
    }
    EXPECT_EQ(gpu.enlarge, c.enlargeOnGpu);
    EXPECT_EQ(gpu.smooth, c.smoothOnGpu);
    EXPECT_EQ(software.enlarge, 1) << "one step only";
    EXPECT_EQ(software.smooth, c.smoothInSoftware);
  }
}

}  // namespace
