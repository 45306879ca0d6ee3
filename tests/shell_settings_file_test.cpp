// The settings file: whether the balls carry symbols, read back as written, and the default for
// a missing, damaged or hostile file, which never stops the game.
#include <filesystem>
#include <set>
#include <string>

#include "game/state.h"
#include "shell/settings_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// An application-data folder of the test's own, so the player's real file is never touched.
class SettingsFileTest : public TempFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(TempFolderTest::SetUp());
    setenv("XDG_DATA_HOME", (dir_ / "appdata").string().c_str(), 1);
    folder_ = dir_ / "appdata" / "Zirkulon";
    file_ = folder_ / "settings.ini";
  }
  void TearDown() override {
    ballSymbols = 0;
    TempFolderTest::TearDown();
  }

  void WriteFile(const std::string& bytes) {
    fs::create_directories(folder_);
    WriteFileBytes(file_, bytes);
  }
  // The value a load leaves, starting from one that no load gives.
  int Loaded() {
    ballSymbols = 7;
    LoadSettings();
    return ballSymbols;
  }
  std::set<std::string> FolderNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.insert(entry.path().filename().string());
    return names;
  }

  SavedEnv env_{"XDG_DATA_HOME"};
  fs::path folder_, file_;
};

TEST_F(SettingsFileTest, LivesBesideTheScoreFile) {
  EXPECT_EQ(fs::path(SettingsFilePath()), file_);
}

TEST_F(SettingsFileTest, ReadsTheSymbolsSettingOrTheDefault) {
  struct Case {
    const char* name;
    std::string bytes;
    int symbols;
  };
  const Case cases[] = {
      // As the game writes it.
      {"on", "; Zirkulon's settings, written by the game\r\n[options]\r\nsymbols=on\r\n", 1},
      {"off", "; Zirkulon's settings, written by the game\r\n[options]\r\nsymbols=off\r\n", 0},
      // As a player may write it by hand.
      {"spaces, capitals and LF alone", "[Options]\n  Symbols = ON  \n", 1},
      {"one for on", "symbols=1", 1},
      {"yes for on", "symbols=yes\n", 1},
      {"no for off", "symbols=no\n", 0},
      {"the last of two wins", "symbols=on\nsymbols=off\n", 0},
      {"comments and keys of later versions are passed over",
       "# mine\n[options]\nsymbols=on\nmusic=loud\n[later]\nwhatever = 3\n", 1},
      {"empty", "", 0},
      {"no symbols key", "[options]\nmusic=on\n", 0},
      {"a byte-order mark first, as Windows' editors write it",
       "\xEF\xBB\xBF[options]\r\nsymbols=on\r\n", 1},
      {"a byte-order mark before a setting", "\xEF\xBB\xBFsymbols=on\n", 1},
      // Damaged: all defaults, even where a good line is there too.
      {"a value that means nothing", "symbols=maybe\nsymbols=on\n", 0},
      {"an empty value", "symbols=\nsymbols=on\n", 0},
      {"a line that is no setting", "garbage\nsymbols=on\n", 0},
      {"a heading without its closing bracket", "[options\nsymbols=on\n", 0},
      {"bytes of something else", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0},
      {"a NUL byte splitting the line", std::string("symbols=o\0n\n", 12), 0},
      {"cut off in the key", "symbols=on\nsymb", 0},
      // Longer than any settings file, whatever it holds.
      {"too long", "symbols=on\n" + std::string(5000, ' ') + "\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.bytes);
    EXPECT_EQ(Loaded(), c.symbols);
    EXPECT_EQ(ReadFileBytes(file_), c.bytes) << "a load never changes the file";
  }
}

TEST_F(SettingsFileTest, MissingOrUnreadableGivesTheDefaultAndWritesNothing) {
  EXPECT_EQ(Loaded(), 0) << "no folder";
  EXPECT_FALSE(fs::exists(folder_)) << "a load creates nothing";
  fs::create_directories(file_);  // a folder where the file should be
  EXPECT_EQ(Loaded(), 0) << "a folder in its place";
}

TEST_F(SettingsFileTest, SavedSettingLoadsBackAndLeavesNothingElse) {
  fs::create_directories(folder_);
  WriteFileBytes(folder_ / "settings.ini.backup", "the player's own");
  for (int symbols : {1, 0, 1}) {
    SCOPED_TRACE(symbols);
    ballSymbols = symbols;
    SaveSettings();
    EXPECT_EQ(Loaded(), symbols);
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"settings.ini", "settings.ini.backup"}))
        << "no temporary file left, and the player's own file kept";
  }
  EXPECT_EQ(ReadFileBytes(folder_ / "settings.ini.backup"), "the player's own");
  EXPECT_EQ(ReadFileBytes(file_),
            "; Zirkulon's settings, written by the game\r\n[options]\r\nsymbols=on\r\n");
}

TEST_F(SettingsFileTest, SaveReplacesADamagedFile) {
  WriteFile(std::string(10000, '\0'));
  ASSERT_EQ(Loaded(), 0);
  ballSymbols = 1;
  SaveSettings();
  EXPECT_EQ(Loaded(), 1);
}

TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
  // The game's folder is a file: nothing can be created in it.
  fs::create_directories(folder_.parent_path());
  WriteFileBytes(folder_, "not a folder");
  ballSymbols = 1;
  SaveSettings();
  EXPECT_EQ(ReadFileBytes(folder_), "not a folder");
  fs::remove(folder_);

  // The file's name is taken by a folder: the new file cannot take its place.
  fs::create_directories(file_);
  SaveSettings();
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_EQ(FolderNames(), std::set<std::string>{"settings.ini"}) << "no temporary file left";
}

}  // namespace
