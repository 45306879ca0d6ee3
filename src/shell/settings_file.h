// The player's settings, settings.ini beside the score file: whether the balls carry symbols,
// whether the music plays, and sharing on a shared hall of fame (server=ADDRESS, share=on|off,
// name=NAME). The game writes the file only when the player changes a setting.
#pragma once

#include <string>

// Empty when the application-data folder cannot be determined.
std::string SettingsFilePath();
// Sets ballSymbols, musicOn and the sharing settings from the file. A missing, unreadable or
// damaged file gives the defaults: symbols off, music on, no sharing (and the build's default
// server, which a "server=" line with no address turns off).
void LoadSettings();
// Each writes its own setting (ballSymbols, musicOn) to the file the careful way and keeps every
// other line; a failure is silent and loses only the setting.
void SaveSymbolsSetting();
void SaveMusicSetting();
// Writes whether the player shares and the name together, and the server with them when
// `withServer` (one given on the command line). Otherwise the file's own server line stays as it
// is: a build's default or a browser page's own server is never written in.
void SaveSharingSettings(bool withServer);
