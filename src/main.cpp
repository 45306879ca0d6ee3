/*
 * Hands the arguments after the program's own name to the game.
 */
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  RunZirkulon(ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc)));
}
