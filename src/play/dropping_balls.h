// Groups of one to three balls cut off by gaps leave the ring and fall; one that reaches the
// floor ends the game.
#pragma once

// Turns every group of one to three neighbouring balls with empty slots on both sides into
// dropping balls.
void CheckStrayGroups();
// Lets the dropping balls fall with growing speed and draws them; a ball at the floor blows up
// the cannon.
void UpdateDroppingBalls();
