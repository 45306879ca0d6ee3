// The polynomials, the three-part pi/2 and the order of every operation are those of Sun's
// fdlibm, as FreeBSD and musl carry them today:
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this software is freely granted,
//   provided that this notice is preserved.
// Every step is a plain IEEE double operation, and the build forbids contracting a multiply
// and an add into one, so every compiler and processor rounds each step alike.
#include "platform/trigonometry.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

std::uint64_t Bits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

int BiasedExponent(double x) {
  return static_cast<int>((Bits(x) >> 52) & 0x7ff);
}

// The sign, exponent and first 20 bits of the mantissa of |x|: the thresholds below are exact
// in these bits.
std::uint32_t HighBits(double x) {
  return static_cast<std::uint32_t>(Bits(x) >> 32) & 0x7fffffff;
}

// sin(x + y) for |x + y| <= pi/4, y the tail of x (0 when there is none).
double SinKernel(double x, double y, bool hasTail) {
  constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                   S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                   S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
  const double z = x * x;
  const double w = z * z;
  const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  const double v = z * x;
  if (!hasTail) return x + v * (S1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x + y| <= pi/4.
double CosKernel(double x, double y) {
  constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                   C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                   C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
  const double z = x * x;
  const double w = z * z;
  const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const double hz = 0.5 * z;
  const double one = 1.0 - hz;
  return one + (((1.0 - one) - hz) + (z * r - x * y));
}

constexpr double kReducedExactlyBelow = 1647099.3291652855;  // 2^20 * pi/2

// x - n * pi/2 as head + tail, for |x| < 2^20 * pi/2; answers n.
int ReduceByHalfPi(double x, double& head, double& tail) {
  constexpr double kToInt = 1.5 / 2.220446049250313080847e-16;  // rounds to a whole number
  constexpr double kInvHalfPi = 6.36619772367581382433e-01;
  constexpr double kHalfPi1 = 1.57079632673412561417e+00, kHalfPi1Tail = 6.07710050650619224932e-11;
  constexpr double kHalfPi2 = 6.07710050630396597660e-11, kHalfPi2Tail = 2.02226624879595063154e-21;
  constexpr double kHalfPi3 = 2.02226624871116645580e-21, kHalfPi3Tail = 8.47842766036889956997e-32;
  constexpr double kQuarterPi = 7.85398163397448278999e-01;

  // Within 9/4 pi, a multiple of pi/2 is taken off at once, except near the multiples
  // themselves, where the difference needs the longer way below.
  const std::uint32_t ix = HighBits(x);
  const bool nearMultiple = (ix & 0xfffff) == 0x921fb || ix == 0x4012d97c || ix == 0x401921fb;
  if (ix <= 0x401c463b && !nearMultiple) {
    const int k = ix <= 0x4002d97c ? 1 : ix <= 0x400f6a7a ? 2 : ix <= 0x4015fdbc ? 3 : 4;
    const double sign = x < 0 ? -1.0 : 1.0;
    const double z = x - sign * k * kHalfPi1;
    head = z - sign * k * kHalfPi1Tail;
    tail = (z - head) - sign * k * kHalfPi1Tail;
    return x < 0 ? -k : k;
  }

  double fn = x * kInvHalfPi + kToInt - kToInt;
  int n = static_cast<int>(fn);
  double r = x - fn * kHalfPi1;
  double w = fn * kHalfPi1Tail;
  if (r - w < -kQuarterPi) {
    --n, fn -= 1.0;
    r = x - fn * kHalfPi1;
    w = fn * kHalfPi1Tail;
  } else if (r - w > kQuarterPi) {
    ++n, fn += 1.0;
    r = x - fn * kHalfPi1;
    w = fn * kHalfPi1Tail;
  }
  head = r - w;
  const int ex = BiasedExponent(x);
  if (ex - BiasedExponent(head) > 16) {  // cancellation: take the next 33 bits of pi/2
    double t = r;
    w = fn * kHalfPi2;
    r = t - w;
    w = fn * kHalfPi2Tail - ((t - r) - w);
    head = r - w;
    if (ex - BiasedExponent(head) > 49) {  // and the next
      t = r;
      w = fn * kHalfPi3;
      r = t - w;
      w = fn * kHalfPi3Tail - ((t - r) - w);
      head = r - w;
    }
  }
  tail = (r - head) - w;
  return n;
}

// The quadrant and reduced angle of x; false for infinities and NaN. Beyond 2^20 * pi/2 (about
// 94 million degrees, days of play) the angle is first brought into one turn by fmod, which is
// exact everywhere; the result there is less accurate but still the same on every system.
bool Reduce(double x, int& n, double& head, double& tail) {
  if (!std::isfinite(x)) return false;
  if (std::fabs(x) >= kReducedExactlyBelow) x = std::fmod(x, 2 * std::numbers::pi);
  n = ReduceByHalfPi(x, head, tail);
  return true;
}

constexpr double kPi = 3.1415926535897931160e+00, kPiTail = 1.2246467991473531772e-16;

double Atan(double x) {
  constexpr double kAtanHigh[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                  9.82793723247329054082e-01, 1.57079632679489655800e+00};
  constexpr double kAtanLow[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                 1.39033110312309984516e-17, 6.12323399573676603587e-17};
  constexpr double aT[] = {
      3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
      -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
      6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
      -3.65315727442169155270e-02, 1.62858201153657823623e-02};
  const bool negative = std::signbit(x);
  const double ax = std::fabs(x);
  if (std::isnan(x)) return x;
  if (ax >= 0x1p66) return negative ? -kAtanHigh[3] : kAtanHigh[3];
  int id;
  if (ax < 0.4375) {
    if (ax < 0x1p-27) return x;
    id = -1;
  } else if (ax < 1.1875) {
    if (ax < 0.6875) {
      id = 0;
      x = (2.0 * ax - 1.0) / (2.0 + ax);
    } else {
      id = 1;
      x = (ax - 1.0) / (ax + 1.0);
    }
  } else if (ax < 2.4375) {
    id = 2;
    x = (ax - 1.5) / (1.0 + 1.5 * ax);
  } else {
    id = 3;
    x = -1.0 / ax;
  }
  const double z = x * x;
  const double w = z * z;
  const double s1 =
      z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
  const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const double result = kAtanHigh[id] - ((x * (s1 + s2) - kAtanLow[id]) - x);
  return negative ? -result : result;
}

}  // namespace

double SinRadians(double x) {
  if (HighBits(x) <= 0x3fe921fb) {  // within about pi/4: no reduction
    if (std::fabs(x) < 0x1p-26) return x;
    return SinKernel(x, 0.0, false);
  }
  int n;
  double head, tail;
  if (!Reduce(x, n, head, tail)) return x - x;
  switch (n & 3) {
    case 0:
      return SinKernel(head, tail, true);
    case 1:
      return CosKernel(head, tail);
    case 2:
      return -SinKernel(head, tail, true);
    default:
      return -CosKernel(head, tail);
  }
}

double CosRadians(double x) {
  if (HighBits(x) <= 0x3fe921fb) {
    if (std::fabs(x) < 0x1.6a09ep-27) return 1.0;
    return CosKernel(x, 0.0);
  }
  int n;
  double head, tail;
  if (!Reduce(x, n, head, tail)) return x - x;
  switch (n & 3) {
    case 0:
      return CosKernel(head, tail);
    case 1:
      return -SinKernel(head, tail, true);
    case 2:
      return -CosKernel(head, tail);
    default:
      return SinKernel(head, tail, true);
  }
}

double Atan2Radians(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (x == 1.0) return Atan(y);
  const int m = (std::signbit(y) ? 1 : 0) | (std::signbit(x) ? 2 : 0);
  if (y == 0) return m == 0 || m == 1 ? y : (m == 2 ? kPi : -kPi);
  if (x == 0) return m & 1 ? -kPi / 2 : kPi / 2;
  if (std::isinf(x)) {
    if (std::isinf(y)) {
      constexpr double kCorners[] = {kPi / 4, -kPi / 4, 3 * kPi / 4, -3 * kPi / 4};
      return kCorners[m];
    }
    constexpr double kEdges[] = {0.0, -0.0, kPi, -kPi};
    return kEdges[m];
  }
  // Beyond a ratio of 2^64 the answer is a right angle or a straight one.
  const std::uint32_t ix = HighBits(x), iy = HighBits(y);
  if (ix + (64u << 20) < iy || std::isinf(y)) return m & 1 ? -kPi / 2 : kPi / 2;
  const double z = (m & 2) && iy + (64u << 20) < ix ? 0.0 : Atan(std::fabs(y / x));
  switch (m) {
    case 0:
      return z;
    case 1:
      return -z;
    case 2:
      return kPi - (z - kPiTail);
    default:
      return (z - kPiTail) - kPi;
  }
}

double SinDeg(double degrees) {
  return SinRadians(degrees * (std::numbers::pi / 180.0));
}
double CosDeg(double degrees) {
  return CosRadians(degrees * (std::numbers::pi / 180.0));
}
double Atan2Deg(double y, double x) {
  return Atan2Radians(y, x) * (180.0 / std::numbers::pi);
}
