// PNG and JPEG images as LoadImage decodes them (told apart by their first bytes).
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/video/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput("image", data, size);
  std::string error;
  const platform_internal::DecodedPixels pixels = platform_internal::DecodeImageFile(path, error);
  if (pixels.rgba.empty()) {
    if (error.empty()) std::abort();  // a failure always says why
  } else if (pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 4) {
    std::abort();
  }
  return 0;
}
