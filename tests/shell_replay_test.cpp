// A game recorded and played back: the same frames, sounds and result; watching it changes
// nothing of the game's own; a replay that does not fit the game is told apart.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>

#include "fame/replay_store.h"
#include "fame/score_file.h"
#include "fame_file_support.h"
#include "game/replay_file.h"
#include "platform/playback.h"
#include "play_support.h"
#include "shell/command_line.h"
#include "shell/replay_run.h"
#include "support/replay_bytes.h"
#include "support/scripted_player.h"

namespace {

std::uint64_t ScreenHash() {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint8_t byte : ReadScreenPixels()) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

struct GameRun {
  std::vector<std::uint64_t> frames;
  std::vector<std::string> sounds;  // op and file, in order
  int score, maxInARow, rounds;
};

class ReplayTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    headless::OnFlip([this](int flip) {
      run_.frames.push_back(ScreenHash());
      script_.Run(flip);
    });
  }

  // Aims and fires now and then, pauses once (after frame 60, for pauseWaits_ of the game's
  // waits), and ends the game with Escape.
  void ScriptPlayer(int frames) {
    for (int flip = 1; flip < frames; ++flip) {
      if (flip % 7 == 0)
        At(flip, [flip] { headless::MoveMouse(40 + (flip * 37) % 380, 20 + (flip * 53) % 400); });
      if (flip % 40 == 5) At(flip, [] { headless::SetMouseButton(1, true); });
      if (flip % 40 == 25) At(flip, [] { headless::SetMouseButton(1, false); });
    }
    At(60, [this] {
      headless::PressKey(kKeyP);
      delays_ = 0;
      headless::OnDelay([this](int) {
        if (++delays_ == pauseWaits_) headless::PressKey(kKeyP);
      });
    });
    At(frames, [] { headless::PressKey(kKeyEscape); });
  }

  // Plays the game, recording it from its reset on.
  Replay Record(int frames) {
    ScriptPlayer(frames);
    BeginRun();
    StartGameRecording();
    ResetGame();
    PlayGame();
    Replay replay = FinishGameRecording();
    EndRun();
    return replay;
  }

  ReplayOutcome Playback(const Replay& replay) {
    script_.Clear();
    headless::OnDelay(nullptr);
    BeginRun();
    const ReplayOutcome outcome = RunReplay(replay);
    EndRun();
    return outcome;
  }

  void BeginRun() {
    run_ = GameRun{};
    audioMark_ = AudioMark();
  }
  void EndRun() {
    const auto& log = headless::AudioLog();
    for (std::size_t i = audioMark_; i < log.size(); ++i)
      run_.sounds.push_back(log[i].op + " " + log[i].file);
    run_.score = score;
    run_.maxInARow = maxInARow;
    run_.rounds = rounds;
  }

  GameRun run_;
  std::size_t audioMark_ = 0;
  int delays_ = 0;
  int pauseWaits_ = 30;
};

TEST_F(ReplayTest, ARecordedGamePlaysBackFrameByFrameWithItsSoundsAndResult) {
  ballSymbols = 1;
  const Replay replay = Record(400);
  const GameRun played = run_;
  ASSERT_GT(played.frames.size(), 300u);
  ASSERT_FALSE(played.sounds.empty()) << "the script hits no ball";
  EXPECT_EQ(replay.score, played.score);
  EXPECT_EQ(replay.frames, static_cast<int>(played.frames.size())) << "the frames recorded";

  // Another start in between: the replay brings its own.
  SeedRnd(99);
  ballSymbols = 0;
  for (auto& l : levels) l->plyAngle += 7.0f;
  SetAlpha(0.5f);

  const ReplayOutcome outcome = Playback(replay);
  EXPECT_TRUE(outcome.MatchesRecord(replay));
  EXPECT_TRUE(run_.frames == played.frames) << "the frames differ";
  EXPECT_EQ(run_.sounds, played.sounds);
}

TEST_F(ReplayTest, AReplayThatDoesNotFitTheGameIsToldApart) {
  const Replay replay = Record(200);
  // The answers of the first frames only: the game asks for more than they hold.
  Replay cut = replay;
  StartRecording();
  for (int i = 0; i < 50; ++i) MouseX();
  cut.answers = TakeRecording();
  // A different start: the same answers lead elsewhere.
  Replay moved = replay;
  moved.randState ^= 1;

  EXPECT_FALSE(Playback(cut).faithful);
  EXPECT_TRUE(Playback(replay).MatchesRecord(replay));
  const std::vector<std::uint64_t> frames = run_.frames;
  Playback(moved);
  EXPECT_FALSE(run_.frames == frames) << "another ring, the same frames";
}

// A game that goes on past the frames its replay holds is ended there, not as recorded; one of
// format 1, whose frames are not known, plays as it was recorded.
TEST_F(ReplayTest, AGamePastItsRecordedFramesIsEnded) {
  const Replay replay = Record(200);
  for (int less : {0, 1, 150}) {
    SCOPED_TRACE(less);
    Replay shorter = replay;
    shorter.frames -= less;
    const ReplayOutcome outcome = Playback(shorter);
    EXPECT_EQ(outcome.faithful, less == 0);
    EXPECT_EQ(run_.frames.size(), static_cast<std::size_t>(shorter.frames)) << "the frames shown";
  }
  Replay formatOne = replay;
  formatOne.frames = -1;
  EXPECT_TRUE(Playback(formatOne).MatchesRecord(replay));
}

TEST_F(ReplayTest, WatchingChangesNothingOfTheGamesOwnState) {
  const Replay replay = Record(200);
  SeedRnd(5);
  ballSymbols = 0;
  const std::uint64_t rand = RandState();
  std::vector<float> swings;
  for (auto& l : levels) swings.push_back(l->plyAngle);
  script_.Clear();
  // The viewer stops it halfway.
  At(headless::FlipCount() + 100, [] { headless::PressKey(kKeyEscape); });
  const ReplayOutcome outcome = WatchReplay(replay);
  EXPECT_FALSE(outcome.faithful);
  EXPECT_EQ(RandState(), rand);
  EXPECT_EQ(ballSymbols, 0);
  for (int i = 0; i < kLevelCount; ++i) EXPECT_EQ(levels[i]->plyAngle, swings[i]);
  EXPECT_EQ(bulletList.Count() + explosionList.Count() + droppingList.Count(), 0);
}

// A game paused for three seconds, watched.
class WatchPauseTest : public ReplayTest {
 protected:
  void SetUp() override {
    ReplayTest::SetUp();
    pauseWaits_ = 3000;
    replay_ = Record(120);
    playedFrames_ = static_cast<int>(run_.frames.size());
    script_.Clear();
    headless::OnDelay(nullptr);
  }

  Replay replay_;
  int playedFrames_ = 0;
};

// The recorded pause draws no frames; the viewer is heard in it all the same.
TEST_F(WatchPauseTest, EscapeAndEveryRequestToEndActAtOnceInARecordedPause) {
  struct Case {
    const char* name;
    void (*act)();
    bool endsProgram;
  };
  // The system's request stays once made: last.
  for (const Case& c : {Case{"Escape", [] { headless::PressKey(kKeyEscape); }, false},
                        Case{"the window closed", headless::RequestClose, true},
                        Case{"the system's request", headless::RequestTerminate, true}}) {
    SCOPED_TRACE(c.name);
    int waits = 0, framesAfter = 0;
    constexpr int kActAt = 100;
    headless::OnDelay([&](int) {
      if (++waits == kActAt) c.act();
    });
    headless::OnFlip([&](int) { framesAfter += waits >= kActAt ? 1 : 0; });
    EXPECT_FALSE(WatchReplay(replay_).faithful);
    EXPECT_LE(waits, kActAt + 1) << "the pause went on";
    EXPECT_EQ(framesAfter, 0) << "the replay went on after the pause";
    EXPECT_EQ(AppTerminate(), c.endsProgram) << "the request to end was lost or made up";
  }
}

// Fast forward, Space held, runs the frames and the recorded pause four times as fast, to the
// same end.
TEST_F(WatchPauseTest, FastForwardRunsFramesAndPauseFourTimesAsFast) {
  headless::OnFlip(nullptr);
  auto watchedFor = [this](bool fast) {
    headless::SetKeyDown(kKeySpace, fast);
    const int start = MilliSecs();
    EXPECT_TRUE(WatchReplay(replay_).MatchesRecord(replay_));
    return MilliSecs() - start;
  };
  const int normal = watchedFor(false);
  EXPECT_NEAR(normal, 3000 + 120 * 1000 / 60, 100);
  EXPECT_NEAR(watchedFor(true), normal / 4, normal / 40);
}

// P holds the replay wherever it stands, in its frames and in its recorded pause, and P again
// lets it go on to its end as recorded.
TEST_F(WatchPauseTest, TheViewersPauseHoldsTheReplayWhereverItStands) {
  int waits = 0;
  int pausedAt = -1;  // the waits when the viewer paused
  int framesWhilePaused = 0;
  auto pause = [&] {
    headless::PressKey(kKeyP);
    pausedAt = waits;
  };
  headless::OnDelay([&](int) {
    ++waits;
    if (waits == 100) pause();  // within the recorded pause
    if (pausedAt >= 0 && waits == pausedAt + 50) {
      headless::PressKey(kKeyP);
      pausedAt = -1;
    }
    if (waits == 10000) headless::PressKey(kKeyEscape);  // a pause that does not let go
  });
  int frames = 0;
  headless::OnFlip([&](int) {
    framesWhilePaused += pausedAt >= 0 ? 1 : 0;
    if (++frames == 20) pause();
  });
  // A P not heard at once comes together with the next: the two are one press, and the
  // replay stays paused.
  EXPECT_TRUE(WatchReplay(replay_).MatchesRecord(replay_));
  EXPECT_LT(waits, 10000) << "still paused";
  EXPECT_EQ(framesWhilePaused, 0);
  EXPECT_EQ(frames, playedFrames_) << "frames lost or shown twice";
}

// Games recorded once by the Linux build and kept in tests/replays/: every build, on
// every system, must play each of them to the result it records.
std::vector<std::filesystem::path> KeptReplays() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(ZIRKULON_SOURCE_DIR) / "tests/replays"))
    if (entry.path().extension() == ".zrp") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(ReplayTest, KeptGamesPlayToTheirRecordedResult) {
  headless::DrawNothing(true);
  headless::OnFlip(nullptr);
  const auto files = KeptReplays();
  ASSERT_FALSE(files.empty());
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    Replay replay;
    std::string error;
    ASSERT_TRUE(ReadReplayFile(file.string(), replay, error)) << error;
    const ReplayOutcome outcome = RunReplay(replay);
    EXPECT_TRUE(outcome.faithful);
    EXPECT_EQ(outcome.score, replay.score);
    EXPECT_EQ(outcome.maxInARow, replay.maxInARow);
    EXPECT_EQ(outcome.rounds, replay.rounds);
  }
}

// With ZIRKULON_RECORD_REPLAYS set to a folder, records the games kept in tests/replays/
// there: the scripted player, at its own pace, clears the four levels, goes on into the second
// round and leaves with Escape on one of its levels.
TEST_F(ReplayTest, RecordKeptGames) {
  const char* folder = std::getenv("ZIRKULON_RECORD_REPLAYS");
  if (!folder) GTEST_SKIP() << "only on demand";
  headless::DrawNothing(true);
  struct Game {
    int seed, pause, lastLevel;  // Escape when the second round reaches lastLevel
  };
  for (const auto& [seed, pause, lastLevel] : {Game{1, 70, 3}, Game{2, 120, 2}, Game{3, 50, 4}}) {
    SeedRnd(seed);
    script_.Clear();
    ScriptedPlayer player(pause);
    const int flip0 = headless::FlipCount();
    int levelsReached = 0, levelNow = 0, objectsHit = 0, objectNow = 0;
    headless::OnFlip([&](int) {
      if (level != levelNow) levelsReached += 1, levelNow = level;
      if (objHit != objectNow) objectsHit += objHit, objectNow = objHit;
      if (rounds == 1 && level == lastLevel) {
        headless::PressKey(kKeyEscape);
        return;
      }
      player.AfterFlip();
    });
    StartGameRecording();
    ResetGame();
    PlayGame();
    const Replay replay = FinishGameRecording();
    const std::string name = std::string(folder) + "/long-game-" + std::to_string(seed) + ".zrp";
    ASSERT_TRUE(WriteReplayFile(name, replay));
    std::printf(
        "%s: score %d, longest run %d, rounds %d, levels reached %d, objects hit %d, balls fallen "
        "%d, %d frames, %zu bytes\n",
        name.c_str(), replay.score, replay.maxInARow, replay.rounds, levelsReached, objectsHit,
        droppedCount, headless::FlipCount() - flip0, EncodeReplay(replay).size());
    DroppingBalls::DestroyEach();
    MyExplosion::DestroyEach();
    MyBullet::DestroyEach();
  }
}

// The whole program: a game played from the title and left; then, on the title, `ask` is called
// each frame (with the count of title frames so far) until it has asked to watch the game, and
// the play frames shown until the title is back are counted.
class WatchFromTitleTest : public ProgramRunTest {
 protected:
  void PlayThenWatch(std::function<bool(int titleFrame)> ask) {
    headless::ScriptGui({{GuiEventKind::kGadgetAction, "Play"}});
    enum { kToPlay, kPlaying, kToWatch, kWatching, kDone } stage = kToPlay;
    int titleFrames = 0;
    headless::OnFlip([&](int) {
      // The screen of the frame is that of the last background drawn in it.
      const auto& images = headless::FrameImages();
      const auto last = std::find_if(images.rbegin(), images.rend(), [](const std::string& image) {
        return image == "gfx\\titlescreen.jpg" || image == "gfx\\bg2.jpg";
      });
      const bool title = last != images.rend() && *last == "gfx\\titlescreen.jpg";
      const bool play = last != images.rend() && !title;
      switch (stage) {
        case kToPlay:
          if (title) headless::PressKey(kKeyReturn), stage = kPlaying;
          break;
        case kPlaying:
          if (!play) break;
          headless::MoveMouse(100 + played_ * 3 % 300, 100 + played_ % 200);
          headless::SetMouseButton(1, played_ % 20 < 10);
          if (++played_ == 120) headless::PressKey(kKeyEscape), stage = kToWatch;
          break;
        case kToWatch:
          if (!title) break;
          if (titleFrames == 0) {
            ASSERT_TRUE(LastGameReplay());
            lastGame_ = EncodeReplay(*LastGameReplay());
            tableBefore_ = fameScores;
          }
          if (ask(titleFrames++)) stage = kWatching;
          break;
        case kWatching:
          if (play) ++watched_;
          if (title) headless::PressKey(kKeyEscape), stage = kDone;
          break;
        case kDone:
          break;
      }
    });
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(stage, kDone);
    EXPECT_EQ(watched_, played_) << "the replay showed other frames than the game";
    ASSERT_TRUE(LastGameReplay());
    EXPECT_EQ(EncodeReplay(*LastGameReplay()), lastGame_) << "watching changed the last game";
    EXPECT_EQ(fameScores, tableBefore_);
  }

  int played_ = 0, watched_ = 0;
  std::string lastGame_;
  std::vector<int> tableBefore_;
};

TEST_F(WatchFromTitleTest, TheLastGameIsWatchedToItsEndFromTheTitle) {
  PlayThenWatch([](int) {
    headless::PressKey('0');
    return true;
  });
}

// Pixels of the title's note in red where it stands.
int NotePixels() {
  const ScreenShot shot;
  int count = 0;
  for (int y = 190; y < 198; ++y)
    for (int x = 10; x < 10 + 8 * 12; ++x) count += shot.At(x, y) == Rgba{255, 80, 80, 255};
  return count;
}

// A file dropped onto the window: one that is no replay is refused with a note and touched
// nowhere; a replay file is watched.
TEST_F(WatchFromTitleTest, ADroppedReplayFileIsWatchedAndOneThatIsNoneIsRefused) {
  const std::string notReplay = "ZRKREPLY but nothing after";
  WriteFileBytes(File("not-a-replay.zrp"), notReplay);
  int noteBefore = -1, noteAfter = -1;
  PlayThenWatch([&](int frame) {
    if (frame == 0) {
      noteBefore = NotePixels();
      headless::DropFile(File("not-a-replay.zrp"));
    } else if (frame == 2) {
      noteAfter = NotePixels();
      EXPECT_TRUE(WriteReplayFile(File("last.zrp"), *LastGameReplay()));
      headless::DropFile(File("last.zrp"));
      return true;
    }
    return false;
  });
  EXPECT_EQ(noteBefore, 0);
  EXPECT_GT(noteAfter, 20) << "no note that the file is no replay";
  EXPECT_EQ(ReadFileBytes(File("not-a-replay.zrp")), notReplay);
}

// The title with replay files in the game's folder: each row's key watches that row's game, and
// a replay that cannot be watched is told why.
class TitleReplaysTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    folder_ = dir_ / "appdata" / "Zirkulon";
    std::filesystem::create_directories(folder_);
    for (int row = 0; row < kFameRows; ++row)
      rows_.push_back({"ROW" + std::to_string(row + 1), 1000 - 100 * row, 3 + row, row % 2});
    WriteFileBytes(folder_ / "scores.dat", fame_file_test::Bytes(rows_));
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // A game of the row's result that nobody plays: the pointer rests, no key, the clock still;
  // the frames it holds tell it apart.
  Replay RowGame(int row, int frames) const {
    Replay replay;
    replay.score = rows_[row].score;
    replay.maxInARow = rows_[row].maxInARow;
    replay.rounds = rows_[row].rounds;
    replay.frames = frames;
    replay.answers = replay_bytes::ExpectedAnswers(100000);
    return replay;
  }

  // Runs the program to the title and there calls `onTitle` at each frame, with the count of
  // play frames shown since the last title frame, until it returns false; then Escape.
  void RunOnTitle(std::function<bool(int playFrames)> onTitle) {
    int playFrames = 0;
    bool going = true;
    headless::OnFlip([&](int) {
      const auto& images = headless::FrameImages();
      const auto last = std::find_if(images.rbegin(), images.rend(), [](const std::string& image) {
        return image == "gfx\\titlescreen.jpg" || image == "gfx\\bg2.jpg";
      });
      if (last == images.rend()) return;
      if (*last != "gfx\\titlescreen.jpg") {
        ++playFrames;
        return;
      }
      if (going) going = onTitle(playFrames);
      if (!going) headless::PressKey(kKeyEscape);
      playFrames = 0;
    });
    EXPECT_EQ(RunProgram(nullptr, ParseCommandLine({"--windowed"})), 0);
  }

  std::filesystem::path folder_;
  std::vector<fame_file_test::Row> rows_;
};

TEST_F(TitleReplaysTest, EachRowsKeyWatchesThatRowsGame) {
  for (int row = 0; row < kFameRows; ++row)
    ASSERT_TRUE(WriteReplayFile(Path("replay-" + std::to_string(row + 1) + ".zrp"),
                                RowGame(row, 5 * (row + 1))));
  std::vector<int> watched;  // the play frames each key showed
  int key = 0, waited = 0;
  RunOnTitle([&](int playFrames) {
    if (key > 0 && (playFrames > 0 || ++waited == 5)) {
      watched.push_back(playFrames);
      waited = 0;
    } else if (key > 0) {
      return true;
    }
    if (key == kFameRows) return false;
    headless::PressKey('0' + ++key);
    return true;
  });
  EXPECT_EQ(watched, (std::vector<int>{5, 10, 15, 20, 25, 30, 35}));
}

// The characters of the title's note in red where it stands, told by where its last one ends.
int NoteLength() {
  const ScreenShot shot;
  for (int x = kScreenWidth - 1; x >= 10; --x)
    for (int y = 190; y < 198; ++y)
      if (shot.At(x, y) == Rgba{255, 80, 80, 255}) return (x - 10) / 8 + 1;
  return 0;
}

// Keys and dropped files: a replay from a later version, one too long, one that is no replay
// (damaged, a number out of range, answers that cannot be unpacked) and a row without one each
// say so; the files of the later and the long one are left as they are, the broken ones kept
// aside.
TEST_F(TitleReplaysTest, ANoteSaysWhyAReplayIsNotWatched) {
  using replay_bytes::Resealed;
  std::string later = EncodeReplay(RowGame(0, 10));
  later[8] = 3;
  later = Resealed(later);
  Replay tooLong = RowGame(1, kMaxReplayFrames + 1);
  Replay turned = RowGame(3, 10);
  turned.drawState.rotation = std::numeric_limits<float>::quiet_NaN();
  std::string unpackable = EncodeReplay(RowGame(4, 10));
  unpackable[unpackable.size() - 8] ^= 0x40;
  Replay stale = RowGame(0, 10);  // row 1's result in row 7's file
  const std::map<std::string, std::string> files = {
      {"replay-1.zrp", later},
      {"replay-2.zrp", EncodeReplay(tooLong)},
      {"replay-3.zrp", "ZRKREPLY broken"},
      {"replay-4.zrp", EncodeReplay(turned)},
      {"replay-5.zrp", Resealed(unpackable)},
      {"replay-7.zrp", EncodeReplay(stale)},
      {"later.zrp", later},
      {"long.zrp", EncodeReplay(tooLong)},
      {"broken.zrp", Resealed(unpackable)},
  };
  for (const auto& [name, bytes] : files) WriteFileBytes(folder_ / name, bytes);

  constexpr int kLater = 27, kLong = 15, kNotAReplay = 12, kNone = 9;  // the notes' lengths
  const std::vector<std::string> asked = {"1", "2", "3",         "4",        "5",         "6",
                                          "7", "0", "later.zrp", "long.zrp", "broken.zrp"};
  std::vector<int> notes;
  std::size_t next = 0;
  RunOnTitle([&](int) {
    if (next > 0) notes.push_back(NoteLength());
    if (next == asked.size()) return false;
    const std::string& what = asked[next++];
    if (what.size() == 1)
      headless::PressKey(what[0]);
    else
      headless::DropFile(Path(what));
    return true;
  });
  EXPECT_EQ(notes, (std::vector<int>{kLater, kLong, kNotAReplay, kNotAReplay, kNotAReplay, kNone,
                                     kNone, kNone, kLater, kLong, kNotAReplay}));

  for (const char* name : {"replay-1.zrp", "replay-2.zrp", "later.zrp", "long.zrp", "broken.zrp"})
    EXPECT_EQ(ReadFileBytes(Path(name)), files.at(name)) << name;
  for (const char* name : {"replay-3.zrp", "replay-4.zrp", "replay-5.zrp"})
    EXPECT_EQ(ReadFileBytes(Path(std::string(name) + ".damaged")), files.at(name)) << name;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "replay-1.zrp.damaged"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "replay-2.zrp.damaged"));
}

}  // namespace
