// A window shows, frame by frame, exactly the picture the headless back end draws from the same
// calls: the window path may draw less or draw differently, but never a different pixel.
#include <cmath>
#include <random>

#include "fame/hall_of_fame.h"
#include "game/bitmap_text.h"
#include "game/state.h"
#include "instructions/instructions.h"
#include "platform/input.h"
#include "platform/input/feed.h"
#include "platform/input/turns.h"
#include "play/play_loop.h"
#include "shell/startup.h"
#include "support/reset_state.h"
#include "support/window_readback.h"
#include "window_pictures.h"

namespace {

class WindowPicturesTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    setenv("XDG_DATA_HOME", (dir_ / "appdata").string().c_str(), 1);
  }
  void TearDown() override {
    ResetAllState();
    unsetenv("XDG_DATA_HOME");
    TempFolderTest::TearDown();
  }

  // Both back ends' pictures of the scenes, compared frame by frame.
  static void ExpectSamePictures(const PictureRun::Scenes& scenes) {
    const std::vector<FramePicture> drawn = PictureRun::Headless(scenes);
    const std::vector<FramePicture> shown = PictureRun::Window(scenes);
    ASSERT_EQ(drawn.size(), shown.size());
    ASSERT_FALSE(drawn.empty());
    for (std::size_t i = 0; i < drawn.size(); ++i) ASSERT_EQ(drawn[i], shown[i]) << "frame " << i;
  }
};

// The title loop's frame: the title picture, the name entry, the table or the instructions, the
// question.
void TitleFrame(int row, bool question) {
  SetColor(255, 255, 255);
  SetScale(1, 1);
  SetBlend(kAlphaBlend);
  DrawImage(imgTitle, 0, 0);
  if (enteringName == 1) UpdateNameEntry(row);
  if (showInstructions == 0)
    DrawHallOfFame(row);
  else
    DrawInstructions();
  if (question) {
    SetColor(255, 80, 80);
    DrawBitmapText("ARE YOU SURE? (Y/N)", 10, 190, 1.0f);
  }
  Flip();
}

void TitleScenes(const PictureRun::Frame& frame) {
  struct Screen {
    const char* name;
    int instructions, entering, row;
    bool question;
  };
  const Screen screens[] = {{"hall of fame", 0, 0, -1, false}, {"hall of fame", 0, 0, -1, false},
                            {"instructions", 1, 0, -1, false}, {"name entry", 0, 1, 2, false},
                            {"name entry", 0, 1, 2, false},    {"question", 0, 0, -1, true},
                            {"hall of fame", 0, 0, -1, false}};
  playerName = "ZIRK";
  nameLength = 4;
  for (const Screen& screen : screens) {
    showInstructions = screen.instructions;
    enteringName = screen.entering;
    frame(std::string("title, ") + screen.name, [&] { TitleFrame(screen.row, screen.question); });
  }
  enteringName = showInstructions = 0;
}

// A game on each level: the mouse sweeps and fires, explosions here and at the screen's edges,
// balls dropping, the level object's blast, and at the end the growing game-over banner.
void PlayScenes(const PictureRun::Frame& frame, int framesPerLevel) {
  for (int chosen = 1; chosen <= kLevelCount; ++chosen) {
    SeedRnd(chosen);
    ResetGame();
    level = chosen;
    float zoom = 0.0f;
    for (int f = 0; f < framesPerLevel; ++f) {
      platform_internal::InjectMouseMove(120 + (f * 37) % 300, 40 + (f * 23) % 330);
      platform_internal::InjectMouseButton(1, f % 20 < 12);
      if (f == 3) {
        const int places[][2] = {{60, 60}, {250, 200}, {2, 470}, {636, 5}, {400, 300}};
        for (const auto& place : places) {
          auto explosion = MyExplosion::New();
          explosion->x = place[0];
          explosion->y = place[1];
          explosion->alpha = 1.0f;
          explosion->scale = 1.0f;
        }
      }
      if (f == 5) {
        for (int i = 0; i < 4; ++i) {
          auto ball = DroppingBalls::New();
          ball->x = 60 + 90 * i;
          ball->y = 250.0f;
          ball->addY = 0.01f;
          ball->color = i + 1;
        }
      }
      if (f == 8 && level < 4) {
        objHit = 1;
        blastActive = 1;
        blastScale = 1.0f;
        blastAlpha = 1.0f;
        blastX = objX;
      }
      if (f == framesPerLevel - 6) gameOver = 1;
      lastTick = MilliSecs();  // the level's clock stands still, whatever the real one does
      frame("level " + std::to_string(chosen) + ", frame " + std::to_string(f),
            [&] { PlayFrame(zoom); });
    }
    MyExplosion::DestroyEach();
    MyBullet::DestroyEach();
    DroppingBalls::DestroyEach();
    gameOver = 0;
  }
}

// The level-end panel and the congratulations' turning objects and text.
void PanelScenes(const PictureRun::Frame& frame) {
  for (int f = 0; f < 4; ++f) {
    frame("level end, frame " + std::to_string(f), [&] {
      SetColor(levels[1]->red, levels[1]->green, levels[1]->blue);
      SetScale(1, 1);
      DrawImage(imgPanelBack, 0, 0);
      SetColor(255, 255, 0);
      DrawBitmapText("WELL DONE!", 240, 20, 2.0f);
      SetColor(200, 180, 150);
      DrawBitmapText("SCORE FROM REMAINING TIME: " + std::to_string(400 - f), 30, 80, 1.25f);
      Flip();
    });
  }
  for (int f = 0; f < 6; ++f) {
    const float spin = 7.0f * static_cast<float>(f);
    frame("congratulations, frame " + std::to_string(f), [&] {
      SetColor(255, 200, 200);
      SetRotation(0);
      SetScale(1, 1);
      DrawImage(imgPanelBack, 0, 0);
      SetColor(180, 20, 200);
      DrawBitmapText("CONGRATULATIONS!", 64, 70, 4.0f + 0.25f * static_cast<float>(f));
      SetRotation(spin);
      SetColor(255, 255, 255);
      for (int i = 0; i < 3; ++i) DrawImage(levels[i]->gfxObj, 224.0f + 96.0f * i, 200);
      SetRotation(-1.5f * spin);
      DrawBitmapText("GAME RESTARTS FROM LEVEL 1", 112, 300, 2.0f);
      SetRotation(0);
      Flip();
    });
  }
}

TEST_F(WindowPicturesTest, GameScreensShowWhatTheHeadlessBackEndDraws) {
  ExpectSamePictures([](const PictureRun::Frame& frame) {
    ResetAllState();
    LoadGame();
    TitleScenes(frame);
    PlayScenes(frame, 40);
    PanelScenes(frame);
    TitleScenes(frame);
  });
}

// Images of every kind the drawing kit knows: opaque, with soft alpha, masked, and tiny.
struct TestImages {
  TImage opaque, soft, masked, dot;
};

TestImages MakeTestImages(const std::string& folder) {
  auto write = [&](const std::string& name, int w, int h, auto colourAt, bool alpha, int flags) {
    std::vector<Rgba> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(colourAt(x, y));
    const std::string path = folder + "/" + name;
    WritePng(path, w, h, pixels, alpha);
    return LoadImage(path, flags);
  };
  auto byte = [](int v) { return static_cast<std::uint8_t>(v & 255); };
  AutoMidHandle(false);
  TestImages images;
  images.opaque = write(
      "opaque.png", 64, 48,
      [&](int x, int y) {
        return Rgba{byte(x * 4), byte(y * 5), byte(x * y), 255};
      },
      false, kFilteredImage);
  AutoMidHandle(true);
  images.soft = write(
      "soft.png", 40, 30,
      [&](int x, int y) {
        return Rgba{byte(200 - x), byte(y * 8), byte(90 + x), byte(x * 6 + y)};
      },
      true, kDefaultImageFlags);
  images.masked = write(
      "masked.png", 24, 24,
      [&](int x, int y) {
        return (x + y) % 5 == 0 ? Rgba{0, 0, 0, 255} : Rgba{byte(x * 10), 250, byte(y * 10), 255};
      },
      false, kMaskedImage | kFilteredImage);
  images.dot = write(
      "dot.png", 1, 1,
      [](int, int) {
        return Rgba{255, 128, 1, 255};
      },
      false, kMaskedImage);
  AutoMidHandle(false);
  return images;
}

// One drawing call with the state it is drawn under.
struct TestCall {
  int image;  // 0 to 3 an image of TestImages, 4 a sub-rectangle of the opaque one, 5 a line
  float x, y;
  int red, green, blue;
  float alpha;
  int blend;
  float scale, rotation;

  void Draw(const TestImages& images) const {
    SetColor(red, green, blue);
    SetAlpha(alpha);
    SetBlend(blend);
    SetScale(scale, image == 2 ? -scale : scale);
    SetRotation(rotation);
    const TImage* all[] = {&images.opaque, &images.soft, &images.masked, &images.dot};
    if (image < 4)
      DrawImage(*all[image], x, y);
    else if (image == 4)
      DrawSubImageRect(images.opaque, x, y, 20, 10, 8, 6, 20, 10, 3, 2);
    else
      DrawLine(x, y, x + 90 - rotation, y + 35);
  }
};

// Calls of every kind, at random, many of them reaching off the screen.
TestCall RandomCall(std::mt19937& random) {
  auto pick = [&](std::initializer_list<float> values) {
    return *(values.begin() +
             std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random));
  };
  auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  return {between(0, 5),
          static_cast<float>(between(-60, 700)) + pick({0.0f, 0.25f, 0.5f, 0.75f}),
          static_cast<float>(between(-60, 540)) + pick({0.0f, 0.5f}),
          between(0, 255),
          between(0, 255),
          pick({255.0f, 0.0f, 128.0f}) == 255.0f ? 255 : between(0, 255),
          pick({1.0f, 1.0f, 0.5f, 0.05f, 0.0f}),
          between(1, 5),
          pick({1.0f, 1.0f, 1.0f, 2.0f, 0.5f, 1.25f, -1.0f, 3.7f}),
          pick({0.0f, 0.0f, 0.0f, 30.0f, 90.0f, -45.0f, 180.0f, 360.0f})};
}

// Each kind of image at its own size under each blend mode, alpha and tint, over a tinted
// backdrop of copies, then all of it a pixel further on.
TEST_F(WindowPicturesTest, EveryImageUnderEveryBlendShowsWhatTheHeadlessBackEndDraws) {
  const std::string folder = dir_.string();
  ExpectSamePictures([&](const PictureRun::Frame& frame) {
    const TestImages images = MakeTestImages(folder);
    for (int blend = kMaskBlend; blend <= kShadeBlend; ++blend) {
      for (int shift = 0; shift < 2; ++shift) {
        frame("blend " + std::to_string(blend) + ", shift " + std::to_string(shift), [&] {
          for (int y = 0; y < kScreenHeight; y += 48)
            for (int x = 0; x < kScreenWidth; x += 64)
              TestCall{0, float(x), float(y), 120, 160, 255, 1.0f, kAlphaBlend, 1, 0}.Draw(images);
          int at = 0;
          for (int image = 0; image <= 4; ++image)
            for (float alpha : {1.0f, 0.75f, 0.5f, 0.25f})
              for (int tint = 0; tint < 2; ++tint, ++at) {
                const float x = 10.0f + 75.0f * (at % 8) + shift, y = 10.0f + 55.0f * (at / 8);
                TestCall{image, x, y, 255, tint ? 120 : 255, tint ? 40 : 255, alpha, blend, 1, 0}
                    .Draw(images);
              }
          Flip();
        });
      }
    }
  });
}

// A small sprite passing over scaled, turned and slanted drawings redraws a part of each.
TEST_F(WindowPicturesTest, DrawingsPartlyDrawnAgainShowWhatTheHeadlessBackEndDraws) {
  const std::string folder = dir_.string();
  ExpectSamePictures([&](const PictureRun::Frame& frame) {
    const TestImages images = MakeTestImages(folder);
    const std::vector<TestCall> under = {
        {1, 100, 100, 255, 255, 255, 1.0f, kAlphaBlend, 1.25f, 0},
        {0, 300, 60, 200, 255, 255, 1.0f, kAlphaBlend, 2.0f, 0},
        {0, 200, 300, 255, 255, 255, 1.0f, kMaskBlend, 0.7f, 0},
        {2, 480, 300, 255, 255, 255, 0.6f, kLightBlend, 3.7f, 0},
        {1, 420, 150, 255, 255, 255, 1.0f, kAlphaBlend, 1.5f, 33},
        {5, 170, 140, 255, 255, 255, 1.0f, kSolidBlend, 1.0f, 0},
        {5, 230, 150, 90, 255, 40, 1.0f, kSolidBlend, 2.5f, 10},
    };
    for (int f = 0; f < 24; ++f) {
      frame("sprite passing, frame " + std::to_string(f), [&] {
        for (const TestCall& call : under) call.Draw(images);
        const TestCall sprite = {
            2, 90.0f + 19.0f * f, 80.0f + 13.0f * f, 255, 255, 255, 1.0f, kMaskBlend, 1.0f, 0};
        sprite.Draw(images);
        Flip();
      });
    }
  });
}

// In a window: resizes it (and lets the game see that), or tells the game it was uncovered.
void ResizeWindow(int width, int height) {
  if (SDL_Window* window = window_readback::GameWindow()) {
    SDL_SetWindowSize(window, width, height);
    platform_internal::WaitForEvents(20);
  }
}
void UncoverWindow() {
  if (SDL_Window* window = window_readback::GameWindow()) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&event);
    platform_internal::WaitForEvents(20);
  }
}

// Frames drawn straight into a window of the screen's size, with the window resized away and
// back (a frame drawn while it is larger) or uncovered in between: every frame of the screen's
// size still shows what the headless back end draws.
TEST_F(WindowPicturesTest, AWindowResizedOrUncoveredShowsWhatTheHeadlessBackEndDraws) {
  const std::string folder = dir_.string();
  ExpectSamePictures([&](const PictureRun::Frame& frame) {
    const TestImages images = MakeTestImages(folder);
    auto draw = [&](float at) {
      for (int y = 0; y < kScreenHeight; y += 48)
        for (int x = 0; x < kScreenWidth; x += 64)
          TestCall{0, float(x), float(y), 90, 200, 255, 1.0f, kAlphaBlend, 1, 0}.Draw(images);
      TestCall{2, 100 + 23 * at, 80 + 11 * at, 255, 255, 255, 1.0f, kMaskBlend, 1.0f, 0}.Draw(
          images);
      TestCall{1, 500 - 17 * at, 300, 255, 255, 255, 1.0f, kAlphaBlend, 1.0f, 0}.Draw(images);
      Flip();
    };
    for (int f = 0; f < 12; ++f) {
      frame("frame " + std::to_string(f), [&] { draw(static_cast<float>(f)); });
      if (f == 3) {
        ResizeWindow(800, 600);
        draw(3.5f);  // not compared: the window shows it scaled
        ResizeWindow(kScreenWidth, kScreenHeight);
      }
      if (f == 7) UncoverWindow();
    }
  });
}

// In a window: the window's picture wiped out, and the renderer's word that it lost its render
// targets' pixels (or, with the device, every texture), as SDL's direct3d renderer says after it
// rebuilt its device on a resize, a switch of the screen mode or a lost device.
void LoseTheShownFrame(Uint32 reset) {
  if (SDL_Window* window = window_readback::GameWindow()) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Event event{};
    event.type = reset;
    SDL_PushEvent(&event);
    platform_internal::WaitForEvents(20);
  }
}

// The still title (which no flip draws again), then other screens, come back exactly.
TEST_F(WindowPicturesTest, AfterTheRendererLostItsTexturesTheScreenComesBackWhole) {
  for (const Uint32 reset : {Uint32{SDL_RENDER_TARGETS_RESET}, Uint32{SDL_RENDER_DEVICE_RESET}}) {
    SCOPED_TRACE(reset == SDL_RENDER_TARGETS_RESET ? "targets reset" : "device reset");
    ExpectSamePictures([&](const PictureRun::Frame& frame) {
      ResetAllState();
      LoadGame();
      for (int f = 0; f < 5; ++f) frame("title", [] { TitleFrame(-1, false); });
      LoseTheShownFrame(reset);
      frame("title after the reset", [] { TitleFrame(-1, false); });
      showInstructions = 1;
      frame("instructions after the reset", [] { TitleFrame(-1, false); });
      showInstructions = 0;
      frame("title again", [] { TitleFrame(-1, false); });
    });
  }
}

TEST_F(WindowPicturesTest, EveryKindOfDrawingShowsWhatTheHeadlessBackEndDraws) {
  const std::string folder = dir_.string();
  ExpectSamePictures([&](const PictureRun::Frame& frame) {
    const TestImages images = MakeTestImages(folder);
    std::mt19937 random(20);
    std::vector<TestCall> calls;
    for (int i = 0; i < 60; ++i) calls.push_back(RandomCall(random));
    auto draw = [&] {
      for (const TestCall& call : calls) call.Draw(images);
      Flip();
    };
    // From one frame to the next a few calls move, change, come or go; now and then nothing does.
    for (int f = 0; f < 40; ++f) {
      frame("random frame " + std::to_string(f), draw);
      const int changes = std::uniform_int_distribution<int>(0, 4)(random);
      for (int c = 0; c < changes; ++c) {
        const std::size_t at =
            std::uniform_int_distribution<std::size_t>(0, calls.size() - 1)(random);
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
          case 0:
            calls[at].x += static_cast<float>(std::uniform_int_distribution<int>(-6, 6)(random));
            calls[at].y += 1.5f;
            break;
          case 1:
            calls[at] = RandomCall(random);
            break;
          case 2:
            calls.insert(calls.begin() + static_cast<std::ptrdiff_t>(at), RandomCall(random));
            break;
          default:
            calls.erase(calls.begin() + static_cast<std::ptrdiff_t>(at));
            break;
        }
      }
    }
  });
}

}  // namespace
