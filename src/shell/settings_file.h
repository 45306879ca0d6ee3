// The player's settings, settings.ini beside the score file: for now whether the balls carry
// symbols. The game writes the file only when the player changes a setting.
#pragma once

#include <string>

// Empty when the application-data folder cannot be determined.
std::string SettingsFilePath();
// Sets ballSymbols from the file. A missing, unreadable or damaged file gives the default, off.
void LoadSettings();
// Writes ballSymbols to the file the careful way; a failure is silent and loses only the setting.
void SaveSettings();
