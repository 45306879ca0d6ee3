// The settings file as the game loads it at start-up: any bytes give symbols on or off.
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
  ballSymbols = 7;
  LoadSettings();
  if (ballSymbols != 0 && ballSymbols != 1) std::abort();
  return 0;
}
