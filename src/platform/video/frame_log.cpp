#include "platform/video/frame_log.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/os/os.h"

namespace {

std::FILE* File() {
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

std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::int64_t ProcessCpu() {
  return os::ProcessCpuTime();
}

void Renderer(const char* name) {
  if (!On()) return;
  std::fprintf(File(), "renderer %s\n", name);
  std::fflush(File());
}

// The measuring side reads the file while the game runs: the first frames go out at once, the
// rest about once a second, so the log itself costs next to nothing.
void Flip(int number, std::int64_t entered, std::int64_t woke, std::int64_t shown, bool drawn) {
  if (!On()) return;
  std::fprintf(File(), "flip %d %" PRId64 " %" PRId64 " %" PRId64 " %d %" PRId64 "\n", number,
               entered, woke, shown, drawn ? 1 : 0, ProcessCpu());
  if (number <= 5 || number % 60 == 0) std::fflush(File());
}

void Event(const char* name) {
  if (!On()) return;
  std::fprintf(File(), "%s %" PRId64 " %" PRId64 "\n", name, Now(), ProcessCpu());
  std::fflush(File());
}

}  // namespace frame_log
