// The hall of fame's file, <application-data folder>/Zirkulon/scores.dat.
#pragma once

#include <string>

std::string ScoreFilePath();
void LoadHallOfFame();
void SaveHallOfFame();
