// The information column right of the ring: score, longest chain, level, rounds, the next ball,
// the meter's label and the time left.
#pragma once

#include <string>

// Drawn in the colour and alpha in force: white, faded while the level object's blast plays.
void DrawHud();
// Seconds as minutes and seconds, "8:00"; seconds keep the sign, so -1 is "0:-1".
std::string TimeText(int seconds);
