// Sine, cosine and arctangent that give the same bits on every system. Each system's own
// library may round the last bit of a double differently, and a replayed game must take the
// same path as the recorded one, thousands of frames later, on another system. Computed in
// double precision; callers store the results as floats where the game keeps them.
#pragma once

double SinRadians(double radians);
double CosRadians(double radians);
// The direction of (x, y) in radians, from -pi to pi.
double Atan2Radians(double y, double x);

// In degrees: the angle is taken to radians as degrees * (pi / 180), in double precision.
double SinDeg(double degrees);
double CosDeg(double degrees);
// The direction of (x, y) in degrees, from -180 to 180.
double Atan2Deg(double y, double x);
