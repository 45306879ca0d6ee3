// SDL's game controllers: each one plugged in is opened, at start or at any moment later, and
// let go when it is pulled out; its buttons and sticks go to the shared mapping (controller.cpp).
// SDL maps the controllers it knows; a player's gamecontrollerdb.txt beside the program adds more.
#include <SDL.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/controller.h"
#include "platform/sdl/sdl_backend.h"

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

bool Button(Uint8 button, PadButton& pad) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      pad = kPadA;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      pad = kPadB;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      pad = kPadX;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      pad = kPadY;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      pad = kPadBack;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      pad = kPadStart;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      pad = kPadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      pad = kPadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      pad = kPadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      pad = kPadRight;
      return true;
    default:
      return false;
  }
}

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

void AxisMoved(SDL_JoystickID id, Uint8 axis, int value) {
  auto found = opened.find(id);
  if (found == opened.end()) return;
  SDL_GameController* controller = found->second;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
    case SDL_CONTROLLER_AXIS_LEFTY:
      InjectPadStick(id, kMovingStick, Axis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                     Axis(controller, SDL_CONTROLLER_AXIS_LEFTY));
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
    case SDL_CONTROLLER_AXIS_RIGHTY:
      InjectPadStick(id, kPointingStick, Axis(controller, SDL_CONTROLLER_AXIS_RIGHTX),
                     Axis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
      bool& pulled = triggerPulled[id];
      const bool pulledNow = value >= (pulled ? kTriggerLetGo : kTriggerPulled);
      if (pulledNow == pulled) break;
      pulled = pulledNow;
      InjectPadButton(id, kPadTrigger, pulled);
      break;
    }
  }
}

}  // namespace

void StartControllers(const std::string& folder) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // play on without them
  const std::string mappings = folder + "/gamecontrollerdb.txt";
  if (std::FILE* file = std::fopen(mappings.c_str(), "rb")) {
    std::fclose(file);
    if (SDL_GameControllerAddMappingsFromFile(mappings.c_str()) < 0)
      std::fprintf(stderr, "Zirkulon: %s: %s\n", mappings.c_str(), SDL_GetError());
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
    case SDL_CONTROLLERBUTTONUP: {
      PadButton button;
      if (opened.count(event.cbutton.which) && Button(event.cbutton.button, button))
        InjectPadButton(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      AxisMoved(event.caxis.which, event.caxis.axis, event.caxis.value);
      return true;
    default:
      return false;
  }
}

}  // namespace sdl_backend
