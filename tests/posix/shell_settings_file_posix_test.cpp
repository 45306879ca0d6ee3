// The settings file where Linux names no application-data folder: nothing is read or written.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/state.h"
#include "shell/settings_file.h"
#include "test_support.h"

namespace {

class SettingsFileNowhereTest : public TempFolderTest {
 protected:
  void TearDown() override {
    ballSymbols = 0;
    musicOn = 1;
    TempFolderTest::TearDown();
  }
  SavedEnv env_{"XDG_DATA_HOME", "HOME"};
};

TEST_F(SettingsFileNowhereTest, WithoutAnApplicationDataFolderGivesTheDefaultAndWritesNothing) {
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_EQ(SettingsFilePath(), "");
  InFolder inDir(dir_);
  ballSymbols = 7;
  musicOn = 7;
  LoadSettings();
  EXPECT_EQ(ballSymbols, 0);
  EXPECT_EQ(musicOn, 1);
  ballSymbols = 1;
  musicOn = 0;
  SaveSymbolsSetting();  // nowhere to go, and no harm
  SaveMusicSetting();
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
