// Runs of four or more balls of one colour explode; explosions grow and fade.
#pragma once

// Finds every run of more than three neighbouring balls of one colour and blows it up: one point
// and one explosion per ball, one chain sound per run.
void CheckChains();
// A new explosion centred on (x, y), first drawn in the next frame's explosion pass.
void StartExplosion(int x, int y);
// Draws every explosion, then lets it grow and fade; one that has faded out goes.
void UpdateExplosions();
