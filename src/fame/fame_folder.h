// The game's own folder in the application-data folder, <application-data folder>/Zirkulon: the
// hall of fame, its replays and the settings live there.
#pragma once

#include <string>

// Empty when the application-data folder cannot be determined.
std::string ScoreFolder();
