// The game's own trigonometry: accurate to the last place, exact where the game's angles make
// it exact, and the very same bits on every system and compiler.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/trigonometry.h"
#include "test_support.h"

namespace {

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

double UnitsInTheLastPlace(double value, long double reference) {
  const double ulp = std::nextafter(std::fabs(static_cast<double>(reference)), 1e300) -
                     std::fabs(static_cast<double>(reference));
  return static_cast<double>(std::fabs(static_cast<long double>(value) - reference)) / ulp;
}

// Sine and cosine within one unit in the last place; the arctangent of a quotient within two,
// as the quotient itself is rounded first.
TEST(TrigonometryTest, AccurateToTheLastPlaces) {
  double sineAndCosine = 0, arctangent = 0;
  SweepAngles([&](double degrees, double y, double x) {
    const long double radians = degrees * (3.141592653589793 / 180.0);  // as the game rounds it
    sineAndCosine =
        std::fmax(sineAndCosine, UnitsInTheLastPlace(SinDeg(degrees), std::sin(radians)));
    sineAndCosine =
        std::fmax(sineAndCosine, UnitsInTheLastPlace(CosDeg(degrees), std::cos(radians)));
    arctangent = std::fmax(
        arctangent,
        UnitsInTheLastPlace(Atan2Radians(y, x), std::atan2(static_cast<long double>(y), x)));
  });
  EXPECT_LT(sineAndCosine, 1.0);
  EXPECT_LT(arctangent, 2.0);
}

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
