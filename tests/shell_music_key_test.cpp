// M turns the music off and on: on every screen the program shows, heard in the mixer while the
// effects go on, remembered in the settings file; a letter while a name is typed; never part of
// a game's recording; and no controller button takes its meaning.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fame/replay_store.h"
#include "fame/score_file.h"
#include "game/state.h"
#include "platform/audio.h"
#include "platform/audio/device.h"
#include "platform/audio/limiter.h"
#include "platform/input.h"
#include "platform/input/feed.h"
#include "platform/playback.h"
#include "shell/settings_file.h"
#include "test_support.h"

namespace {

// The first flip shows black, the second the loading picture; the title loop's first frame is
// flip 3.
constexpr int kFirstTitleFlip = 3;

// Whether half a second of what the device would be given holds more than silence.
bool Heard() {
  std::vector<float> out(2 * 22050);
  MixLimiter limiter;
  platform_internal::MixLiveChannels(out.data(), out.size() / 2, 44100, limiter);
  return std::any_of(out.begin(), out.end(), [](float v) { return std::fabs(v) > 0.01f; });
}

bool Drawn(const std::string& image) {
  const auto& images = headless::FrameImages();
  return std::find(images.begin(), images.end(), image) != images.end();
}

// M as the keyboard gives it: a key press and, with text input on, its letter.
void PressM() {
  headless::PressKey(kKeyM);
  headless::TypeText("m");
}

class MusicKeyTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    headless::ScriptGui({{GuiEventKind::kGadgetAction, "Play"}});
  }

  int Run() { return RunProgram(&message_); }

  std::string SettingsFile() const { return ReadFileBytes(SettingsFilePath()); }

  static int MusicRecords() {
    const auto& log = headless::AudioLog();
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [](const auto& e) { return e.op == "music"; }));
  }

  std::string message_;
};

// Each screen in turn, as a player meets them: once it shows, M is pressed, and the next frame
// must have the music switched, heard or not in the mixer, and the file saying so.
TEST_F(MusicKeyTest, MTurnsTheMusicOffAndOnOnEveryScreen) {
  const auto title = [] {
    return Drawn("gfx\\titlescreen.jpg") && showInstructions == 0 && enteringName == 0;
  };
  static const auto play = [] { return Drawn("gfx\\bg2.jpg") && !PlaybackRunning(); };
  struct Screen {
    const char* name;
    std::function<bool()> shown;  // the frame just flipped is this screen's
    std::function<void()> leave;  // takes the program to the next screen
  };
  const std::vector<Screen> screens = {
      {"title", title,
       [] {
         // No row for the games to come: no name entry.
         fameScores.assign(kFameRows, 1000000);
         headless::PressKey(kKeySpace);
       }},
      {"instructions", [] { return Drawn("gfx\\titlescreen.jpg") && showInstructions == 1; },
       [] {
         headless::PressKey(kKeySpace);
         headless::PressKey(kKeyReturn);
       }},
      {"play", [] { return Drawn("gfx\\bg2.jpg") && !PlaybackRunning(); },
       [] {
         // The last level cleared as play leaves it: the level's end, then the congratulations.
         level = 4;
         for (int& colour : ringColor) colour = 0;
         ballsLeft = 0;
       }},
      {"level end",
       [] { return Drawn("gfx\\bg.jpg") && !Drawn("gfx\\bg2.jpg") && !Drawn("gfx\\object.png"); },
       [] { headless::PressKey(kKeySpace); }},
      {"congratulations", [] { return Drawn("gfx\\bg.jpg") && Drawn("gfx\\object.png"); },
       [] { headless::PressKey(kKeyReturn); }},
      {"play in the next round", [] { return play() && rounds == 1; },
       [] { headless::PressKey(kKeyEscape); }},
      {"title after the game", title, [] { headless::PressKey('0'); }},
      {"a replay watched", [] { return Drawn("gfx\\bg2.jpg") && PlaybackRunning(); },
       [] { headless::PressKey(kKeyEscape); }},
      {"title after the replay", title, [] { headless::PressKey(kKeyEscape); }},
  };
  std::size_t next = 0;
  bool pressed = false;
  int wanted = 1;
  headless::OnFlip([&](int flip) {
    // A screen never reached: the program is ended, not left waiting.
    if (flip == 2000) headless::RequestTerminate();
    if (next == screens.size()) return;
    const Screen& screen = screens[next];
    if (pressed) {
      SCOPED_TRACE(screen.name);
      pressed = false;
      EXPECT_EQ(musicOn, wanted);
      EXPECT_EQ(Heard(), wanted == 1) << "the music in the mixer";
      EXPECT_NE(SettingsFile().find(wanted ? "music=on" : "music=off"), std::string::npos);
      screen.leave();
      ++next;
    } else if (screen.shown()) {
      wanted = 1 - musicOn;
      PressM();
      pressed = true;
    }
  });
  EXPECT_EQ(Run(), 0) << message_;
  EXPECT_EQ(next, screens.size()) << "stopped before " << screens[next].name;
  EXPECT_EQ(MusicRecords(), 1 + static_cast<int>(screens.size())) << "once at the start, then M";
}

// The pause shows no frames, only waits: M acts in it all the same.
TEST_F(MusicKeyTest, MActsInAPauseToo) {
  int waits = 0;
  headless::OnFlip([&](int flip) {
    if (flip == 2000) headless::RequestTerminate();
    if (!Drawn("gfx\\titlescreen.jpg") && !Drawn("gfx\\bg2.jpg")) return;
    if (Drawn("gfx\\titlescreen.jpg")) {
      fameScores.assign(kFameRows, 1000000);  // no name entry after the game
      headless::PressKey(waits == 0 ? kKeyReturn : kKeyEscape);
    } else if (waits == 0) {
      headless::PressKey(kKeyP);
    }
  });
  headless::OnDelay([&](int) {
    ++waits;
    if (waits == 5) PressM();
    if (waits != 20) return;
    EXPECT_EQ(musicOn, 0);
    EXPECT_FALSE(Heard()) << "the music in the mixer";
    EXPECT_NE(SettingsFile().find("music=off"), std::string::npos);
    headless::PressKey(kKeyP);  // on, and out of the game
    headless::PressKey(kKeyEscape);
  });
  EXPECT_EQ(Run(), 0) << message_;
  EXPECT_GE(waits, 20) << "never paused";
}

// Off in the file, the music is silent from the start while the effects are heard, and M turns
// it on for this run and the next.
TEST_F(MusicKeyTest, MusicOffInTheFileIsSilentFromTheStartWhileEffectsPlay) {
  std::filesystem::create_directories(ScoreFolder());
  WriteFileBytes(SettingsFilePath(), "symbols=on\nmusic=off\n");
  headless::OnFlip([&](int flip) {
    if (flip == kFirstTitleFlip) {
      EXPECT_EQ(musicOn, 0);
      EXPECT_FALSE(Heard()) << "the music";
      PlaySound(sndChain);
      EXPECT_TRUE(Heard()) << "an effect";
      PressM();
    } else if (flip == kFirstTitleFlip + 1) {
      EXPECT_EQ(musicOn, 1);
      EXPECT_TRUE(Heard());
      headless::PressKey(kKeyEscape);
    }
  });
  EXPECT_EQ(Run(), 0) << message_;
  EXPECT_EQ(SettingsFile(), "symbols=on\r\nmusic=on\r\n");
}

// While a name is typed M is a letter of it, also in the frame that ends the name, and nothing
// of it reaches the title after.
TEST_F(MusicKeyTest, MWhileANameIsTypedIsALetter) {
  // Rows below 0, so a game left at once with 0 points earns row 4.
  const std::vector<std::function<void()>> steps = {
      [] { PressM(); },
      [] {
        headless::PressKey('X');
        headless::TypeText("x");
      },
      [] {
        PressM();
        headless::PressKey(kKeyReturn);
      },
      [] {
        EXPECT_EQ(musicOn, 1) << "after the name";
        PressM();
      },
      [] {
        EXPECT_EQ(musicOn, 0) << "M on the title again";
        headless::PressKey(kKeyEscape);
      },
  };
  std::size_t next = 0;
  headless::OnFlip([&](int flip) {
    if (flip == kFirstTitleFlip) {
      fameScores = {500, 300, 250, -1, -2, -3, -4};
      headless::PressKey(kKeyReturn);
    } else if (flip == kFirstTitleFlip + 2) {
      headless::PressKey(kKeyEscape);
    } else if (next < steps.size() && (enteringName == 1 || next >= 3)) {
      if (next < 3) {
        EXPECT_EQ(musicOn, 1) << "in the name";
      }
      steps[next++]();
    }
  });
  EXPECT_EQ(Run(), 0) << message_;
  ASSERT_EQ(next, steps.size()) << "the game earned no row";
  LoadHallOfFame();
  EXPECT_EQ(fameNames[3], "MXM");
  EXPECT_EQ(MusicRecords(), 2) << "once at the start, once on the title";
}

// The game's recording holds what the game asked, and M is not asked by the game: a game played
// with M pressed in play, in a pause and on the title before it is recorded as the same game
// played without.
TEST_F(MusicKeyTest, MLeavesTheRecordedGameAsItWas) {
  auto record = [&](bool withM) {
    headless::Stop();
    headless::Start();
    headless::ScriptGui({{GuiEventKind::kGadgetAction, "Play"}});
    ResetAllState();
    std::filesystem::remove_all(ScoreFolder());
    const auto m = [withM] {
      if (withM) PressM();
    };
    int delays = 0;
    headless::OnFlip([&](int flip) {
      const int frame = flip - kFirstTitleFlip;
      if (frame == 0) {
        // No row for the game: no name entry.
        fameScores.assign(kFameRows, 1000000);
        m();
        headless::PressKey(kKeyReturn);
      }
      if (frame > 0 && frame % 7 == 0)
        headless::MoveMouse(40 + (frame * 37) % 380, 20 + (frame * 53) % 400);
      if (frame % 40 == 5) headless::SetMouseButton(1, true);
      if (frame % 40 == 25) headless::SetMouseButton(1, false);
      if (frame == 10 || frame == 11 || frame == 90) m();
      if (frame == 50) {
        headless::PressKey(kKeyP);
        headless::OnDelay([&](int) {
          if (++delays == 20) m();
          if (delays == 40) headless::PressKey(kKeyP);
        });
      }
      if (frame == 150) headless::PressKey(kKeyEscape);
      if (frame == 153) headless::PressKey(kKeyEscape);
    });
    EXPECT_EQ(Run(), 0) << message_;
    EXPECT_EQ(musicOn, withM ? 0 : 1) << "M pressed five times";
    return ReadFileBytes(ReplayFilePath(-1));
  };
  const std::string without = record(false);
  const std::string with = record(true);
  ASSERT_GT(without.size(), 100u);
  EXPECT_TRUE(with == without) << "the replay files differ";
}

// A controller's Back keeps standing for what the title reads, F1 (the reset question), and not
// for M, which the title does not ask about.
TEST_F(MusicKeyTest, AControllersBackKeepsItsMeaning) {
  headless::OnFlip([&](int flip) {
    if (flip == kFirstTitleFlip)
      platform_internal::InjectPadButton(1, kPadBack, true);
    if (flip == kFirstTitleFlip + 1)
      platform_internal::InjectPadButton(1, kPadBack, false);
    if (flip == kFirstTitleFlip + 3) {
      EXPECT_EQ(resetAsked, 1);
      headless::PressKey(kKeyN);
      headless::PressKey(kKeyEscape);
    }
  });
  EXPECT_EQ(Run(), 0) << message_;
  EXPECT_EQ(musicOn, 1);
  EXPECT_EQ(MusicRecords(), 1);
}

}  // namespace
