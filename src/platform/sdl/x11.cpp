#include "platform/sdl/x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <vector>

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// A manager that left may leave its check window's id behind; asking about a window that is gone
// is an error that must not end the program.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

// The window ids or atoms of a property, empty when it is not there.
std::vector<unsigned long> LongsOf(Display* display, Window window, const char* name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                         &actualType, &format, &count, &after, &data) == Success &&
      actualType == type && format == 32 && data)
    values.assign(reinterpret_cast<unsigned long*>(data),
                  reinterpret_cast<unsigned long*>(data) + count);
  if (data) XFree(data);
  return values;
}

// An EWMH manager that runs (its check window names itself) and offers full screen.
bool X11ManagerDoesFullScreen(Display* display) {
  const Window root = DefaultRootWindow(display);
  XSync(display, False);
  const auto previous = XSetErrorHandler(IgnoreXErrors);
  const auto check = LongsOf(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  const bool running =
      !check.empty() && LongsOf(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
  const auto supported = LongsOf(display, root, "_NET_SUPPORTED", XA_ATOM);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XSync(display, False);
  XSetErrorHandler(previous);
  return running && std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
}
#endif

}  // namespace

// An X server that hands out direct rendering has DRI3 or DRI2, or NVIDIA's GLX.
bool XServerLacksDirectRendering([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return false;
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
    if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return false;
  return true;
#else
  return false;
#endif
}

bool WindowManagerDoesFullScreen([[maybe_unused]] SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return X11ManagerDoesFullScreen(info.info.x11.display);
#endif
  return true;
}
