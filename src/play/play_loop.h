// One game, one frame per flip, until the end banner has finished or the player leaves.
#pragma once

void PlayGame();
