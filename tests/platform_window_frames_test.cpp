// The SDL back end's frames, on SDL's dummy video driver: a frame exactly like the one on screen
// is neither drawn nor shown again; any difference in what is drawn, or how, draws it.
#include <SDL.h>

#include "game/bitmap_text.h"
#include "game/state.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "support/backends.h"
#include "support/window_readback.h"
#include "test_support.h"

namespace {

constexpr Rgba kRed{255, 0, 0, 255};

class WindowFramesTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    headless::Stop();
    UseSdlBackend();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    OpenGraphics(false);
    const std::string path = File("red.png");
    WritePng(path, 4, 4, Filled(4, 4, kRed));
    red_ = LoadImage(path, 0);
  }
  void TearDown() override {
    red_.reset();
    platform_internal::CloseGraphics();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
    UseHeadlessBackend();
    TempFolderTest::TearDown();
  }

  // The flips that drew their frame since the last call.
  int Drawn() {
    const int now = window_readback::DrawnFrameCount();
    const int drawn = now - counted_;
    counted_ = now;
    return drawn;
  }

  TImage red_;
  int counted_ = 0;
};

TEST_F(WindowFramesTest, OnlyAFrameUnlikeTheOneOnScreenIsDrawn) {
  struct Step {
    const char* name;
    std::function<void()> draw;
    int drawn;
  };
  auto two = [this] {
    SetColor(255, 255, 255);
    DrawImage(red_, 10, 10);
    DrawLine(0, 0, 5, 0);
  };
  const std::vector<Step> steps = {
      {"first", two, 1},
      {"again", two, 0},
      {"and again", two, 0},
      {"moved",
       [&] {
         SetColor(255, 255, 255);
         DrawImage(red_, 11, 10);
         DrawLine(0, 0, 5, 0);
       },
       1},
      {"back", two, 1},
      {"tinted",
       [&] {
         two();
         SetColor(255, 255, 254);
         DrawImage(red_, 10, 10);
       },
       1},
      {"fewer calls", [&] { DrawImage(red_, 10, 10); }, 1},
      {"same, last state kept", [&] { DrawImage(red_, 10, 10); }, 0},
      {"turned",
       [&] {
         SetRotation(90);
         DrawImage(red_, 10, 10);
         SetRotation(0);
       },
       1},
      {"nothing", [] {}, 1},
      {"nothing again", [] {}, 0},
  };
  for (const Step& step : steps) {
    step.draw();
    Flip();
    EXPECT_EQ(step.drawn, Drawn()) << step.name;
  }
  EXPECT_EQ(static_cast<int>(steps.size()), headless::FlipCount());
}

TEST_F(WindowFramesTest, ReadingTheScreenShowsTheFrameSoFarAndTheNextFlipDrawsIt) {
  DrawImage(red_, 10, 10);
  Flip();
  EXPECT_EQ(1, Drawn());

  DrawImage(red_, 10, 10);
  const ScreenShot shot;
  EXPECT_EQ(shot.At(10, 10), kRed);
  EXPECT_EQ(shot.Lit(0, 0, kScreenWidth, kScreenHeight), 16);
  Flip();
  EXPECT_EQ(1, Drawn());
}

// A still screen waits for the player: after a few flips that showed the frame on screen again,
// a flip waits for the window system's next event (a quarter of a second at most) instead of the
// next sixtieth of a second, and an event ends the wait at once and is seen by the game.
TEST_F(WindowFramesTest, AStillScreenWaitsForThePlayersNextInput) {
  auto still = [this] {
    DrawImage(red_, 10, 10);
    const Uint32 start = SDL_GetTicks();
    Flip();
    return SDL_GetTicks() - start;
  };
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own, from its opening
  for (int i = 0; i < 3; ++i) EXPECT_LT(still(), 200u) << "flip " << i;
  EXPECT_GE(still(), 200u);

  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.keysym.sym = SDLK_SPACE;
  ASSERT_EQ(SDL_PushEvent(&press), 1);
  EXPECT_LT(still(), 200u);
  EXPECT_EQ(KeyHit(kKeySpace), 1);
  EXPECT_EQ(1, Drawn());
}

// A hall-of-fame name a megabyte long: only the glyphs on the screen are kept for the flip, so a
// frame's record stays as small as the screen, however long the text.
TEST_F(WindowFramesTest, ATextKeepsOnlyItsGlyphsOnTheScreen) {
  const std::string path = File("font.png");
  WritePng(path, 96 * 8, 8, Filled(96 * 8, 8, kRed));
  imgFont = LoadImage(path, kMaskedImage);
  const std::string name(1 << 20, 'A');
  struct Case {
    const char* what;
    int x, y;
    float scale, rotation;
    std::size_t calls;
  };
  const Case cases[] = {
      {"from x 50 at 1.25: 10 pixels a glyph", 50, 219, 1.25f, 0, 59},
      {"from far off the left", -1000000, 219, 1.0f, 0, 80},
      {"turned", 50, 219, 2.0f, 30, 38},
      {"below the screen", 50, 600, 1.0f, 0, 0},
      {"at scale 0", 50, 219, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetRotation(c.rotation);
    DrawBitmapText(name, c.x, c.y, c.scale);
    // The glyphs that touch the screen, and at most a few more beside them.
    EXPECT_GE(window_readback::FrameCallCount(), c.calls);
    EXPECT_LE(window_readback::FrameCallCount(), c.calls + 4);
    EXPECT_EQ(GetDrawState().scaleX, c.scale);
    Flip();
  }
  SetRotation(0);
  imgFont = nullptr;
}

}  // namespace
