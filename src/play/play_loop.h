// One game, one frame per flip, until the end banner has finished or the player leaves.
#pragma once

void PlayGame();
// One frame of PlayGame, ending with its flip; false when the game is over instead (no flip).
// A frame in which the level-end screen ran is not flipped: the screen's frames were shown.
// zoom is the end banner's size, 0 at the start of a game.
bool PlayFrame(float& zoom);
