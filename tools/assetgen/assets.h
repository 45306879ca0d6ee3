// Every file the generator makes, one function per asset; `folder` is the output folder (the
// build folder, where the game looks for them).
#pragma once

#include <string>

// Images (gfx/).
void MakeLoadingText(const std::string& folder);
void MakeTitleScreen(const std::string& folder);
void MakePlayBackground(const std::string& folder);
void MakePanelBackground(const std::string& folder);
void MakeSpeedMeter(const std::string& folder);
void MakeAimCross(const std::string& folder);
void MakeFontSheet(const std::string& folder);
void MakeBall(const std::string& folder);
void MakeBallSymbols(const std::string& folder);
void MakeBullet(const std::string& folder);
void MakeExplosion(const std::string& folder);
void MakeStarObject(const std::string& folder);
void MakeCrystalObject(const std::string& folder);
void MakeMineObject(const std::string& folder);

// Sound effects (fx/).
void MakeObjectBlast(const std::string& folder);
void MakePop(const std::string& folder);
void MakeFloorCrash(const std::string& folder);
void MakeHitBlip(const std::string& folder);

// Music (music/).
void MakeGameMusic(const std::string& folder);
void MakeCheerfulMusic(const std::string& folder);

// The rest.
void MakeIcon(const std::string& folder);
void MakeInstructions(const std::string& folder);
