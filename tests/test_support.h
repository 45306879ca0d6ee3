// Helpers shared by the tests: a headless platform per test, a folder of the test's own, files
// and environment variables set up on the spot, and screen pixels read back.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/state.h"
#include "pixel_types.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "shell/pad_keys.h"
#include "shell/startup.h"
#include "support/reset_state.h"

struct Rgba {
  std::uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
  return out << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

inline constexpr Rect kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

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
  bool Is(int x, int y, Rgb colour) const {
    const Rgba c = At(x, y);
    return c.r == colour.r && c.g == colour.g && c.b == colour.b;
  }
  // Pixels of the colour in the area; what lies off the screen counts as none.
  int Count(Rgb colour, Rect area = kWholeScreen) const {
    int n = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, kScreenHeight); ++y)
      for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, kScreenWidth); ++x)
        n += Is(x, y, colour) ? 1 : 0;
    return n;
  }
};

// Every text has pixels of the colour in its own box, and the colour appears nowhere else.
inline void ExpectTextsAt(const ScreenShot& shot, const std::vector<Rect>& boxes, Rgb colour) {
  int inside = 0;
  for (const Rect& box : boxes) {
    const int n = shot.Count(colour, box);
    EXPECT_GT(n, 0) << "nothing of " << colour << " at " << box.x << "," << box.y;
    inside += n;
  }
  EXPECT_EQ(shot.Count(colour), inside) << colour << " drawn outside its places";
}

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

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets the environment variable, or unsets it for nullopt.
inline void SetEnv(const char* name, const std::optional<std::string>& value) {
  value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}

// Remembers the environment variables and puts them back as they were when it goes.
class SavedEnv {
 public:
  explicit SavedEnv(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~SavedEnv() {
    for (const auto& [name, value] : saved_) SetEnv(name.c_str(), value);
  }
  SavedEnv(const SavedEnv&) = delete;
  SavedEnv& operator=(const SavedEnv&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Makes the folder the current one, and the previous one current again when it goes.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

// A fresh, empty folder of the test's own, dir_, removed with all in it afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zirkulon-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

// A fresh headless platform with the graphics open, the controllers' buttons standing for the
// game's keys, and a folder of the test's own.
class HeadlessTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    UsePadKeys();
    headless::Start();
    StartPlatform();
    OpenGraphics(false);
  }
  void TearDown() override {
    headless::Stop();
    TempFolderTest::TearDown();
  }
};

// A headless platform for whole runs of the program, which opens its own graphics: the game's
// state as before the first run, and a data folder of the test's own.
class ProgramRunTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    headless::Start();
    ResetAllState();
    setenv("XDG_DATA_HOME", (dir_ / "appdata").string().c_str(), 1);
  }
  void TearDown() override {
    ResetAllState();
    unsetenv("XDG_DATA_HOME");
    HeadlessTest::TearDown();
  }
};

// Actions to run right after given flips, before the next frame begins.
class FlipScript {
 public:
  void At(int flip, std::function<void()> action) { actions_[flip] = std::move(action); }
  void Clear() { actions_.clear(); }
  void Run(int flip) {
    auto found = actions_.find(flip);
    if (found != actions_.end()) found->second();
  }

 private:
  std::map<int, std::function<void()>> actions_;
};

// Runs the whole program under the headless back end to its end, with the command line given;
// its exit status, and the message it stopped with.
inline int RunProgram(std::string* message = nullptr, const CommandLine& commandLine = {}) {
  try {
    RunZirkulon(commandLine);
  } catch (const headless::ProgramExit& exit) {
    if (message) *message = exit.message;
    return exit.status;
  }
}
