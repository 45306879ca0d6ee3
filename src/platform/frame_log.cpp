/*
 * Appends a text line for each reported renderer or flip to a file named by an environment
 * variable; without that file the reports do nothing.
 */
#include "platform/frame_log.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

namespace {

std::FILE* File() {
  // Opened once, at the first call, losing any old contents; an unset or empty path or a failed
  // open keeps the log off until exit.
  static std::FILE* file = [] {
    const char* path = std::getenv("ZIRKULON_FRAME_LOG");
    return path && *path ? std::fopen(path, "w") : nullptr;
  }();
  return file;
}

}  // namespace

namespace frame_log {

bool On() {
  return File() != nullptr;
}

// Nanoseconds on a clock that never steps back: only differences between times mean anything.
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Renderer(const char* name) {
  if (!On()) return;
  std::fprintf(File(), "renderer %s\n", name);
  std::fflush(File());
}

// Flushed at once: the measuring side reads the file while the game runs.
void Flip(int number, std::int64_t entered, std::int64_t woke, std::int64_t shown, bool drawn) {
  if (!On()) return;
  std::fprintf(File(), "flip %d %" PRId64 " %" PRId64 " %" PRId64 " %d\n", number, entered, woke,
               shown, drawn ? 1 : 0);
  std::fflush(File());
}

}  // namespace frame_log
