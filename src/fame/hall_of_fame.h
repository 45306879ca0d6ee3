// The hall-of-fame table and the name entry on the title screen.
#pragma once

void DrawHallOfFame(int row);
// The row the game's result takes, or -1; opens the row and starts the name entry.
int CheckHallOfFame();
void UpdateNameEntry(int row);
void ResetHallOfFame();
