// The game's own trigonometry against glibc's long double functions, which are exact enough to
// judge the last place of a double. (Other systems' long double functions are not, far from
// zero turns: the test of the same bits everywhere covers those systems.)
#include <cmath>

#include "angle_sweep.h"
#include "platform/trigonometry.h"
#include "test_support.h"

namespace {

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

}  // namespace
