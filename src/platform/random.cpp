// The generator of uniform integers behind SeedRnd and Rand: PCG32, small, fast and the same on
// every platform for the same seed.
#include <cstdint>
#include <utility>

#include "platform/system.h"

namespace {

std::uint64_t rngState = 0x853c49e6748fea9bULL;
const std::uint64_t kRngIncrement = 0xda3e39cb94b95bdbULL;

std::uint32_t NextRandom() {
  const std::uint64_t old = rngState;
  rngState = old * 6364136223846793005ULL + kRngIncrement;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<std::uint32_t>(old >> 59u);
  return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

}  // namespace

void SeedRnd(int seed) {
  rngState = 0;
  NextRandom();
  rngState += static_cast<std::uint32_t>(seed);
  NextRandom();
}

int Rand(int low, int high) {
  if (high < low) std::swap(low, high);
  const std::uint64_t range = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
  if (range > 0xFFFFFFFFull) return static_cast<int>(NextRandom());
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = (0x100000000ull / range) * range;
  std::uint64_t value;
  do value = NextRandom();
  while (value >= limit);
  return static_cast<int>(low + static_cast<std::int64_t>(value % range));
}

std::uint64_t RandState() {
  return rngState;
}

void SetRandState(std::uint64_t state) {
  rngState = state;
}
