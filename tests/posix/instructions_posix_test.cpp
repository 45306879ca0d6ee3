// The instructions file on Linux and other POSIX systems: what stands in its place and cannot be
// read as a file is never waited for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/state.h"
#include "in_child.h"
#include "instructions/instructions.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using InstructionsFileTest = TempFolderTest;

// Every case must end in the same single "not found" line. Opening a pipe for reading waits for a
// writer, and /dev/zero has no end, so a plain open and read would hang on either.
TEST_F(InstructionsFileTest, WhatCannotBeReadAsAFileIsNotFoundAndNeverWaitedFor) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& file) { fs::create_directories(file); }},
      {"a named pipe", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); }},
      {"a link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
      {"no read permission",
       [](const fs::path& file) {
         // Real text goes in first, so a load that did read it would give other lines than the
         // message.
         WriteFileBytes(file, "A\r\n");
         ASSERT_EQ(chmod(file.c_str(), 0200), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // mkfifo and create_symlink fail where the name already exists, so the previous case's object
    // goes first; remove_all deletes a link itself, not its target.
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    // An ASSERT inside a maker leaves only that lambda; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(c.make(dir_ / "data" / "instructions.txt"));
    RunInChild(dir_, [&] {
      instructionLines.clear();
      InFolder inDir(dir_);
      LoadInstructions();
      EXPECT_EQ(instructionLines, std::vector<std::string>{"INSTRCTIONS.TXT NOT FOUND!"});
    });
  }
}

}  // namespace
