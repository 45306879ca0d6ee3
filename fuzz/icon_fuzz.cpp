// The window icon's .ico file as SetWindowIcon reads it.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/video/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = WriteFuzzInput("icon.ico", data, size);
  const platform_internal::DecodedPixels icon = platform_internal::DecodeIconFile(path);
  // Four bytes per pixel, so 16 by 16 needs 1024; the cast comes first so the product is computed
  // in size_t, not int.
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) std::abort();
  return 0;
}
