// The game's whole state back to its values before the first game, for running the program again
// in one process (the tests, the soak, the benchmarks and the screenshot maker).
#pragma once

void ResetAllState();
