#include "soak.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

#include "fame/replay_store.h"
#include "game/replay_file.h"
#include "game/state.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "shell/replay_run.h"
#include "shell/startup.h"
#include "support/reset_state.h"
#include "support/scripted_player.h"

namespace {

enum class Screen { kOther, kTitle, kPlay, kPanel };

// The screen of the last background drawn since the last flip. A frame that draws none (the
// play frame that goes on after the level-end screen) counts as the screen before it.
Screen ScreenOfFrame(Screen before) {
  const auto& images = headless::FrameImages();
  for (auto image = images.rbegin(); image != images.rend(); ++image) {
    if (*image == "gfx\\titlescreen.jpg") return Screen::kTitle;
    if (*image == "gfx\\bg2.jpg") return Screen::kPlay;
    if (*image == "gfx\\bg.jpg") return Screen::kPanel;  // level end or congratulations
    if (*image == "gfx\\loading.png") return Screen::kOther;
  }
  return before;
}

constexpr float kFloorY = 430.0f;
constexpr int kMaxViolations = 10;

// Whose hands play a stretch of a game: random and hostile ones, the scripted player's (who
// reaches the later levels and the congratulations), or none at all (the clock runs out).
enum class Hands { kRandom, kScripted, kIdle };

// A game as it ended, to be played again from its replay.
struct PlayedGame {
  Replay replay;
  int score, maxInARow, rounds;
  long frame;  // the soak's frame count when it ended
};

class Soak {
 public:
  Soak(long frames, unsigned seed)
      : target_(frames), seed_(seed), random_(seed), keepFolder_(std::filesystem::current_path()) {}

  void Run(const std::string& dataHome) {
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    while (result_.frames < target_ && result_.violations.size() < kMaxViolations) {
      headless::Start();
      ResetAllState();
      headless::DrawNothing(true);
      headless::ScriptGui({{GuiEventKind::kGadgetAction, "Play"}});
      headless::OnFlip([this](int) { AfterFrame(); });
      headless::OnDelay([this](int) { WhilePaused(); });
      previous_ = {};
      result_.runs += 1;
      try {
        RunZirkulon();
      } catch (const headless::ProgramExit& exit) {
        if (exit.status != 0)
          Violation("the program ended with status " + std::to_string(exit.status));
      }
      KeepEndedGame();
      VerifyPlayedGames();
    }
    headless::Stop();
    ResetAllState();
    unsetenv("XDG_DATA_HOME");
  }

  const SoakResult& Result() const { return result_; }

 private:
  // What the previous frame left.
  struct Seen {
    Screen screen = Screen::kOther;
    int level = 0, rounds = 0, score = 0, enteringName = 0, timeOut = 0;
    std::vector<std::shared_ptr<DroppingBalls>> dropping;
    std::vector<float> droppingY, droppingAddY;
  };

  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  void Violation(const std::string& what) {
    if (result_.violations.size() >= kMaxViolations) return;
    result_.violations.push_back(what);
  }
  void PlayViolation(const std::string& what) {
    pending_.push_back("frame " + std::to_string(result_.frames) + ": " + what);
  }

  void AfterFrame() {
    result_.frames += 1;
    if (InGame())
      gameOn_ = true;
    else
      KeepEndedGame();
    const Screen screen = ScreenOfFrame(previous_.screen);
    // The frame flipped right after a game ends still shows the game's last, unflipped frame and
    // looks like play, though the title loop has emptied the lists by then. Only the frame after
    // it tells (a title frame, or the loading picture of the next run when the program ended),
    // so the rules of play are judged one frame late.
    if (screen == Screen::kPlay || screen == Screen::kPanel)
      for (const std::string& v : pending_) Violation(v);
    pending_.clear();
    Check(screen);
    Remember(screen);
    if (result_.frames >= target_ || result_.violations.size() >= kMaxViolations) {
      headless::RequestTerminate();
      return;
    }
    Play(screen);
  }

  void Check(Screen screen) {
    // The first flips show the loading picture, before the arrays exist.
    if (ringColor.empty() || fameScores.empty()) return;
    for (int i = 0; i < kRingSlots; ++i)
      if (ringColor[i] < 0 || ringColor[i] > 5)
        Violation("frame " + std::to_string(result_.frames) + ": slot " + std::to_string(i) +
                  " holds colour " + std::to_string(ringColor[i]));
    for (int row = 1; row < kFameRows; ++row)
      if (fameScores[row] > fameScores[row - 1])
        Violation("frame " + std::to_string(result_.frames) + ": the hall of fame is out of order");
    if (droppingList.Count() > kRingSlots) PlayViolation("more dropping balls than slots");
    // An explosion lives 20 frames; a frame makes at most 40 from a chain, 40 from shots and one
    // from a landing.
    if (explosionList.Count() > 20 * 81) PlayViolation("explosions pile up");
    if (enteringName == 1 && previous_.enteringName == 0) result_.nameEntries += 1;
    if (timeOut == 1 && previous_.timeOut == 0) result_.timeOuts += 1;
    if (screen != Screen::kPlay) return;

    const bool newGame = previous_.screen == Screen::kTitle || previous_.screen == Screen::kOther;
    const bool levelChanged = level != previous_.level || rounds != previous_.rounds;
    if (newGame) {
      result_.games += 1;
      landed_ = 0;
      ChooseHands(true);
    } else if (levelChanged) {
      result_.levelsCleared += 1;
      if (rounds != previous_.rounds) result_.completions += 1;
      landed_ = 0;
    } else {
      CountLandings();
    }

    int filled = 0;
    for (int color : ringColor) filled += color != 0 ? 1 : 0;
    if (ballsLeft != filled + droppingList.Count() + landed_)
      PlayViolation("ballsLeft " + std::to_string(ballsLeft) + " but " + std::to_string(filled) +
                    " in the ring, " + std::to_string(droppingList.Count()) + " falling and " +
                    std::to_string(landed_) + " landed");
    if (bulletsInFlight != bulletList.Count() || bulletsInFlight > 5 || bulletsInFlight < 0)
      PlayViolation("bulletsInFlight " + std::to_string(bulletsInFlight) + " with " +
                    std::to_string(bulletList.Count()) + " bullets");
    // Only a level end's bonus can lower the score, and only when it is negative.
    if (!newGame && score < previous_.score) {
      const bool negativeBonus = levelChanged && (droppedCount > 40 || timeOut == 1);
      if (!negativeBonus)
        PlayViolation("the score fell from " + std::to_string(previous_.score) + " to " +
                      std::to_string(score));
    }
  }

  // A falling ball that went from the list without being shot reached the floor: it stays in
  // ballsLeft for the rest of the level.
  void CountLandings() {
    for (std::size_t i = 0; i < previous_.dropping.size(); ++i) {
      if (droppingList.Contains(previous_.dropping[i].get())) continue;
      if (previous_.droppingY[i] + previous_.droppingAddY[i] >= kFloorY) {
        landed_ += 1;
        result_.landings += 1;
      }
    }
  }

  void Remember(Screen screen) {
    previous_.screen = screen;
    if (screen == Screen::kPlay) {
      previous_.level = level;
      previous_.rounds = rounds;
      previous_.score = score;
    }
    previous_.enteringName = enteringName;
    previous_.timeOut = timeOut;
    previous_.dropping.clear();
    previous_.droppingY.clear();
    previous_.droppingAddY.clear();
    if (screen != Screen::kPlay) return;
    droppingList.ForEach([this](const std::shared_ptr<DroppingBalls>& ball) {
      previous_.dropping.push_back(ball);
      previous_.droppingY.push_back(ball->y);
      previous_.droppingAddY.push_back(ball->addY);
    });
  }

  // A new game, or the end of a stretch: random hands for a while, the scripted player for a
  // longer while, and now and then a whole game left alone until its time runs out.
  void ChooseHands(bool newGame) {
    const Hands before = hands_;
    if (newGame && Chance(0.12))
      hands_ = Hands::kIdle;
    else if (newGame)
      hands_ = Chance(0.6) ? Hands::kScripted : Hands::kRandom;
    else if (hands_ != Hands::kIdle)
      hands_ = hands_ == Hands::kScripted ? Hands::kRandom : Hands::kScripted;
    stretchEnd_ =
        result_.frames + (hands_ == Hands::kScripted ? Between(3000, 30000) : Between(300, 3000));
    if (hands_ == Hands::kScripted && (newGame || before != hands_)) player_.Reset();
  }

  // A game is on (not a watched replay): it is being recorded.
  static bool InGame() { return Recording() && !PlaybackRunning(); }

  void Play(Screen screen) {
    if (InGame() && result_.frames >= stretchEnd_) ChooseHands(false);
    if (InGame() && hands_ == Hands::kIdle) return;
    if (InGame() && hands_ == Hands::kScripted) {
      player_.AfterFlip();
      if (Chance(0.001)) {
        headless::PressKey(kKeyP);
        result_.pauses += 1;
      }
      if (Chance(0.0005)) headless::ChangeFocus(Chance(0.5));
      return;
    }
    RandomHands(screen);
  }

  void RandomHands(Screen screen) {
    if (Chance(0.3)) headless::MoveMouse(Between(0, 639), Between(0, 479));
    if (Chance(0.05)) headless::SetMouseButton(1, Chance(0.5));
    if (Chance(0.02)) {
      static const char kTyped[] = "abcxyzQWE19 .\b\r";
      headless::TypeText(std::string(1, kTyped[Between(0, sizeof(kTyped) - 2)]));
    }
    const bool title = screen == Screen::kTitle;
    if (Chance(title ? 0.0005 : 0.0003)) headless::PressKey(kKeyEscape);
    if (Chance(title ? 0.01 : 0.002)) headless::PressKey(kKeyReturn);
    if (Chance(screen == Screen::kPanel ? 0.01 : 0.003)) headless::PressKey(kKeySpace);
    if (Chance(0.002)) headless::PressKey(kKeyF1);
    if (Chance(0.005)) headless::PressKey(Chance(0.5) ? kKeyY : kKeyN);
    if (Chance(0.001)) headless::ChangeFocus(Chance(0.5));
    if (Chance(0.0002)) headless::RequestClose();
    if (screen == Screen::kPlay && Chance(0.002)) {
      headless::PressKey(kKeyP);
      result_.pauses += 1;
    }
    // The music off or on, or an M of a name: never part of a game's replay.
    if (Chance(0.002)) {
      headless::PressKey(kKeyM);
      headless::TypeText("m");
    }
  }

  void WhilePaused() {
    // The scripted player only pauses for a moment; other hands may leave from the pause.
    const bool scripted = InGame() && hands_ != Hands::kRandom;
    if (Chance(0.02)) headless::PressKey(!scripted && Chance(0.1) ? kKeyEscape : kKeyP);
  }

  // The game just ended, as the title keeps it (the last game), with the result it ended with.
  void KeepEndedGame() {
    const Replay* last = LastGameReplay();
    if (!gameOn_ || !last) return;
    gameOn_ = false;
    played_.push_back({*last, score, maxInARow, rounds, result_.frames});
  }

  // Every game played in the run plays again from its replay to the same end.
  void VerifyPlayedGames() {
    headless::OnFlip(nullptr);
    headless::OnDelay(nullptr);
    for (PlayedGame& game : played_) {
      result_.replaysVerified += 1;
      const std::string fault =
          CheckReplayPlaysBack(game.replay, game.score, game.maxInARow, game.rounds);
      if (fault.empty()) continue;
      const std::filesystem::path kept =
          keepFolder_ / ("soak-seed" + std::to_string(seed_) + "-game" +
                         std::to_string(result_.replaysVerified) + ".zrp");
      WriteReplayFile(kept.string(), game.replay);
      Violation("the game that ended at frame " + std::to_string(game.frame) + ": " + fault +
                "; its replay is kept as " + kept.string());
    }
    played_.clear();
  }

  long target_;
  unsigned seed_;
  std::mt19937 random_;
  std::filesystem::path keepFolder_;
  Hands hands_ = Hands::kRandom;
  long stretchEnd_ = 0;
  ScriptedPlayer player_;
  std::vector<PlayedGame> played_;
  bool gameOn_ = false;  // a game was seen since the last one kept
  SoakResult result_;
  Seen previous_;
  std::vector<std::string> pending_;
  int landed_ = 0;
};

}  // namespace

std::string CheckReplayPlaysBack(const Replay& replay, int score, int maxInARow, int rounds) {
  std::ostringstream fault;
  if (replay.score != score || replay.maxInARow != maxInARow || replay.rounds != rounds)
    fault << "the replay records score " << replay.score << ", longest run " << replay.maxInARow
          << ", rounds " << replay.rounds << " for a game that ended with " << score << ", "
          << maxInARow << ", " << rounds;
  // Through its file, as it is kept.
  Replay read;
  std::string error;
  if (!DecodeReplay(EncodeReplay(replay), read, error))
    return "its replay file is refused: " + error;
  const ReplayOutcome outcome = RunReplay(read);
  if (!outcome.faithful)
    fault << (fault.tellp() > 0 ? "; " : "")
          << "the game asked other questions than its replay holds";
  if (outcome.score != score || outcome.maxInARow != maxInARow || outcome.rounds != rounds)
    fault << (fault.tellp() > 0 ? "; " : "") << "played again it ends with score " << outcome.score
          << ", longest run " << outcome.maxInARow << ", rounds " << outcome.rounds << ", not "
          << score << ", " << maxInARow << ", " << rounds;
  return fault.str();
}

SoakResult RunSoak(long frames, unsigned seed, const std::string& dataHome) {
  Soak soak(frames, seed);
  soak.Run(dataHome);
  return soak.Result();
}

std::string Describe(const SoakResult& r) {
  std::ostringstream out;
  out << r.frames << " frames, " << r.runs << " program runs, " << r.games << " games, "
      << r.levelsCleared << " levels cleared, " << r.completions << " completions, "
      << r.nameEntries << " names entered, " << r.timeOuts << " time-outs, " << r.landings
      << " balls landed, " << r.pauses << " pauses, " << r.replaysVerified
      << " games played again from their replays";
  for (const std::string& v : r.violations) out << "\n  " << v;
  return out.str();
}
