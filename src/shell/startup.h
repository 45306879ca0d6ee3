// The program's start: the screen-mode dialog, the game screen, the assets, then the title loop.
#pragma once

// Runs the whole program; it ends through EndProgram and does not return.
[[noreturn]] void RunZirkulon();

// The start-up between the loading picture and the music: every image and sound, the arrays,
// the music cued, the instructions, the hall of fame and the level table.
void LoadGame();
