#include "instructions/instructions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/system.h"
#include "shell/state.h"

namespace fs = std::filesystem;

namespace {

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "LINE " + std::to_string(i) + "\r\n";
  return text;
}

std::vector<std::string> Entries(int count) {
  std::vector<std::string> entries;
  for (int i = 0; i < count; ++i) entries.push_back("LINE " + std::to_string(i));
  return entries;
}

// Loads from a folder of its own: the file is data/instructions.txt below the current folder,
// which is moved there for the call and back afterwards.
class InstructionsLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zk-instr-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::vector<std::string> Load(const std::optional<std::string>& bytes) {
    std::error_code ignored;
    fs::remove_all(dir_ / "data", ignored);
    if (bytes) {
      fs::create_directories(dir_ / "data");
      std::ofstream(dir_ / "data" / "instructions.txt", std::ios::binary) << *bytes;
    }
    instructionLines = {"STALE"};
    fs::path cwd = fs::current_path();
    fs::current_path(dir_);
    LoadInstructions();
    fs::current_path(cwd);
    return instructionLines;
  }
  fs::path dir_;
};

TEST_F(InstructionsLoadTest, OneEntryPerLine) {
  struct Case {
    const char* what;
    std::optional<std::string> bytes;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"CR LF", "A\r\nB\r\n", {"A", "B"}},
      {"LF", "A\nB", {"A", "B"}},
      {"an empty line between", "A\r\n\r\nB", {"A", "", "B"}},
      {"CR alone ends nothing", "A\rB\r", {"AB"}},
      {"two line ends at the end", "A\n\n", {"A", ""}},
      {"NUL splits a line", std::string("A\0B", 3), {"A", "B"}},
      {"empty file", "", {}},
      {"bytes kept as they are", "\xEF\xBB\xBFHI \xE9", {"\xEF\xBB\xBFHI \xE9"}},
      {"40 lines", Lines(40), Entries(40)},
      {"missing file", std::nullopt, {"INSTRCTIONS.TXT NOT FOUND!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Load(c.bytes), c.entries);
  }
}

TEST_F(InstructionsLoadTest, AFolderInPlaceOfTheFileIsNotFound) {
  fs::create_directories(dir_ / "data" / "instructions.txt");
  instructionLines.clear();
  fs::path cwd = fs::current_path();
  fs::current_path(dir_);
  LoadInstructions();
  fs::current_path(cwd);
  EXPECT_EQ(instructionLines, std::vector<std::string>{"INSTRCTIONS.TXT NOT FOUND!"});
}

class InstructionsDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    StartPlatform();
    OpenGraphics(false);
    SetBlend(kAlphaBlend);
    imgFont = LoadImage("gfx/plimsotte_8x8.png", kMaskedImage);
  }
  void TearDown() override {
    imgFont = nullptr;
    instructionLines.clear();
    headless::Stop();
  }

  struct Rect {
    int x, y, w, h;
  };
  static int Count(const std::vector<std::uint8_t>& px, Rect area, int r, int g, int b) {
    int n = 0;
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.h, kScreenHeight); ++y) {
      for (int x = std::max(area.x, 0); x < std::min(area.x + area.w, kScreenWidth); ++x) {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * kScreenWidth + x) * 4];
        n += p[0] == r && p[1] == g && p[2] == b;
      }
    }
    return n;
  }
  // Every text has pixels of the colour in its own box, and the colour appears nowhere else.
  static void ExpectTextsAt(const std::vector<std::uint8_t>& px, const std::vector<Rect>& boxes,
                            int r, int g, int b) {
    int inside = 0;
    for (const Rect& box : boxes) {
      int n = Count(px, box, r, g, b);
      EXPECT_GT(n, 0) << "nothing at " << box.x << "," << box.y;
      inside += n;
    }
    EXPECT_EQ(Count(px, {0, 0, kScreenWidth, kScreenHeight}, r, g, b), inside);
  }
};

TEST_F(InstructionsDrawTest, HeadingAndOneLineEveryTenPixelsUntilTheBottom) {
  instructionLines = Entries(40);
  DrawInstructions();
  auto px = ReadScreenPixels();
  ExpectTextsAt(px, {{230, 150, 18 * 10, 10}}, 150, 50, 255);
  // Lines 0 to 30 fit on the screen; the last of them starts at y 470.
  std::vector<Rect> lines;
  for (int i = 0; i <= 30; ++i) {
    lines.push_back({50, 170 + 10 * i, 8 * static_cast<int>(instructionLines[i].size()), 8});
  }
  ExpectTextsAt(px, lines, 200, 100, 250);
}

TEST_F(InstructionsDrawTest, AnEmptyLineLeavesAGap) {
  instructionLines = {"AB", "", "CD"};
  DrawInstructions();
  auto px = ReadScreenPixels();
  ExpectTextsAt(px, {{50, 170, 16, 8}, {50, 190, 16, 8}}, 200, 100, 250);
}

}  // namespace
