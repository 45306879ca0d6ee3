/*
 * Joins three signs of software rendering, cheapest first; the window's X server is asked only
 * when neither other sign holds.
 */
#include "platform/sdl/emulated_gpu.h"

#include <cstdlib>
#include <cstring>

#include "platform/os/os.h"
#include "platform/sdl/x11.h"

namespace {

bool SoftwareAskedFor() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty, "0" and "false" mean no; the match is case-sensitive, so "False" means yes.
  return value && *value && std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0;
}

}  // namespace

bool OnlyEmulatedGpu(SDL_Window* window) {
  return SoftwareAskedFor() || !os::GpuDeviceVisible() || XServerLacksDirectRendering(window);
}
