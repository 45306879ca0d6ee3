// The ring: 40 slots turning around (250, 200), each empty or holding a ball of colour 1 to 5.
#pragma once

// New slot positions for this frame's angles, then every angle one step on; on level 4 the
// ring's radius pulses through its centre.
void UpdateRing();
// A fresh ring for a new level: every slot a random colour, regardless of runs; 40 balls left.
void FillRing();
// Draws every slot that holds a ball.
void DrawRing();
// The ring's neighbour rule: slot 39 and slot 0 are neighbours. One correction only, so callers
// stay within -40 to 79.
int WrapSlot(int slot);
// Sets the drawing colour of a ball colour 1 to 5; false (colour unchanged) for any other value.
bool SetBallColor(int color);
// Draws a ball of colour 1 to 5 centred on (x, y) under the alpha, scale and rotation in force,
// with its colour's symbol on it while symbols are on; nothing for any other value. The drawing
// colour is left changed.
void DrawBall(int color, float x, float y);
