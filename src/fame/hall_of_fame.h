// The hall-of-fame table and the name entry on the title screen.
#pragma once

void DrawHallOfFame(int row);
// The row the game's result takes, or -1; opens the row and starts the name entry.
int CheckHallOfFame();
// One frame of the name entry; Return ends it, and every key pressed for the name is forgotten.
void UpdateNameEntry(int row);
void ResetHallOfFame();
