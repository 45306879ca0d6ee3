// What a game controller's buttons stand for on each screen of the game.
#pragma once

// Hands the game's table to the platform; once, at the start.
void UsePadKeys();
