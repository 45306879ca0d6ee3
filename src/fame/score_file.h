// The hall of fame's file, <application-data folder>/Zirkulon/scores.dat.
#pragma once

#include <functional>
#include <memory>
#include <string>

class TStream;

// The game's own folder in the application-data folder, which holds the score file; empty when
// the application-data folder cannot be determined.
std::string ScoreFolder();
// Empty when the application-data folder cannot be determined.
std::string ScoreFilePath();
void LoadHallOfFame();
void SaveHallOfFame();

// For tests: how the save creates its temporary file beside `path`, in place of
// CreateUniqueStream (an empty function puts CreateUniqueStream back).
void SetScoreWriteOpener(
    std::function<std::unique_ptr<TStream>(const std::string& path, std::string& created)> opener);
