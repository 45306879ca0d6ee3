// Symbols on the balls as a player turns them on: the dialog's check box, the symbols in play,
// and the choice kept for the next start.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "e2e/game_session.h"
#include "e2e/screens.h"

namespace e2e {
namespace {

class SymbolsTest : public SessionTest {
 protected:
  // Starts the program in a window (through the dialog, with the check box clicked when told,
  // or at once with --windowed among the arguments) and starts a game.
  bool StartGame(bool clickSymbols, const std::vector<std::string>& arguments = {}) {
    S().StartProgram(arguments);
    if (std::find(arguments.begin(), arguments.end(), "--windowed") == arguments.end()) {
      const auto dialog = S().WaitDialog();
      if (!dialog) return false;
      if (clickSymbols) S().ChooseInDialog(*dialog, "Symbols on balls");
      S().ChooseInDialog(*dialog, "Windowed");
      S().PressPlay(*dialog);
    }
    if (!S().GameWindow(kStartLimit) || !S().WaitForFrame(ShowsTitlePicture, kStartLimit))
      return false;
    S().FocusGame();
    return S().StartGame();
  }
  void LeaveAndEnd() {
    S().X().PressKey("Escape");
    S().WaitForFrame(ShowsTitlePicture, kReactLimit);
    S().X().PressKey("Escape");
    EXPECT_EQ(S().WaitExit(kReactLimit), 0);
  }
  std::string SettingsBytes() {
    std::ifstream in(S().SettingsFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool NextBallHasASymbol() {
    return S().WaitForFrame([](const Picture& f) { return BallSymbolAt(f, 524, 156) > 0; },
                            kReactLimit);
  }
};

TEST_P(SymbolsTest, TheTickedBoxPutsSymbolsOnTheBallsForThisAndLaterStarts) {
  // A first start, untouched: plain balls, and no settings file.
  ASSERT_TRUE(StartGame(false));
  EXPECT_EQ(BallSymbolAt(S().LastFrame(), 524, 156), 0) << "a symbol on the next ball";
  LeaveAndEnd();
  EXPECT_FALSE(fs::exists(S().SettingsFile()));

  // The box ticked: symbols in play, and the choice written at once.
  ASSERT_TRUE(StartGame(true));
  EXPECT_TRUE(NextBallHasASymbol());
  EXPECT_NE(SettingsBytes().find("symbols=on"), std::string::npos) << SettingsBytes();
  LeaveAndEnd();

  // The next start remembers it without a touch.
  const std::string kept = SettingsBytes();
  ASSERT_TRUE(StartGame(false));
  EXPECT_TRUE(NextBallHasASymbol()) << "the choice did not survive the restart";
  LeaveAndEnd();
  EXPECT_EQ(SettingsBytes(), kept);
}

TEST_P(SymbolsTest, TheCommandLineChoosesForOneRunAndWritesNothing) {
  ASSERT_TRUE(StartGame(false, {"--windowed", "--symbols"}));
  EXPECT_TRUE(NextBallHasASymbol());
  LeaveAndEnd();
  EXPECT_FALSE(fs::exists(S().SettingsFile()));

  // Over a kept choice of symbols, for this run only.
  fs::create_directories(S().SettingsFile().parent_path());
  std::ofstream(S().SettingsFile(), std::ios::binary) << "[options]\nsymbols=on\n";
  ASSERT_TRUE(StartGame(false, {"--windowed", "--no-symbols"}));
  EXPECT_EQ(BallSymbolAt(S().LastFrame(), 524, 156), 0) << "a symbol on the next ball";
  LeaveAndEnd();
  EXPECT_EQ(SettingsBytes(), "[options]\nsymbols=on\n");
}

INSTANTIATE_TEST_SUITE_P(Desktops, SymbolsTest, ::testing::Values(Desktop::kBare), DesktopName);

}  // namespace
}  // namespace e2e
