// Helpers shared by the tests: a headless platform per test, image files made on the spot and
// screen pixels read back.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/system.h"

struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

// A whole screen read back once, for several pixel questions.
struct ScreenShot {
  std::vector<std::uint8_t> pixels = ReadScreenPixels();
  Rgba At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * kScreenWidth + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }
  bool Black(int x, int y) const {
    const Rgba c = At(x, y);
    return c.r == 0 && c.g == 0 && c.b == 0;
  }
  // Pixels in the rectangle that are not black.
  int Lit(int x0, int y0, int x1, int y1) const {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) lit += Black(x, y) ? 0 : 1;
    return lit;
  }
};

// Writes an RGBA (or, without alpha, RGB) PNG of the given pixels.
inline void WritePng(const std::string& path, int width, int height,
                     const std::vector<Rgba>& pixels, bool withAlpha = true) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = withAlpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes;
  for (const Rgba& p : pixels) {
    bytes.insert(bytes.end(), {p.r, p.g, p.b});
    if (withAlpha) bytes.push_back(p.a);
  }
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr))
      << image.message;
}

inline std::vector<Rgba> Filled(int width, int height, Rgba colour) {
  return std::vector<Rgba>(static_cast<std::size_t>(width) * height, colour);
}

// A fresh headless platform with the graphics open, and a temporary folder for the test's files.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    StartPlatform();
    OpenGraphics(false);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() /
           ("zirkulon-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    headless::Stop();
    std::filesystem::remove_all(dir_);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};
