/*
 * Encodes pixel buffers as PNG and JPEG through libpng and libjpeg, and assembles ICO files byte
 * by byte. The PNG and JPEG writers take tightly packed rows, top row first, and stream them to a
 * file from OpenForWriting. The ICO writer takes canvases instead, converts them with ToRgba and
 * hands the finished bytes to WriteBytes. Failures end the program, so no writer returns a status.
 */
#include "image_writers.h"

#include <png.h>

#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "files.h"

namespace {

std::FILE* OpenForWriting(const std::string& path) {
  MakeParentFolder(path);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // Fail does not return, so callers always get an open file, which they must close.
  if (!file) Fail("cannot write " + path);
  return file;
}

// Low byte first, whatever the byte order of the machine: 0x1234 is stored as 34 12.
void PutLe16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void PutLe32(std::vector<std::uint8_t>& out, unsigned v) {
  PutLe16(out, v & 0xffff);
  PutLe16(out, v >> 16);
}

}  // namespace

void WritePng(const std::string& path, int width, int height, int channels,
              const std::vector<std::uint8_t>& pixels) {
  std::FILE* file = OpenForWriting(path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) Fail("out of memory writing " + path);
  // With no error handlers given above, libpng reports an error by jumping back to this point, so
  // it must be set before the calls that follow.
  if (setjmp(png_jmpbuf(png))) Fail("libpng failed writing " + path);
  png_init_io(png, file);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, pixels.data() + static_cast<size_t>(y * width * channels));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) Fail("cannot write " + path);
}

void WriteJpeg(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb,
               int quality) {
  std::FILE* file = OpenForWriting(path);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  // The standard handler prints a message and exits on a fatal error, which is why the calls below
  // are not checked. It must be in place before the compressor is created.
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Picks defaults from the input colour space, so that must be set first, and the quality and
  // sampling changes must come after or they would be overwritten.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.optimize_coding = TRUE;
  // Sampling factors of 1 keep the colour channels at full resolution; the defaults would halve
  // them and smear coloured edges.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  // Writing a scanline advances next_scanline, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(cinfo.next_scanline) *
                                                         static_cast<size_t>(width) * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (std::fclose(file) != 0) Fail("cannot write " + path);
}

// Images must be square, because the width also serves as the height. Each becomes a complete
// bitmap first, since the directory at the front of the file needs their byte sizes.
void WriteIco(const std::string& path, const std::vector<Canvas>& images) {
  std::vector<std::vector<std::uint8_t>> entries;
  for (const Canvas& image : images) {
    const int size = image.Width();
    // A width of 48 needs 6 bytes of bits and is padded to 8.
    const int maskStride = ((size + 31) / 32) * 4;  // 1 bit per pixel, rows padded to 32 bits
    std::vector<std::uint8_t> dib;
    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
    PutLe32(dib, 40);
    PutLe32(dib, static_cast<unsigned>(size));
    PutLe32(dib, static_cast<unsigned>(size * 2));
    PutLe16(dib, 1);   // planes
    PutLe16(dib, 32);  // bits per pixel
    PutLe32(dib, 0);   // BI_RGB
    // For size 32 this is 4096 colour bytes plus 128 mask bytes, 4224 in all.
    PutLe32(dib, static_cast<unsigned>(size * size * 4 + maskStride * size));
    for (int i = 0; i < 4; ++i) PutLe32(dib, 0);  // resolution and palette
    const std::vector<std::uint8_t> rgba = ToRgba(image);
    // Bitmap rows are stored bottom row first, and pixels as blue, green, red, alpha.
    for (int y = size - 1; y >= 0; --y)
      for (int x = 0; x < size; ++x) {
        const std::uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
        dib.insert(dib.end(), {p[2], p[1], p[0], p[3]});
      }
    // The AND mask: a set bit marks a transparent pixel for readers that ignore alpha.
    for (int y = size - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row(static_cast<size_t>(maskStride), 0);
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      for (int x = 0; x < size; ++x)
        if (rgba[static_cast<size_t>((y * size + x) * 4 + 3)] < 128)
          row[static_cast<size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      dib.insert(dib.end(), row.begin(), row.end());
    }
    entries.push_back(std::move(dib));
  }

  std::vector<std::uint8_t> out;
  PutLe16(out, 0);  // reserved
  PutLe16(out, 1);  // icon
  PutLe16(out, static_cast<unsigned>(entries.size()));
  // Image data starts after the 6-byte header and one 16-byte record per image, so with three
  // images the first offset is 54.
  unsigned offset = 6 + 16 * static_cast<unsigned>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const int size = images[i].Width();
    // The field is one byte wide, so 256 wraps to 0, which is how the format writes 256.
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    PutLe16(out, 1);   // planes
    PutLe16(out, 32);  // bits per pixel
    PutLe32(out, static_cast<unsigned>(entries[i].size()));
    PutLe32(out, offset);
    offset += static_cast<unsigned>(entries[i].size());
  }
  // Must follow the order of the records, as the offsets were added up in that order.
  for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
  WriteBytes(path, out);
}
