// A sweep of angles and points for the trigonometry tests.
#pragma once

#include <cstdint>

// A sweep of the angles a game meets: small ones, the ring's growing ones, the cannon's.
template <typename Visit>
void SweepAngles(Visit visit) {
  std::uint64_t state = 88172645463325252ull;
  auto uniform = [&state] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return static_cast<double>(state >> 11) * 0x1p-53;
  };
  for (int i = 0; i < 200000; ++i) {
    const double degrees = (uniform() - 0.5) * (i % 2 ? 720.0 : 200000.0);
    const double y = uniform() - 0.5, x = uniform() - 0.5;
    visit(degrees, y, x);
  }
}
