// The window system's events for the SDL back end: keys as Windows virtual-key codes, typed
// text, the mouse on the 640x480 screen, the close box, the focus, the window uncovered or
// resized, and files dropped onto it. Alt+Enter and F11 switch the screen mode.
#include <SDL.h>

#include "platform/backend.h"
#include "platform/input/feed.h"
#include "platform/sdl/sdl_backend.h"

namespace sdl_backend {
namespace {

using namespace platform_internal;

int VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 97 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return 17;
    case SDLK_LALT:
    case SDLK_RALT:
      return 18;
    case SDLK_PAUSE:
      return 19;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_SPACE:
      return 32;
    case SDLK_PAGEUP:
      return 33;
    case SDLK_PAGEDOWN:
      return 34;
    case SDLK_END:
      return 35;
    case SDLK_HOME:
      return 36;
    case SDLK_LEFT:
      return 37;
    case SDLK_UP:
      return 38;
    case SDLK_RIGHT:
      return 39;
    case SDLK_DOWN:
      return 40;
    case SDLK_INSERT:
      return 45;
    case SDLK_DELETE:
      return 46;
    case SDLK_KP_0:
      return 96;
    default:
      return 0;
  }
}

bool SwitchesScreenMode(const SDL_Keysym& key) {
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

// Latin-1 characters of UTF-8 text; other characters are dropped.
void QueueUtf8(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    unsigned code = *p;
    int extra = code < 0x80 ? 0 : (code & 0xE0) == 0xC0 ? 1 : (code & 0xF0) == 0xE0 ? 2 : 3;
    if (extra > 0) code &= 0x3F >> extra;
    ++p;
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) code = (code << 6) | (*p & 0x3F);
    if (code >= 32 && code <= 255 && code != 127) InjectChar(static_cast<int>(code));
  }
}

void HandleEvent(const SDL_Event& event) {
  if (HandleControllerEvent(event)) return;
  switch (event.type) {
    case SDL_QUIT:
      InjectTermination();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      // Alt+Enter and F11 switch the screen mode at any moment and are not the game's keys.
      if (down && SwitchesScreenMode(event.key.keysym)) {
        if (!event.key.repeat) SwitchFullScreen();
        break;
      }
      const int key = VirtualKey(event.key.keysym.sym);
      if (key) InjectKey(key, down, event.key.repeat != 0);
      // Backspace and Return type their control characters, with repeats like any typing.
      if (down && (key == 8 || key == 13)) InjectChar(key);
      break;
    }
    case SDL_TEXTINPUT:
      QueueUtf8(event.text.text);
      break;
    case SDL_MOUSEMOTION: {
      int x = event.motion.x, y = event.motion.y;
      WindowToScreen(x, y);
      InjectMouseMove(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL's left, right and middle are buttons 1, 2 and 3 of the game.
      const int button = event.button.button == SDL_BUTTON_LEFT     ? 1
                         : event.button.button == SDL_BUTTON_RIGHT  ? 2
                         : event.button.button == SDL_BUTTON_MIDDLE ? 3
                                                                    : 0;
      int x = event.button.x, y = event.button.y;
      WindowToScreen(x, y);
      InjectMouseMove(x, y);
      if (button) InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_DROPFILE:
      InjectDroppedFile(event.drop.file);
      SDL_free(event.drop.file);
      break;
    // The renderer lost the frame on screen (and with the device, every texture).
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      RestoreAfterRendererReset(event.type == SDL_RENDER_DEVICE_RESET);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          InjectCloseRequest();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          InjectFocusChange(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          InjectFocusChange(true);
          break;
        // A still screen is not shown again by the next flip: a window uncovered or resized
        // gets the frame on screen at once.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          PresentLastFrame();
          break;
      }
      break;
  }
}

}  // namespace

void PumpEvents() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  // The game asks for input several times a frame, within microseconds; asking the window system
  // once a millisecond sees every event as soon and spares a system call per question.
  static Uint64 lastPump = ~Uint64{0};
  const Uint64 now = SDL_GetTicks64();
  if (now == lastPump) return;
  lastPump = now;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  ReadControllers();
}

void WaitForEvents(int milliseconds) {
  if (!SDL_WasInit(SDL_INIT_EVENTS) || TerminationRequested()) return;
  SDL_Event event;
  if (!SDL_WaitEventTimeout(&event, milliseconds)) return;
  HandleEvent(event);
  while (SDL_PollEvent(&event)) HandleEvent(event);
  ReadControllers();
}

}  // namespace sdl_backend
