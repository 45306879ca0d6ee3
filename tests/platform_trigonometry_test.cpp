// The game's own trigonometry: exact where the angles make it exact, and the very same bits on
// every system and compiler.
#include <cmath>
#include <cstdint>
#include <cstring>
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
