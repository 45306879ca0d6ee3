// The settings file as the game loads it at start-up: any bytes give symbols and the music on or
// off; and the music's setting written into whatever is there reads back, the symbols as before.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "game/state.h"
#include "shell/settings_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("XDG_DATA_HOME", FuzzFolder().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (WriteFuzzInput("Zirkulon/settings.ini", data, size) != SettingsFilePath()) std::abort();
  ballSymbols = musicOn = 7;
  LoadSettings();
  if (ballSymbols != 0 && ballSymbols != 1) std::abort();
  if (musicOn != 0 && musicOn != 1) std::abort();
  const int symbols = ballSymbols;
  musicOn = 1 - musicOn;
  const int music = musicOn;
  ballSymbols = 1 - symbols;  // this run's, which the file must not take
  SaveMusicSetting();
  LoadSettings();
  if (ballSymbols != symbols || musicOn != music) std::abort();
  return 0;
}
