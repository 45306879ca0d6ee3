// Trigonometry in degrees, worked in double precision; callers store the results as floats.
#pragma once

#include <cmath>
#include <numbers>

inline double CosDeg(double degrees) {
  return std::cos(degrees * (std::numbers::pi / 180.0));
}
inline double SinDeg(double degrees) {
  return std::sin(degrees * (std::numbers::pi / 180.0));
}
// The direction of (x, y) in degrees, from -180 to 180.
inline double Atan2Deg(double y, double x) {
  return std::atan2(y, x) * (180.0 / std::numbers::pi);
}
