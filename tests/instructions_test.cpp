/*
 * Checks how the instructions text is loaded into instructionLines and drawn from there. The
 * loading tests put a file, or something that is no ordinary file, at data/instructions.txt, call
 * LoadInstructions from the folder above and compare the entries. Cases that could block or that
 * depend on permissions run in a child process. The drawing tests fill instructionLines themselves
 * and compare a screen shot with the expected places and colours of the texts.
 */
#include "instructions/instructions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/state.h"
#include "in_child.h"
#include "platform/graphics.h"
#include "test_support.h"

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
class InstructionsLoadTest : public TempFolderTest {
 protected:
  std::vector<std::string> Load(const std::optional<std::string>& bytes) {
    std::error_code ignored;
    fs::remove_all(dir_ / "data", ignored);
    // No value means no data folder at all, while an empty string makes an empty file; the two
    // must load differently.
    if (bytes) {
      fs::create_directories(dir_ / "data");
      WriteFileBytes(dir_ / "data" / "instructions.txt", *bytes);
    }
    // An entry left from before shows up in the result if loading adds to the list instead of
    // replacing it.
    instructionLines = {"STALE"};
    InFolder inDir(dir_);
    LoadInstructions();
    return instructionLines;
  }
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

TEST_F(InstructionsLoadTest, WhatCannotBeReadAsAFileIsNotFoundAndNeverWaitedFor) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // Opening a pipe with no writer can block and /dev/zero never ends, so a wrong read shows as the
  // child running past its time limit.
  const Case cases[] = {
      {"a folder", [](const fs::path& file) { fs::create_directories(file); }},
      {"a named pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }},
      {"a link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
      {"no read permission",
       [](const fs::path& file) {
         WriteFileBytes(file, "A\r\n");
         ASSERT_EQ(chmod(file.c_str(), 0200), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    ASSERT_NO_FATAL_FAILURE(c.make(dir_ / "data" / "instructions.txt"));
    RunInChild(dir_, [&] {
      instructionLines.clear();
      InFolder inDir(dir_);
      LoadInstructions();
      // Checked inside the child, since its instructionLines is a copy and the parent's does not
      // change.
      EXPECT_EQ(instructionLines, std::vector<std::string>{"INSTRCTIONS.TXT NOT FOUND!"});
    });
  }
}

class InstructionsDrawTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetBlend(kAlphaBlend);
    imgFont = LoadImage("gfx/plimsotte_8x8.png", kMaskedImage);
  }
  void TearDown() override {
    imgFont = nullptr;
    instructionLines.clear();
    HeadlessTest::TearDown();
  }
};

TEST_F(InstructionsDrawTest, HeadingAndOneLineEveryTenPixelsUntilTheBottom) {
  instructionLines = Entries(40);
  DrawInstructions();
  ScreenShot shot;
  ExpectTextsAt(shot, {{230, 150, 18 * 10, 10}}, {150, 50, 255});
  // Lines 0 to 30 fit on the screen; the last of them starts at y 470.
  std::vector<Rect> lines;
  for (int i = 0; i <= 30; ++i) {
    lines.push_back({50, 170 + 10 * i, 8 * static_cast<int>(instructionLines[i].size()), 8});
  }
  ExpectTextsAt(shot, lines, {200, 100, 250});
}

TEST_F(InstructionsDrawTest, AnEmptyLineLeavesAGap) {
  instructionLines = {"AB", "", "CD"};
  DrawInstructions();
  // CD stands at 190, not 180: the empty entry still uses up its ten pixels.
  ExpectTextsAt(ScreenShot(), {{50, 170, 16, 8}, {50, 190, 16, 8}}, {200, 100, 250});
}

}  // namespace
