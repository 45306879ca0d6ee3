// assetgen OUTPUT_FOLDER: writes every image, sound, piece of music, the icon and the
// instructions of Zirkulon into the folder (gfx/, fx/, music/, data/, icon2.ico). Everything is
// drawn and synthesised here from fixed seeds, so every run writes the same bytes.
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "assets.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: assetgen OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];

  // The two pieces of music take most of the time; each runs on its own thread beside the rest.
  // Every job writes its own files and shares nothing, so the output does not depend on the
  // order they run in.
  std::thread gameMusic(MakeGameMusic, folder);
  std::thread cheerfulMusic(MakeCheerfulMusic, folder);
  const std::vector<std::function<void(const std::string&)>> rest = {
      MakeLoadingText,   MakeTitleScreen, MakePlayBackground, MakePanelBackground,
      MakeSpeedMeter,    MakeAimCross,    MakeFontSheet,      MakeBall,
      MakeBallSymbols,   MakeBullet,      MakeExplosion,      MakeStarObject,
      MakeCrystalObject, MakeMineObject,  MakeObjectBlast,    MakePop,
      MakeFloorCrash,    MakeHitBlip,     MakeIcon,           MakeInstructions};
  for (const auto& make : rest) make(folder);
  gameMusic.join();
  cheerfulMusic.join();
  return 0;
}
