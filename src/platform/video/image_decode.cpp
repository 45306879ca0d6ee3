// PNG, JPEG and ICO decoding into RGBA pixels.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "platform/video/image_decode.h"

namespace platform_internal {
namespace {

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  ok = !in.bad();
  return bytes;
}

// The largest image decoded: sides up to 16384 pixels and 2^24 pixels in all (64 MiB as RGBA).
// A header of a few bytes can claim any size, and would otherwise have us allocate gigabytes and
// spend many seconds filling them from data that is not there.
bool SizeWithinLimits(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= 16384 && height <= 16384 &&
         width * height <= (std::uint64_t{1} << 24);
}

bool IsPng(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return size >= 8 && std::memcmp(data, kSignature, 8) == 0;
}

DecodedPixels DecodePng(const std::uint8_t* data, std::size_t size, std::string& error) {
  DecodedPixels out;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    error = image.message;
    return {};
  }
  out.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  image.format = PNG_FORMAT_RGBA;
  if (!SizeWithinLimits(image.width, image.height)) {
    png_image_free(&image);
    error = "unsupported size";
    return {};
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return {};
  }
  return out;
}

struct JpegErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool fileEnded;  // the data ran out before an end marker
};

void JpegErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Image data that ends (at the file's end or at the next marker) before the image does is
// broken, not an image to fill with grey: left to go on, the decoder would make up every missing
// row of whatever size the header claims, which takes seconds for a large one. A file that only
// lacks its end marker is noted here and judged once its data has been read.
void JpegWarning(j_common_ptr info, int level) {
  if (level >= 0) return;
  const int code = info->err->msg_code;
  if (code == JWRN_JPEG_EOF) reinterpret_cast<JpegErrorManager*>(info->err)->fileEnded = true;
  if (code == JWRN_HIT_MARKER) JpegErrorExit(info);
}

// Whether a picture of several scans got every one of them. A progressive picture is whole when
// every coefficient of every component has been refined to its last bit; one whose scans each
// carry some components cannot tell, and counts as cut short.
bool EveryScanRead(const jpeg_decompress_struct& info) {
  if (!info.progressive_mode || !info.coef_bits) return false;
  for (int c = 0; c < info.num_components; ++c)
    for (int k = 0; k < DCTSIZE2; ++k)
      if (info.coef_bits[c][k] != 0) return false;
  return true;
}

// Plain C-style on purpose: nothing with a destructor lives across the setjmp.
bool DecodeJpegInto(const std::uint8_t* data, std::size_t size, int& width, int& height,
                    std::uint8_t* (*grow)(void*, std::size_t), void* context, char* message) {
  jpeg_decompress_struct info;
  JpegErrorManager errors;
  errors.fileEnded = false;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JpegErrorExit;
  errors.base.emit_message = JpegWarning;
  if (setjmp(errors.jump)) {
    std::strcpy(message, errors.message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Before anything the size decides is allocated (a progressive image keeps all of itself).
  if (!SizeWithinLimits(info.image_width, info.image_height)) {
    std::strcpy(message, "unsupported size");
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  // Reads all of a picture of several scans; the rows of one scan are read below, where data
  // that stops short meets the decoder's want of bits (an error above).
  jpeg_start_decompress(&info);
  if (errors.fileEnded && jpeg_has_multiple_scans(&info) && !EveryScanRead(info)) {
    std::strcpy(message, "the data ends before the picture does");
    jpeg_destroy_decompress(&info);
    return false;
  }
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  std::uint8_t* rgb = grow(context, static_cast<std::size_t>(width) * height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb + static_cast<std::size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

DecodedPixels DecodeJpeg(const std::uint8_t* data, std::size_t size, std::string& error) {
  std::vector<std::uint8_t> rgb;
  auto grow = [](void* context, std::size_t bytes) {
    auto* buffer = static_cast<std::vector<std::uint8_t>*>(context);
    buffer->resize(bytes);
    return buffer->data();
  };
  int width = 0, height = 0;
  char message[JMSG_LENGTH_MAX] = {0};
  if (!DecodeJpegInto(data, size, width, height, grow, &rgb, message)) {
    error = message;
    return {};
  }
  DecodedPixels out;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
    out.rgba[i * 4 + 0] = rgb[i * 3 + 0];
    out.rgba[i * 4 + 1] = rgb[i * 3 + 1];
    out.rgba[i * 4 + 2] = rgb[i * 3 + 2];
    out.rgba[i * 4 + 3] = 255;
  }
  return out;
}

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

DecodedPixels DecodeImageFile(const std::string& path, std::string& error) {
  bool ok = false;
  std::vector<std::uint8_t> bytes = ReadWholeFile(path, ok);
  if (!ok) {
    error = "cannot be opened";
    return {};
  }
  if (IsPng(bytes.data(), bytes.size())) return DecodePng(bytes.data(), bytes.size(), error);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return DecodeJpeg(bytes.data(), bytes.size(), error);
  error = "not a PNG or JPEG image";
  return {};
}

DecodedPixels DecodeIconFile(const std::string& path) {
  bool ok = false;
  std::vector<std::uint8_t> bytes = ReadWholeFile(path, ok);
  if (!ok || bytes.size() < 6 + 16) return {};
  const std::uint8_t* header = bytes.data();
  if (Le16(header) != 0 || Le16(header + 2) != 1 || Le16(header + 4) < 1) return {};
  const std::uint8_t* entry = header + 6;
  const std::uint32_t size = Le32(entry + 8);
  const std::uint32_t offset = Le32(entry + 12);
  if (offset > bytes.size() || size > bytes.size() - offset || size < 40) return {};
  const std::uint8_t* data = bytes.data() + offset;

  std::string error;
  if (IsPng(data, size)) return DecodePng(data, size, error);

  // A bitmap: BITMAPINFOHEADER, then 32-bit BGRA rows bottom-up (the height counts the mask too).
  const std::uint32_t headerSize = Le32(data);
  const auto width = static_cast<std::int32_t>(Le32(data + 4));
  const auto doubledHeight = static_cast<std::int32_t>(Le32(data + 8));
  const std::uint16_t bitCount = Le16(data + 14);
  const std::uint32_t compression = Le32(data + 16);
  if (headerSize < 40 || bitCount != 32 || compression != 0) return {};
  const std::int32_t height = doubledHeight / 2;
  if (width <= 0 || height <= 0 || width > 256 || height > 256) return {};
  const std::size_t pixelBytes = static_cast<std::size_t>(width) * height * 4;
  if (headerSize > size || pixelBytes > size - headerSize) return {};
  const std::uint8_t* pixels = data + headerSize;

  DecodedPixels out;
  out.width = width;
  out.height = height;
  out.hasAlpha = true;
  out.rgba.resize(pixelBytes);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = pixels + static_cast<std::size_t>(height - 1 - y) * width * 4;
    std::uint8_t* dst = out.rgba.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      dst[x * 4 + 0] = src[x * 4 + 2];
      dst[x * 4 + 1] = src[x * 4 + 1];
      dst[x * 4 + 2] = src[x * 4 + 0];
      dst[x * 4 + 3] = src[x * 4 + 3];
    }
  }
  return out;
}

}  // namespace platform_internal
