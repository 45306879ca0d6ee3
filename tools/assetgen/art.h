// Pieces of the game's look shared by several images: the lit sphere every ball is drawn as,
// the ball colours, and the star field.
#pragma once

#include <functional>

#include "canvas.h"
#include "rng.h"

// The colours the ring's balls come in, for decorations outside the play field.
extern const Color kBallColors[5];

// The lit colour of a sphere of the given radius and base colour at `offset` from its centre
// (inside the sphere): light from the upper left, a sharp highlight, a cool rim light at the
// lower right, and never fully dark.
Color ShadeSphere(Vec2 offset, float radius, Color base);

// Paints a glowing ball (sphere plus a soft halo of its colour) on an opaque canvas.
void DrawGlowingBall(Canvas& canvas, Vec2 centre, float radius, Color color);

// Scatters `count` stars; `brightness(p)` in [0, 1] scales them by where they land.
void DrawStars(Canvas& canvas, Rng& rng, int count, const std::function<float(Vec2)>& brightness);
