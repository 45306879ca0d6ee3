// Numbers that several passes of play must agree on.
#pragma once

// The cannon fires, and shows its ready bullet, only while fewer bullets are in flight.
constexpr int kMaxBulletsInFlight = 5;
// The collision layer that holds this frame's level object for the bullets to test against.
constexpr unsigned kLevelObjectLayer = 1;
