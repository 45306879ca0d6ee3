// Windows' own rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/stream.h"
#include "test_support.h"

namespace {

// %APPDATA% for one test, set through the wide call so any character can be in it.
class AppDataWindowsTest : public ::testing::Test {
 protected:
  static void Set(const std::optional<std::wstring>& value) {
    // An empty value removes the variable.
    ASSERT_EQ(_wputenv_s(L"APPDATA", value ? value->c_str() : L""), 0);
  }
  SavedEnv savedEnv_{"APPDATA"};
};

TEST_F(AppDataWindowsTest, AnAbsoluteAppDataNamesTheFolderAsItIs) {
  struct Case {
    std::wstring value;
    std::string expected;
  };
  const Case cases[] = {
      {L"C:\\Users\\p\\AppData\\Roaming", "C:\\Users\\p\\AppData\\Roaming"},
      {L"D:/games/data/", "D:/games/data"},
      {L"\\\\server\\profiles\\p\\", "\\\\server\\profiles\\p"},
      // Beyond every single-byte code page: only the wide call reads it whole.
      {L"C:\\Users\\Zo\u00eb \u042f\u0441\u043d\u0430 \u592a\u90ce\\AppData\\Roaming",
       "C:\\Users\\Zo\xc3\xab \xd0\xaf\xd1\x81\xd0\xbd\xd0\xb0 \xe5\xa4\xaa\xe9\x83\x8e\\AppData"
       "\\Roaming"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Set(c.value);
    EXPECT_EQ(GetUserAppDir(), c.expected);
  }
}

TEST_F(AppDataWindowsTest, WithoutAnAbsoluteAppDataTheUsersKnownFolderIsTaken) {
  for (const std::optional<std::wstring>& value :
       {std::optional<std::wstring>(), std::optional<std::wstring>(L"relative\\data"),
        std::optional<std::wstring>(L"C:")}) {
    SCOPED_TRACE(value ? "relative" : "unset");
    Set(value);
    const std::string folder = GetUserAppDir();
    ASSERT_GE(folder.size(), 3u);
    EXPECT_EQ(folder.substr(1, 2), ":\\") << folder;
    EXPECT_TRUE(folder.ends_with("\\AppData\\Roaming")) << folder;
  }
}

}  // namespace
