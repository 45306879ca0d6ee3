// A small seeded random generator (SplitMix64). The standard library's distributions may differ
// between library versions, so every random number the generator uses comes from here.
#pragma once

#include <cstdint>

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1 << 24); }
  float Range(float low, float high) { return low + (high - low) * Uniform(); }
  // Uniform integer in [low, high].
  int Int(int low, int high) {
    return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // Uniform in [-1, 1).
  float Signed() { return 2.0f * Uniform() - 1.0f; }

 private:
  std::uint64_t state_;
};
