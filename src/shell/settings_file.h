// The player's settings, settings.ini beside the score file: whether the balls carry symbols and
// whether the music plays. The game writes the file only when the player changes a setting.
#pragma once

#include <string>

// Empty when the application-data folder cannot be determined.
std::string SettingsFilePath();
// Sets ballSymbols and musicOn from the file. A missing, unreadable or damaged file gives the
// defaults: symbols off, music on.
void LoadSettings();
// Each writes its own setting (ballSymbols, musicOn) to the file the careful way and keeps every
// other line; a failure is silent and loses only the setting.
void SaveSymbolsSetting();
void SaveMusicSetting();
