// The program's start: the screen-mode dialog, the game screen, the assets, then the title loop.
#pragma once

// Runs the whole program; it ends through EndProgram and does not return.
[[noreturn]] void RunZirkulon();
