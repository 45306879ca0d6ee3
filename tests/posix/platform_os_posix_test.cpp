// The rules of Linux and other POSIX systems.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/stream.h"
#include "test_support.h"

namespace {

// Sets or unsets the two variables for one test and puts them back afterwards.
class StreamAppDirTest : public ::testing::Test {
 protected:
  static void Set(const std::optional<std::string>& xdg, const std::optional<std::string>& home) {
    SetEnv("XDG_DATA_HOME", xdg);
    SetEnv("HOME", home);
  }
  SavedEnv savedEnv_{"XDG_DATA_HOME", "HOME"};
};

// An absolute XDG_DATA_HOME wins. An empty, relative or unset one falls back to HOME, which must
// be absolute too; with neither, the result is empty.
TEST_F(StreamAppDirTest, XdgDataHomeThenHomeLocalShareElseEmpty) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  // A slash at the end is dropped before anything is appended, so a HOME of "/" gives
  // "/.local/share" and not "//.local/share".
  const Case cases[] = {
      {"/x/data", "/home/p", "/x/data"},
      {"/x/data/", "/home/p", "/x/data"},
      {"", "/home/p", "/home/p/.local/share"},
      {"relative/data", "/home/p", "/home/p/.local/share"},
      {std::nullopt, "/home/p/", "/home/p/.local/share"},
      {std::nullopt, "/", "/.local/share"},
      {std::nullopt, std::nullopt, ""},
      {"", "", ""},
      {std::nullopt, "relative-home", ""},
  };
  for (const Case& c : cases) {
    // Unset and empty are different inputs with the same expected result, so the trace tells them
    // apart.
    SCOPED_TRACE(c.xdg.value_or("<unset>") + " | " + c.home.value_or("<unset>"));
    Set(c.xdg, c.home);
    EXPECT_EQ(GetUserAppDir(), c.expected);
  }
}

}  // namespace
