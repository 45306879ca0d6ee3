// Replays every input the fuzz targets ever found failing (tests/fuzz_regressions/<target>/) and
// the hand-made seeds (fuzz/seeds/<target>/) through the loaders the game uses: none may crash,
// hang or leak, and each must end as documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fame/hall_of_fame.h"
#include "fame/score_file.h"
#include "game/replay_file.h"
#include "game/state.h"
#include "instructions/instructions.h"
#include "platform/audio.h"
#include "platform/audio/ogg.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "platform/video/image_data.h"
#include "platform/video/image_decode.h"
#include "shell/settings_file.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The kept inputs of one fuzz target, in name order.
std::vector<fs::path> KeptInputs(const std::string& target) {
  std::vector<fs::path> inputs;
  for (const char* folder : {"tests/fuzz_regressions", "fuzz/seeds"}) {
    const fs::path dir = fs::path(ZIRKULON_SOURCE_DIR) / folder / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// A byte ends an instructions line where it is LF or NUL.
bool EndsLine(char byte) {
  return byte == '\n' || byte == '\0';
}

// A broken asset stops the program with a message that names the file.
void ExpectStopNaming(const fs::path& input, const std::function<void()>& load) {
  try {
    load();
    ADD_FAILURE() << "loaded a file that does not decode";
  } catch (const headless::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 1);
    // As given, or with "/" between names (on Windows they differ).
    const auto npos = std::string::npos;
    EXPECT_TRUE(exit.message.find(input.string()) != npos ||
                exit.message.find(input.generic_string()) != npos)
        << exit.message;
  }
}

using KeptInputTest = HeadlessTest;

TEST_F(KeptInputTest, ScoreFilesGiveSevenRowsAndShortOnesTheDefaults) {
  const std::vector<fs::path> inputs = KeptInputs("score_file");
  ASSERT_FALSE(inputs.empty());
  SavedEnv savedEnv{"XDG_DATA_HOME"};
  setenv("XDG_DATA_HOME", dir_.string().c_str(), 1);
  fs::create_directories(dir_ / "Zirkulon");
  ResetHallOfFame();
  const std::vector<std::string> defaultNames = fameNames;
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    fs::copy_file(input, ScoreFilePath(), fs::copy_options::overwrite_existing);
    fameNames.assign(kFameRows, "BEFORE");
    LoadHallOfFame();
    ASSERT_EQ(fameNames.size(), static_cast<std::size_t>(kFameRows));
    ASSERT_EQ(fameScores.size(), static_cast<std::size_t>(kFameRows));
    // A record takes at least a one-byte line end and three integers; fewer cannot be a table.
    if (fs::file_size(input) < 7 * 13) {
      EXPECT_EQ(fameNames, defaultNames);
    }
  }
}

TEST_F(KeptInputTest, SettingsFilesGiveSymbolsOnOrOff) {
  const std::vector<fs::path> inputs = KeptInputs("settings_file");
  ASSERT_FALSE(inputs.empty());
  SavedEnv savedEnv{"XDG_DATA_HOME"};
  setenv("XDG_DATA_HOME", dir_.string().c_str(), 1);
  fs::create_directories(dir_ / "Zirkulon");
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    fs::copy_file(input, SettingsFilePath(), fs::copy_options::overwrite_existing);
    ballSymbols = 7;
    LoadSettings();
    EXPECT_TRUE(ballSymbols == 0 || ballSymbols == 1) << ballSymbols;
  }
  ballSymbols = 0;
}

TEST_F(KeptInputTest, InstructionsGiveOneEntryPerLine) {
  const std::vector<fs::path> inputs = KeptInputs("instructions");
  ASSERT_FALSE(inputs.empty());
  fs::create_directories(dir_ / "data");
  InFolder inDir(dir_);
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    // Removed first: GCC 12's copy_file cannot overwrite on Windows ("File exists").
    fs::remove(dir_ / "data" / "instructions.txt");
    fs::copy_file(input, dir_ / "data" / "instructions.txt");
    LoadInstructions();
    const std::string bytes = ReadFileBytes(input);
    std::size_t lines = std::count_if(bytes.begin(), bytes.end(), EndsLine);
    if (!bytes.empty() && !EndsLine(bytes.back())) ++lines;
    EXPECT_EQ(instructionLines.size(), lines);
  }
}

TEST_F(KeptInputTest, ImagesDecodeOrStopTheProgramNamingTheFile) {
  const std::vector<fs::path> inputs = KeptInputs("image");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    std::string error;
    const auto pixels = platform_internal::DecodeImageFile(input.string(), error);
    if (!pixels.rgba.empty()) {
      EXPECT_EQ(pixels.rgba.size(), static_cast<std::size_t>(pixels.width) * pixels.height * 4);
      continue;
    }
    EXPECT_FALSE(error.empty());
    ExpectStopNaming(input, [&] { LoadImage(input.string(), kDefaultImageFlags); });
  }
}

TEST_F(KeptInputTest, SoundsDecodeOrStopTheProgramNamingTheFile) {
  const std::vector<fs::path> inputs = KeptInputs("ogg");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    SoundData sound;
    if (DecodeOggFile(input.string(), sound).empty()) {
      EXPECT_GT(sound.rate, 0);
      EXPECT_EQ(sound.samples.size() % sound.channels, 0u);
      continue;
    }
    ExpectStopNaming(input, [&] { LoadSound(input.string(), 0); });
  }
}

TEST_F(KeptInputTest, IconsDecodeOrAreIgnored) {
  const std::vector<fs::path> inputs = KeptInputs("icon");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const auto icon = platform_internal::DecodeIconFile(input.string());
    EXPECT_EQ(icon.rgba.size(), static_cast<std::size_t>(icon.width) * icon.height * 4);
    SetWindowIcon(input.string());
  }
}

// A replay is read whole or refused with a reason; what is read plays to a bounded end. Those
// named refused-* (a NaN in the drawing state, answers that cannot be unpacked, a pause of 2^28
// answers) must be refused.
TEST_F(KeptInputTest, ReplaysAreReadWholeOrRefusedWithAReason) {
  const std::vector<fs::path> inputs = KeptInputs("replay");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    Replay replay;
    std::string error;
    const bool read = ReadReplayFile(input.string(), replay, error);
    EXPECT_FALSE(read && input.filename().string().starts_with("refused-"));
    if (!read) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    if (!StartPlayback(replay.answers, nullptr, ReplayBounds(replay))) continue;
    for (int i = 0; i < 20000 && !AppTerminate(); ++i) {
      MouseX();
      MilliSecs();
    }
    StopPlayback();
  }
}

}  // namespace
