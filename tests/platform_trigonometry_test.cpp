// The game's own trigonometry: exact where the angles make it exact, and the very same bits on
// every system and compiler.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ios>
#include <limits>

#include "angle_sweep.h"
#include "platform/trigonometry.h"
#include "test_support.h"

namespace {

TEST(TrigonometryTest, EdgesAndExactAnswers) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(SinDeg(0), 0.0);
  EXPECT_EQ(CosDeg(0), 1.0);
  EXPECT_EQ(Atan2Deg(0, 1), 0.0);
  EXPECT_EQ(Atan2Deg(1, 0), 90.0);
  EXPECT_EQ(Atan2Deg(-1, 0), -90.0);
  EXPECT_EQ(Atan2Deg(0.0, -1), 180.0);
  EXPECT_EQ(Atan2Deg(-0.0, -1), -180.0);
  EXPECT_EQ(Atan2Deg(1, 1), 45.0);
  EXPECT_EQ(Atan2Deg(-1, -1), -135.0);
  EXPECT_TRUE(std::isnan(SinDeg(inf)));
  EXPECT_TRUE(std::isnan(CosDeg(std::nan(""))));
  EXPECT_TRUE(std::isnan(Atan2Deg(std::nan(""), 1)));
  // Angles far past any game's length stay finite and bounded.
  EXPECT_LE(std::fabs(SinDeg(1e300)), 1.0);
  EXPECT_LE(std::fabs(CosDeg(-3e9)), 1.0);
}

// Pinned near the right angles, where taking off a multiple of pi/2 cancels nearly every bit of
// the angle and the reduction must take its longer way: the cosine at 270 degrees is not 0 but
// that of the double nearest 3/2 pi. Each value lies within half a unit in the last place of the
// true one; a random sweep almost never comes this close.
TEST(TrigonometryTest, PinnedNearTheRightAngles) {
  struct Case {
    double degrees, sin, cos;
  };
  const Case cases[] = {
      {269.0, -0x1.ffec097f5af8ap-1, -0x1.1df0b2b89dd1ap-6},
      {269.9999, -0x1.fffffffffca69p-1, -0x1.d4821ce8d2c44p-20},
      {270.0, -1.0, -0x1.a79394c9e8a0ap-53},
      {270.00001, -0x1.fffffffffff77p-1, 0x1.76ce7d7961af9p-23},
      {271.0, -0x1.ffec097f5af8ap-1, 0x1.1df0b2b89dcbp-6},
      {-270.0, 1.0, -0x1.a79394c9e8a0ap-53},
      {-90.0, -1.0, 0x1.1a62633145c07p-54},
      {90.0, 1.0, 0x1.1a62633145c07p-54},
      {180.0, 0x1.1a62633145c07p-53, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(SinDeg(c.degrees), c.sin) << std::hexfloat << SinDeg(c.degrees);
    EXPECT_EQ(CosDeg(c.degrees), c.cos) << std::hexfloat << CosDeg(c.degrees);
  }
}

// Pinned: the bits of a sweep, hashed. A replay recorded on one system must play to the same
// frame on another, so no system or compiler may round any step of these differently.
TEST(TrigonometryTest, TheSameBitsOnEverySystem) {
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](double value) {
    unsigned char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  };
  SweepAngles([&](double degrees, double y, double x) {
    mix(SinDeg(degrees));
    mix(CosDeg(degrees));
    mix(Atan2Deg(y, x));
  });
  EXPECT_EQ(hash, 8006518648626914745u);
}

}  // namespace
