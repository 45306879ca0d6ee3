// Ogg Vorbis sounds as LoadSound decodes them.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/audio/ogg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput("sound.ogg", data, size);
  SoundData sound;
  const std::string error = DecodeOggFile(path, sound);
  // An empty error means success, which must bring a positive rate, one or two channels and whole
  // frames: seven samples in stereo would abort.
  if (error.empty() && (sound.rate <= 0 || sound.channels < 1 || sound.channels > 2 ||
                        sound.samples.size() % sound.channels != 0))
    std::abort();
  return 0;
}
