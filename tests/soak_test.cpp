// A short soak on fixed seeds: thousands of frames of random and scripted play without a broken
// rule, every game played again from its replay; and the soak's replay check telling a replay
// that does not fit its game.
#include "soak/soak.h"

#include "platform/playback.h"
#include "play_support.h"
#include "support/scripted_player.h"
#include "test_support.h"

namespace {

using SoakTest = TempFolderTest;

TEST_F(SoakTest, RandomPlayKeepsEveryRule) {
  int levelsCleared = 0;
  for (unsigned seed : {1u, 2u, 3u}) {
    const SoakResult result = RunSoak(4000, seed, (dir_ / "appdata").string());
    EXPECT_TRUE(result.violations.empty()) << "seed " << seed << ": " << Describe(result);
    EXPECT_GT(result.games, 0) << Describe(result);
    EXPECT_GT(result.replaysVerified, 0) << Describe(result);
    std::printf("seed %u: %s\n", seed, Describe(result).c_str());
    levelsCleared += result.levelsCleared;
  }
  // The scripted player's stretches get past the first level.
  EXPECT_GT(levelsCleared, 0);
}

using SoakReplayCheckTest = PlayTest;

TEST_F(SoakReplayCheckTest, AReplayThatDoesNotFitItsGameIsAFault) {
  headless::DrawNothing(true);
  ScriptedPlayer player;
  const int end = Flips() + 1500;
  headless::OnFlip([&](int flip) {
    if (flip >= end) headless::PressKey(kKeyEscape);
    player.AfterFlip();
  });
  StartGameRecording();
  ResetGame();
  PlayGame();
  const Replay replay = FinishGameRecording();
  const int played[] = {score, maxInARow, rounds};
  ASSERT_GT(score, 0) << "the player scored nothing";
  headless::OnFlip(nullptr);
  EXPECT_EQ(CheckReplayPlaysBack(replay, played[0], played[1], played[2]), "");

  Replay otherRing = replay;
  otherRing.randState ^= 1;
  Replay cut = replay;
  StartRecording();
  for (int i = 0; i < 50; ++i) MouseX();
  cut.answers = TakeRecording();
  Replay otherResult = replay;
  otherResult.maxInARow += 1;
  Replay otherCannon = replay;
  otherCannon.plyAngles[0] += 30.0f;
  for (const auto& [what, wrong] : {std::pair{"another ring", otherRing},
                                    {"a cut tape", cut},
                                    {"another result", otherResult},
                                    {"another cannon", otherCannon}}) {
    SCOPED_TRACE(what);
    EXPECT_NE(CheckReplayPlaysBack(wrong, played[0], played[1], played[2]), "");
  }
}

}  // namespace
