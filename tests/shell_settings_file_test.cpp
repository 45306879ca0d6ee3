// The settings file: whether the balls carry symbols and whether the music plays, read back as
// written, each written without touching the file's other lines, and the defaults for a missing,
// damaged or hostile file, which never stops the game.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "game/state.h"
#include "online/sharing.h"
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
    musicOn = 1;
    sharingServer = sharingName = "";
    sharingOn = 0;
    TempFolderTest::TearDown();
  }

  void WriteFile(const std::string& bytes) {
    fs::create_directories(folder_);
    WriteFileBytes(file_, bytes);
  }
  // The values a load leaves, starting from ones that no load gives: symbols, music.
  std::pair<int, int> LoadedBoth() {
    ballSymbols = musicOn = 7;
    LoadSettings();
    return {ballSymbols, musicOn};
  }
  int Loaded() { return LoadedBoth().first; }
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

TEST_F(SettingsFileTest, ReadsTheSettingsOrTheDefaults) {
  struct Case {
    const char* name;
    std::string bytes;
    int symbols;
    int music = 1;
  };
  const Case cases[] = {
      // As the game writes it.
      {"on", "; Zirkulon's settings, written by the game\r\n[options]\r\nsymbols=on\r\n", 1},
      {"off", "; Zirkulon's settings, written by the game\r\n[options]\r\nsymbols=off\r\n", 0},
      {"music off", "; Zirkulon's settings, written by the game\r\n[options]\r\nmusic=off\r\n", 0,
       0},
      {"music on", "[options]\r\nmusic=on\r\nsymbols=on\r\n", 1, 1},
      {"both off", "[options]\r\nsymbols=off\r\nmusic=off\r\n", 0, 0},
      // As a player may write it by hand.
      {"spaces, capitals and LF alone", "[Options]\n  Symbols = ON  \n", 1},
      {"one for on", "symbols=1", 1},
      {"yes for on", "symbols=yes\n", 1},
      {"no for off", "symbols=no\n", 0},
      {"music, capitals and 0", "symbols=on\n MUSIC = 0\n", 1, 0},
      {"music false", "music=false\n", 0, 0},
      {"the last of two wins", "symbols=on\nsymbols=off\n", 0},
      {"the last music wins", "music=off\nmusic=on\n", 0, 1},
      {"comments and keys of later versions are passed over",
       "# mine\n[options]\nsymbols=on\nvolume=loud\n[later]\nwhatever = 3\n", 1},
      {"empty", "", 0},
      {"no symbols key", "[options]\nmusic=on\n", 0},
      {"a byte-order mark first, as Windows' editors write it",
       "\xEF\xBB\xBF[options]\r\nsymbols=on\r\n", 1},
      {"a byte-order mark before a setting", "\xEF\xBB\xBFsymbols=on\n", 1},
      {"a byte-order mark before the music", "\xEF\xBB\xBFmusic=off\n", 0, 0},
      // Damaged: all defaults, even where a good line is there too.
      {"a value that means nothing", "symbols=maybe\nsymbols=on\n", 0},
      {"music that means nothing", "music=off\nsymbols=on\nmusic=loud\n", 0, 1},
      {"an empty value", "symbols=\nsymbols=on\n", 0},
      {"an empty music value", "music=\nmusic=off\n", 0, 1},
      {"a line that is no setting", "garbage\nsymbols=on\nmusic=off\n", 0, 1},
      {"a heading without its closing bracket", "[options\nsymbols=on\n", 0},
      {"bytes of something else", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0},
      {"a NUL byte splitting the line", std::string("symbols=o\0n\n", 12), 0},
      {"cut off in the key", "symbols=on\nsymb", 0},
      // Longer than any settings file, whatever it holds.
      {"too long", "music=off\n" + std::string(5000, ' ') + "\n", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.bytes);
    EXPECT_EQ(LoadedBoth(), std::make_pair(c.symbols, c.music));
    EXPECT_EQ(ReadFileBytes(file_), c.bytes) << "a load never changes the file";
  }
}

TEST_F(SettingsFileTest, MissingOrUnreadableGivesTheDefaultAndWritesNothing) {
  EXPECT_EQ(LoadedBoth(), std::make_pair(0, 1)) << "no folder";
  EXPECT_FALSE(fs::exists(folder_)) << "a load creates nothing";
  fs::create_directories(file_);  // a folder where the file should be
  EXPECT_EQ(LoadedBoth(), std::make_pair(0, 1)) << "a folder in its place";
}

TEST_F(SettingsFileTest, SavedSettingLoadsBackAndLeavesNothingElse) {
  fs::create_directories(folder_);
  WriteFileBytes(folder_ / "settings.ini.backup", "the player's own");
  for (int symbols : {1, 0, 1}) {
    SCOPED_TRACE(symbols);
    ballSymbols = symbols;
    SaveSymbolsSetting();
    EXPECT_EQ(Loaded(), symbols);
    EXPECT_EQ(FolderNames(), (std::set<std::string>{"settings.ini", "settings.ini.backup"}))
        << "no temporary file left, and the player's own file kept";
  }
  EXPECT_EQ(ReadFileBytes(folder_ / "settings.ini.backup"), "the player's own");
  EXPECT_EQ(ReadFileBytes(file_),
            "; Zirkulon's settings, written by the game\r\n[options]\r\nsymbols=on\r\n");
}

// A setting is written on its own line, in place where the file has it, and every other line is
// kept: the player's comments, keys of later versions, the other setting as the file has it (not
// as this run plays it, which the command line may have changed). A file that could not be read
// gives way to a new one.
TEST_F(SettingsFileTest, EachSettingIsWrittenKeepingEveryOtherLine) {
  const std::string kHeader = "; Zirkulon's settings, written by the game\r\n[options]\r\n";
  enum Save { kMusicOff, kMusicOn, kSymbolsOff, kSymbolsOn };
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    Save save;
    std::string after;
    std::pair<int, int> loaded;  // symbols, music
  };
  const Case cases[] = {
      {"no file", std::nullopt, kMusicOff, kHeader + "music=off\r\n", {0, 0}},
      {"the game's own",
       kHeader + "symbols=on\r\n",
       kMusicOff,
       kHeader + "symbols=on\r\nmusic=off\r\n",
       {1, 0}},
      {"the file's symbols, not the run's",
       kHeader + "symbols=off\r\nmusic=off\r\n",
       kMusicOn,
       kHeader + "symbols=off\r\nmusic=on\r\n",
       {0, 1}},
      {"by hand: a mark, comments, capitals, later keys, LF alone",
       "\xEF\xBB\xBF# mine\n[Options]\n  Music = ON \nsymbols=yes\n[later]\nwhatever = 3\n",
       kMusicOff,
       "\xEF\xBB\xBF# mine\r\n[Options]\r\nmusic=off\r\nsymbols=yes\r\n[later]\r\nwhatever = 3\r\n",
       {1, 0}},
      {"twice: the first takes the value, the other goes",
       "music=on\nsymbols=on\nmusic=on\n",
       kMusicOff,
       "music=off\r\nsymbols=on\r\n",
       {1, 0}},
      {"no newline at the end", "symbols=on", kMusicOff, "symbols=on\r\nmusic=off\r\n", {1, 0}},
      {"damaged", "garbage\nsymbols=on\n", kMusicOff, kHeader + "music=off\r\n", {0, 0}},
      {"too long",
       "symbols=on\n" + std::string(5000, ' ') + "\n",
       kMusicOff,
       kHeader + "music=off\r\n",
       {0, 0}},
      // Its line ends and the new line would take it past what is read: a new file, with what
      // it held.
      {"near the longest read",
       "symbols=on\n;" + std::string(4079, 'x') + "\n",
       kMusicOff,
       kHeader + "symbols=on\r\nmusic=off\r\n",
       {1, 0}},
      {"symbols cleared, the music kept",
       kHeader + "symbols=on\r\nmusic=off\r\n",
       kSymbolsOff,
       kHeader + "symbols=off\r\nmusic=off\r\n",
       {0, 0}},
      {"symbols ticked beside the music",
       kHeader + "music=off\r\n",
       kSymbolsOn,
       kHeader + "music=off\r\nsymbols=on\r\n",
       {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    if (c.before) WriteFile(*c.before);
    // The other setting as this run plays it differs from the file's.
    const bool music = c.save == kMusicOff || c.save == kMusicOn;
    ballSymbols = music ? 1 : c.save == kSymbolsOn;
    musicOn = music ? c.save == kMusicOn : 1;
    if (music)
      SaveMusicSetting();
    else
      SaveSymbolsSetting();
    EXPECT_EQ(ReadFileBytes(file_), c.after);
    EXPECT_EQ(LoadedBoth(), c.loaded);
  }
}

// Sharing's settings: off unless the file says so, and a value they take nothing from leaves
// every other setting as the file has it.
TEST_F(SettingsFileTest, SharingIsReadWithoutEverDamagingTheOtherSettings) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string server;
    int share;
    std::string shared;
    int symbols;
  };
  const Case cases[] = {
      {"none", "[options]\nsymbols=on\n", "", 0, "", 1},
      {"all three", "[options]\nserver=https://fame.example/\nshare=on\nname=ace\n",
       "https://fame.example/", 1, "ACE", 0},
      {"values that mean nothing", "symbols=on\nserver=http://a b\nshare=maybe\nname=TOOLONGNAME\n",
       "", 0, "", 1},
      {"a name with more than letters", "name=A1\nshare=yes\n", "", 1, "", 0},
      {"an address longer than any", "server=https://" + std::string(3000, 'a') + "\n", "", 0, "",
       0},
      {"in a damaged file", "garbage\nserver=https://a\nshare=on\nname=ACE\n", "", 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.bytes);
    sharingServer = sharingName = "before";
    sharingOn = 7;
    EXPECT_EQ(Loaded(), c.symbols);
    EXPECT_EQ(sharingServer, c.server);
    EXPECT_EQ(sharingOn, c.share);
    EXPECT_EQ(sharingName, c.shared);
  }
}

TEST_F(SettingsFileTest, SharingIsWrittenTogetherKeepingEveryOtherLine) {
  WriteFile("# mine\n[options]\nshare=off\nsymbols=on\nlater=1\n");
  sharingServer = "https://fame.example";
  sharingOn = 1;
  sharingName = "ACE";
  SaveSharingSettings(true);
  EXPECT_EQ(ReadFileBytes(file_),
            "# mine\r\n[options]\r\nshare=on\r\nsymbols=on\r\nlater=1\r\n"
            "server=https://fame.example\r\nname=ACE\r\n");
  sharingServer = sharingName = "";
  sharingOn = 0;
  EXPECT_EQ(Loaded(), 1);
  EXPECT_EQ(sharingServer, "https://fame.example");
  EXPECT_EQ(sharingOn, 1);
  EXPECT_EQ(sharingName, "ACE");
  // Another setting written keeps them, also when the file must be made anew for its length.
  WriteFileBytes(file_, ReadFileBytes(file_) + ";" + std::string(4000, 'x') + "\n");
  musicOn = 0;
  SaveMusicSetting();
  EXPECT_EQ(ReadFileBytes(file_),
            "; Zirkulon's settings, written by the game\r\n[options]\r\nsymbols=on\r\n"
            "music=off\r\nserver=https://fame.example\r\nshare=on\r\nname=ACE\r\n");
}

// The server goes into the file only when asked (one given on the command line): a build's
// default or a page's own server would otherwise stick in the file past a later build or page.
TEST_F(SettingsFileTest, TheServerIsWrittenOnlyWhenAsked) {
  sharingOn = 1;
  sharingName = "ACE";
  const std::pair<const char*, const char*> cases[] = {
      {"[options]\n", "[options]\r\nshare=on\r\nname=ACE\r\n"},
      {"[options]\nserver=https://mine.example\n",
       "[options]\r\nserver=https://mine.example\r\nshare=on\r\nname=ACE\r\n"},
  };
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before);
    WriteFile(before);
    sharingServer = "https://default.example";
    SaveSharingSettings(false);
    EXPECT_EQ(ReadFileBytes(file_), after);
  }
}

TEST_F(SettingsFileTest, SaveReplacesADamagedFile) {
  WriteFile(std::string(10000, '\0'));
  ASSERT_EQ(Loaded(), 0);
  ballSymbols = 1;
  SaveSymbolsSetting();
  EXPECT_EQ(Loaded(), 1);
}

TEST_F(SettingsFileTest, AFailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
  // The game's folder is a file: nothing can be created in it.
  fs::create_directories(folder_.parent_path());
  WriteFileBytes(folder_, "not a folder");
  ballSymbols = 1;
  SaveSymbolsSetting();
  musicOn = 0;
  SaveMusicSetting();
  EXPECT_EQ(ReadFileBytes(folder_), "not a folder");
  fs::remove(folder_);

  // The file's name is taken by a folder: the new file cannot take its place.
  fs::create_directories(file_);
  SaveSymbolsSetting();
  SaveMusicSetting();
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_EQ(FolderNames(), std::set<std::string>{"settings.ini"}) << "no temporary file left";
}

}  // namespace
