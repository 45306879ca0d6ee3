#include "platform/sdl/emulated_gpu.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

#include "platform/os/os.h"

namespace {

bool SoftwareAskedFor() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  return value && *value && std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0;
}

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

}  // namespace

bool OnlyEmulatedGpu(SDL_Window* window) {
  return SoftwareAskedFor() || !os::GpuDeviceVisible() || XServerLacksDirectRendering(window);
}
