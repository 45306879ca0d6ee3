// SDL's game controllers: each one plugged in is opened, at start or at any moment later, and
// let go when it is pulled out; its buttons and sticks go to the shared mapping (controller.cpp).
// SDL maps the controllers it knows; a player's gamecontrollerdb.txt beside the program adds more.
#include <SDL.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "platform/input/feed.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/system.h"

namespace sdl_backend {
namespace {

using namespace platform_internal;

// The trigger counts as pulled beyond the first and as let go below the second, so a trigger
// resting near the middle does not flicker.
constexpr int kTriggerPulled = 16384;
constexpr int kTriggerLetGo = 8192;

std::map<SDL_JoystickID, SDL_GameController*> opened;
std::map<SDL_JoystickID, bool> triggerPulled;

float Axis(SDL_GameController* controller, SDL_GameControllerAxis axis) {
  return static_cast<float>(SDL_GameControllerGetAxis(controller, axis)) / 32767.0f;
}

// SDL's buttons that play, and what they are to the mapping.
constexpr std::pair<SDL_GameControllerButton, PadButton> kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
};

void Opened(int deviceIndex) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (opened.count(id)) return;  // SDL tells of the controllers present at start twice
  if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) opened[id] = controller;
}

void Closed(SDL_JoystickID id) {
  auto found = opened.find(id);
  if (found == opened.end()) return;
  SDL_GameControllerClose(found->second);
  opened.erase(found);
  triggerPulled.erase(id);
  ForgetPad(id);
}

// The sticks and the trigger as they stand. They are read rather than taken from SDL's events:
// SDL keeps a stick's first movement as its resting place, without an event, where the driver
// reports no rest on opening (the browser's).
void ReadAxes(SDL_JoystickID id, SDL_GameController* controller) {
  InjectPadStick(id, kMovingStick, Axis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                 Axis(controller, SDL_CONTROLLER_AXIS_LEFTY));
  InjectPadStick(id, kPointingStick, Axis(controller, SDL_CONTROLLER_AXIS_RIGHTX),
                 Axis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
  bool& pulled = triggerPulled[id];
  const int trigger = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  const bool pulledNow = trigger >= (pulled ? kTriggerLetGo : kTriggerPulled);
  if (pulledNow == pulled) return;
  pulled = pulledNow;
  InjectPadButton(id, kPadTrigger, pulled);
}

}  // namespace

void StartControllers(const std::string& folder) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // play on without them
  const std::string mappings = folder + "/gamecontrollerdb.txt";
  if (std::FILE* file = std::fopen(mappings.c_str(), "rb")) {
    std::fclose(file);
    if (SDL_GameControllerAddMappingsFromFile(mappings.c_str()) < 0)
      std::fprintf(stderr, "%s: %s: %s\n", ProgramName().c_str(), mappings.c_str(), SDL_GetError());
  }
}

bool HandleControllerEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Opened(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Closed(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!opened.count(event.cbutton.which)) return true;
      for (const auto& [sdlButton, button] : kButtons)
        if (event.cbutton.button == sdlButton)
          InjectPadButton(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      return true;  // read by ReadControllers
    default:
      return false;
  }
}

void ReadControllers() {
  for (const auto& [id, controller] : opened) ReadAxes(id, controller);
}

}  // namespace sdl_backend
