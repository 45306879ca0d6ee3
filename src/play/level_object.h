// The level object of levels 1 to 3: it swings inside the ring, turning, until a bullet hits it;
// then its blast plays where it was hit.
#pragma once

// Draws the object and writes it into collision layer 1 for the bullets, then moves it; plays
// the blast after the hit. Nothing on level 4.
void UpdateLevelObject();
