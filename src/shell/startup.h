// The program's start: the screen-mode dialog, the game screen, the assets, then the title loop.
#pragma once

#include "shell/command_line.h"

// Runs the whole program as the command line asks; it ends through EndProgram and does not
// return. --help, --version and a usage error print and end before anything starts.
[[noreturn]] void RunZirkulon(const CommandLine& commandLine = {});

// The start-up between the loading picture and the music: every image and sound, the arrays,
// the music cued, the instructions, the hall of fame and the level table.
void LoadGame();
