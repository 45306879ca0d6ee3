/*
 * Makes repeatable noise without tables or stored state: a hash gives each lattice point and seed
 * a fixed value, ValueNoise blends the four points around a position, and Fbm sums several scales
 * of that.
 */
#include "noise.h"

#include <cmath>

namespace {

float LatticeValue(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                    static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Keeps 24 bits because a float holds such integers exactly, so the result spans 0 to 1
  // inclusive.
  return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

float Smooth(float t) {
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float ValueNoise(float x, float y, std::uint32_t seed) {
  // Floor rather than a plain cast keeps negative positions continuous: -0.25 lies in cell -1 at
  // 0.75.
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float tx = Smooth(x - fx), ty = Smooth(y - fy);
  const float a = LatticeValue(ix, iy, seed), b = LatticeValue(ix + 1, iy, seed);
  const float c = LatticeValue(ix, iy + 1, seed), d = LatticeValue(ix + 1, iy + 1, seed);
  const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float Fbm(float x, float y, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * ValueNoise(x, y, seed + 101u * static_cast<std::uint32_t>(i));
    total += weight;
    x = x * 2.0f + 17.3f;
    y = y * 2.0f - 9.1f;
    weight *= 0.5f;
  }
  // Dividing by the summed weights, 0.875 for three octaves, keeps the result in range. It needs
  // at least one octave.
  return sum / total;
}
