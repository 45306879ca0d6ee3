// Smooth value noise for clouds, nebulae and surface grain.
#pragma once

#include <cstdint>

// Value noise in [0, 1] with a lattice spacing of 1.
float ValueNoise(float x, float y, std::uint32_t seed);
// Sum of octaves of value noise, each twice the frequency and half the weight; in [0, 1].
float Fbm(float x, float y, int octaves, std::uint32_t seed);
