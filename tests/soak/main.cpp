// The long soak: zirkulon_soak FRAMES SEED [SEEDS], FRAMES split over SEEDS seeds from SEED on.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "soak.h"

// Runs one soak per seed, all in the same temporary data folder, and prints each result. Exits
// with 0 when no seed broke a rule, 1 when one did, 2 on bad arguments or when the folder can't be
// made.
int main(int argc, char** argv) {
  const long frames = argc > 1 ? std::atol(argv[1]) : 100000;
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1;
  const int seeds = argc > 3 ? std::atoi(argv[3]) : 1;
  if (frames <= 0 || seeds <= 0) {
    std::fprintf(stderr, "usage: zirkulon_soak FRAMES SEED [SEEDS]\n");
    return 2;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "zirkulon-soak-XXXXXX").string();
  // mkdtemp writes over the X's in place, so pattern names the new folder from here on.
  if (!mkdtemp(pattern.data())) return 2;
  int failures = 0;
  for (int i = 0; i < seeds; ++i) {
    // Whole division: 100000 frames over 3 seeds run 33333 each.
    const SoakResult result = RunSoak(frames / seeds, seed + i, pattern);
    std::printf("seed %u: %s\n", seed + i, Describe(result).c_str());
    std::fflush(stdout);
    failures += result.violations.empty() ? 0 : 1;
  }
  std::filesystem::remove_all(pattern);
  std::printf("%s\n", failures == 0 ? "soak passed" : "soak FAILED");
  return failures == 0 ? 0 : 1;
}
