// The title screen, the program's main loop.
#pragma once

// Runs until Escape, a close request or a termination request; saves the hall of fame and ends
// the program.
[[noreturn]] void TitleLoop();
