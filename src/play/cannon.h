// The cannon: holding the left button charges a shot, releasing it fires toward the aiming cross.
#pragma once

// Charges or fires, then reads the mouse into the aiming point and draws the aiming cross.
void UpdateCannon();
// The bullet-speed meter and its level mark.
void DrawSpeedMeter();
