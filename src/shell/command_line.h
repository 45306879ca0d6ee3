// The program's command line:
// zirkulon [--fullscreen | --windowed] [--symbols | --no-symbols] [--server URL]
//          [--replay FILE] [--verify FILE] [--withdraw ID] [--help] [--version].
// Long options only, GNU style: "--" ends the options, and the program takes no other arguments.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class ScreenModeChoice { kAsk, kFullScreen, kWindowed };

struct CommandLine {
  ScreenModeChoice screenMode = ScreenModeChoice::kAsk;  // the last of the two options counts
  // Symbols on the balls for this run only: 1 on, 0 off, -1 as the settings file says. The last
  // of the two options counts.
  int ballSymbols = -1;
  // The shared hall of fame's address for this run, and the next ones once Play is pressed;
  // empty: as the settings say.
  std::string server;
  // The browser page's own server for this run ("" for none), in place of the settings' and never
  // written to them; unset on the desktop. --server still counts over it.
  std::optional<std::string> pageServer;
  // A replay file to watch, or to check with nobody watching; empty for none.
  std::string replayFile;
  std::string verifyFile;
  // A result of the player's to withdraw from the shared hall of fame; empty for none.
  std::string withdrawId;
  bool help = false;
  bool version = false;
  // A usage error naming the argument ("unknown option '--x'"); empty when the line is good.
  std::string error;
};

// Reads the arguments that follow the program's name; stops at the first error.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help prints, ending in a newline.
std::string UsageText();
// What --version prints: "zirkulon" and the version, ending in a newline.
std::string VersionText();
