// The hall of fame's file, <application-data folder>/Zirkulon/scores.dat.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "fame/fame_folder.h"

class TStream;

// Empty when the application-data folder cannot be determined.
std::string ScoreFilePath();
void LoadHallOfFame();
void SaveHallOfFame();

// Where the program may be ended at any moment without being told (a browser page that is
// closed), the table is saved whenever it changes, not only when the title loop ends: while this
// is on, SaveChangedHallOfFame saves a table that differs from the one last loaded or saved.
void SaveHallOfFameOnEachChange(bool on);
// Saves the table if it changed since it was last loaded or saved, where that was asked for.
void SaveChangedHallOfFame();

// For tests: how the save creates its temporary file beside `path`, in place of
// CreateUniqueStream (an empty function puts CreateUniqueStream back).
void SetScoreWriteOpener(
    std::function<std::unique_ptr<TStream>(const std::string& path, std::string& created)> opener);
