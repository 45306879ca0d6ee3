// The score file's rules on Windows: a file the player made read-only is played with but never
// replaced; a symbolic link stays a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fame_file_support.h"

// After the game's headers: its macros would rename the game's own names.
#include <windows.h>

namespace {

using namespace fame_file_test;

TEST_F(FameFileTest, AReadOnlyFileIsLoadedButNeverReplaced) {
  WriteFile(Bytes(kOther));
  fs::permissions(file_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  LoadHallOfFame();
  EXPECT_EQ(Table(), kOther);
  SetTable(kBefore);
  SaveHallOfFame();
  EXPECT_EQ(FileBytes(), Bytes(kOther));
  EXPECT_EQ(FolderNames(), std::set<std::string>{"scores.dat"}) << "nothing beside it";
  // Removable again, for the clean-up.
  fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add);
}

// A scores.dat that is a symbolic link (to a synced folder, say) stays one: the save replaces
// the file it leads to, relative or absolute, through a link to a link too.
TEST_F(FameFileTest, ASaveThroughASymbolicLinkUpdatesWhereItLeadsAndKeepsTheLink) {
  const fs::path synced = dir_ / "synced";
  const fs::path table = synced / "table.dat";
  struct Case {
    const char* name;
    std::vector<std::pair<fs::path, fs::path>> links;  // each link and what it says
  };
  const Case cases[] = {
      {"absolute", {{file_, table}}},
      {"relative", {{file_, fs::path("..\\..\\synced\\table.dat")}}},
      {"a link to a link", {{file_, synced / "middle"}, {synced / "middle", "table.dat"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::remove_all(synced);
    fs::create_directories(folder_);
    fs::create_directories(synced);
    WriteFileBytes(table, Bytes(kOther));
    for (const auto& [link, target] : c.links) {
      // Wine's CreateSymbolicLinkW answers yes and makes nothing.
      if (!CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
          !(GetFileAttributesW(link.wstring().c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) ||
          GetFileAttributesW(link.wstring().c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "this system makes no symbolic links here";
    }
    LoadHallOfFame();
    ASSERT_EQ(Table(), kOther) << "read through the link";
    SetTable(kBefore);
    SaveHallOfFame();
    EXPECT_EQ(ReadFileBytes(table), Bytes(kBefore));
    for (const auto& [link, target] : c.links) {
      const DWORD attributes = GetFileAttributesW(link.wstring().c_str());
      EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
      EXPECT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT) << link << " is still a link";
    }
    EXPECT_EQ(FolderNames(), std::set<std::string>{"scores.dat"}) << "nothing beside the link";
  }
}

}  // namespace
