// The score file's rules on Windows: a file the player made read-only is played with but never
// replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "fame_file_support.h"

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

}  // namespace
