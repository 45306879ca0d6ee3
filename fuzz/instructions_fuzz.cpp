// The instructions text as the game loads it from data/instructions.txt beside the program.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "game/state.h"
#include "instructions/instructions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (chdir(FuzzFolder().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFuzzInput("data/instructions.txt", data, size);
  LoadInstructions();
  // Only an empty file gives no line.
  if (instructionLines.empty() != (size == 0)) std::abort();
  return 0;
}
