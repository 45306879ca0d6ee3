// A whole game played with controllers alone, on the real SDL back end with SDL's virtual
// joysticks and its dummy drivers: started while B is held on the title, aimed with both sticks,
// charged and fired, a second controller plugged in mid-game, its trigger resting half pulled,
// and pulled out again, paused and resumed, left, a name entered with the d-pad, and the program
// ended by holding B on the title.
#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/state.h"
#include "platform/audio/device.h"
#include "platform/backend.h"
#include "platform/input.h"
#include "platform/system.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "support/backends.h"
#include "support/reset_state.h"
#include "test_support.h"

namespace {

// A virtual controller with SDL's standard layout: its buttons and axes are SDL's own.
class VirtualPad {
 public:
  void Attach() {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
  }
  void Detach() {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void Axis(SDL_GameControllerAxis axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
  }
  // The right trigger pulled from 0 to 32767: SDL spreads the trigger over the whole range of
  // the virtual axis.
  void Trigger(int value) { Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 2 * value - 32768); }
  bool Attached() const { return joystick_ != nullptr; }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

// What the game shows, from what it asked about in the last frame.
enum class Screen { kOther, kTitle, kNameEntry, kPlay };

// A step waits for its moment, then acts; the steps run in order, looked at after every flip and
// every sleep.
struct Step {
  const char* what;
  std::function<bool()> ready;
  std::function<void()> act;
};

class ControllerGameTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    headless::Stop();
    ResetAllState();
    setenv("XDG_DATA_HOME", (dir_ / "appdata").string().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, without which SDL keeps a controller's
    // events from the program.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    test_ = this;
    backend_ = sdl_backend::kSdlBackend;
    backend_.flip = [] {
      sdl_backend::kSdlBackend.flip();
      test_->AfterFlip();
    };
    backend_.sleep = [](int milliseconds) {
      sdl_backend::kSdlBackend.sleep(milliseconds);
      test_->AfterSleep();
    };
    backend_.end = [](int status) {
      platform_internal::StopAudio();
      platform_internal::CloseGraphics();
      SDL_Quit();
      throw headless::ProgramExit{status, ""};
    };
    backend_.fail = [](const std::string& message) { throw headless::ProgramExit{1, message}; };
    platform_internal::UseBackend(backend_);
  }
  void TearDown() override {
    UseHeadlessBackend();
    for (const char* name : {"XDG_DATA_HOME", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",
                             "SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"})
      unsetenv(name);
    ResetAllState();
    test_ = nullptr;
    TempFolderTest::TearDown();
  }

  void AfterFlip() {
    ++flips_;
    sleepsSinceFlip_ = 0;
    unsigned char* asked = AskedInput();
    screen_ = asked[kAskedMouse]        ? Screen::kPlay
              : asked[kAskedCharacters] ? Screen::kNameEntry
              : asked[kKeyF1]           ? Screen::kTitle
                                        : Screen::kOther;
    std::fill(asked, asked + kAskedInputSize, 0);
    if (charging == 1) wasCharging_ = true;
    if (wasCharging_ && charging == 0) {
      ++shots_;
      wasCharging_ = false;
    }
    RunSteps();
  }

  void AfterSleep() {
    ++sleepsSinceFlip_;
    RunSteps();
  }

  void RunSteps() {
    if (next_ < steps_.size() && steps_[next_].ready()) {
      steps_[next_].act();
      ++next_;
      stepFlip_ = flips_;
      stepTicks_ = SDL_GetTicks64();
    }
    // A run that stalls ends rather than hangs.
    if (SDL_GetTicks64() - stepTicks_ > 20000) {
      ADD_FAILURE() << "stuck before: " << (next_ < steps_.size() ? steps_[next_].what : "the end");
      platform_internal::InjectTermination();
    }
  }

  // Ready once the given flips have passed since the last step.
  std::function<bool()> After(int flips) {
    return [this, flips] { return flips_ - stepFlip_ >= flips; };
  }
  std::function<bool()> On(Screen screen) {
    return [this, screen] { return flips_ > stepFlip_ && screen_ == screen; };
  }
  // A button pressed, then let go a few frames later: SDL sees no press that is over before it
  // next looks at the controller, and a frame may pass without a look.
  void Tap(VirtualPad& pad, SDL_GameControllerButton button, const char* what) {
    steps_.push_back({what, After(3), [&pad, button] { pad.Button(button, true); }});
    steps_.push_back({what, After(3), [&pad, button] { pad.Button(button, false); }});
  }

  static inline ControllerGameTest* test_ = nullptr;
  Backend backend_{};
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int flips_ = 0, stepFlip_ = 0, sleepsSinceFlip_ = 0;
  Uint64 stepTicks_ = SDL_GetTicks64();
  Screen screen_ = Screen::kOther;
  int shots_ = 0;
  bool wasCharging_ = false;
};

TEST_F(ControllerGameTest, AWholeGameFromTheTitleToTheHallOfFame) {
  VirtualPad pad, second;
  int aimBefore = 0, shotsBefore = 0;
  Uint64 holdStart = 0;

  steps_.push_back({"plug in", After(1), [&] { pad.Attach(); }});
  // B held on the title, and Start pressed before the second is up: the hold was the title's,
  // and leaves nothing in the game.
  steps_.push_back({"the title",
                    [&] { return screen_ == Screen::kTitle && flips_ - stepFlip_ > 10; },
                    [&] {
                      fameScores.assign(kFameRows, 0);  // any score makes the table
                      holdStart = SDL_GetTicks64();
                      pad.Button(SDL_CONTROLLER_BUTTON_B, true);
                    }});
  steps_.push_back({"start", [&] { return SDL_GetTicks64() - holdStart > 400; },
                    [&] { pad.Button(SDL_CONTROLLER_BUTTON_START, true); }});
  steps_.push_back(
      {"start let go", After(3), [&] { pad.Button(SDL_CONTROLLER_BUTTON_START, false); }});
  steps_.push_back({"B held past its second", [&] { return SDL_GetTicks64() - holdStart > 1300; },
                    [&] {
                      EXPECT_EQ(screen_, Screen::kPlay) << "the hold ended the game";
                      pad.Button(SDL_CONTROLLER_BUTTON_B, false);
                    }});
  // Aiming: the moving stick moves the cross, the pointing stick points it from the cannon.
  steps_.push_back({"a game", On(Screen::kPlay), [&] {
                      aimBefore = aimX;
                      pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
                    }});
  steps_.push_back({"moving stick", After(15), [&] {
                      EXPECT_GT(aimX, aimBefore + 60);
                      pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
                      pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32767);
                    }});
  steps_.push_back({"pointing stick", After(3), [&] {
                      EXPECT_EQ(aimY, 20);
                      EXPECT_NEAR(aimX, plyX - 13, 4);
                      pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
                    }});
  // Charged with A and fired on its release.
  steps_.push_back({"charge", After(2), [&] {
                      EXPECT_EQ(aimY, 20) << "the cross stays where the stick left it";
                      shotsBefore = shots_;
                      pad.Button(SDL_CONTROLLER_BUTTON_A, true);
                    }});
  steps_.push_back({"fire", After(30), [&] {
                      EXPECT_EQ(charging, 1);
                      EXPECT_GT(meterFill, 20.0f);
                      pad.Button(SDL_CONTROLLER_BUTTON_A, false);
                    }});
  // A second controller plugged in mid-game charges with its trigger, and is pulled out while
  // the trigger is held: what it held is let go, so the shot goes. The trigger rests half
  // pulled, jittering about where it counts as pulled: it presses once and fires nothing.
  steps_.push_back({"fired", After(3), [&] {
                      EXPECT_EQ(shots_, shotsBefore + 1);
                      second.Attach();
                    }});
  steps_.push_back({"second trigger", After(3), [&] { second.Trigger(17500); }});
  for (int jitter = 0; jitter < 10; ++jitter) {
    steps_.push_back({"jitter", After(1), [&] { second.Trigger(12000); }});
    steps_.push_back({"jitter", After(1), [&] { second.Trigger(17500); }});
  }
  steps_.push_back({"pulled out", After(1), [&] {
                      EXPECT_EQ(charging, 1);
                      EXPECT_EQ(shots_, shotsBefore + 1) << "the trigger let go while resting";
                      second.Detach();
                    }});
  // Start pauses: frames stop while the game waits; Start again resumes it.
  steps_.push_back({"fired again", After(3), [&] {
                      EXPECT_EQ(shots_, shotsBefore + 2);
                      pad.Button(SDL_CONTROLLER_BUTTON_START, true);
                    }});
  steps_.push_back({"paused", [&] { return sleepsSinceFlip_ > 20; },
                    [&] { pad.Button(SDL_CONTROLLER_BUTTON_START, false); }});
  steps_.push_back({"resume", [&] { return sleepsSinceFlip_ > 60; },
                    [&] { pad.Button(SDL_CONTROLLER_BUTTON_START, true); }});
  steps_.push_back({"resumed", On(Screen::kPlay), [&] {
                      pad.Button(SDL_CONTROLLER_BUTTON_START, false);
                      pad.Button(SDL_CONTROLLER_BUTTON_B, true);  // leaves the game
                    }});
  // The name, with the d-pad: up twice (B) taken with right, down once (Z) taken with A, up
  // once (A) taken by Start as it ends the entry.
  steps_.push_back(
      {"name entry", On(Screen::kNameEntry), [&] { pad.Button(SDL_CONTROLLER_BUTTON_B, false); }});
  Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, "up");
  Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, "up");
  Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "right");
  Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, "down");
  Tap(pad, SDL_CONTROLLER_BUTTON_A, "A");
  Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, "up");
  Tap(pad, SDL_CONTROLLER_BUTTON_START, "start");
  // A stray B on the title leaves nothing; held a second, it ends the program.
  steps_.push_back({"stray B", On(Screen::kTitle), [&] {
                      EXPECT_EQ(fameNames[0], "BZA");
                      pad.Button(SDL_CONTROLLER_BUTTON_B, true);
                    }});
  steps_.push_back({"let go", After(3), [&] { pad.Button(SDL_CONTROLLER_BUTTON_B, false); }});
  steps_.push_back({"held B", After(3), [&] {
                      holdStart = SDL_GetTicks64();
                      pad.Button(SDL_CONTROLLER_BUTTON_B, true);
                    }});

  CommandLine windowed;
  windowed.screenMode = ScreenModeChoice::kWindowed;
  int status = -1;
  try {
    RunZirkulon(windowed);
  } catch (const headless::ProgramExit& exit) {
    status = exit.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(next_, steps_.size()) << "ended before: " << steps_[next_].what;
  EXPECT_GE(SDL_GetTicks64() - holdStart, 1000u);
  EXPECT_EQ(fameNames[0], "BZA");
  EXPECT_EQ(fameScores[0], score);
}

}  // namespace
