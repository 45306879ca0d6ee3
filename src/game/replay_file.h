// A replay: the answers a game got to its input and clock questions (platform/playback.h), the
// state it started from and the result it ended with, and its file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/state.h"
#include "platform/playback.h"

struct Replay {
  std::string gameVersion;  // the version of the game that recorded it
  // The start: the random generator, the symbols on the balls, each level's cannon swing (which
  // goes on from game to game).
  std::uint64_t randState = 0;
  int ballSymbols = 0;
  std::array<float, kLevelCount> plyAngles{};
  // The drawing state the first frame began with (what the title left).
  DrawState drawState{255, 255, 255, 1.0f, kAlphaBlend, 1.0f, 1.0f, 0.0f};
  // The result.
  int score = 0, maxInARow = 0, rounds = 0;
  // The frames the game flipped; -1 where the file does not tell (format 1).
  int frames = -1;
  std::string answers;  // as TakeRecording gives them
};

// Why bytes are no replay this game can play.
enum class ReplayRefusal { kNone, kDamaged, kLaterFormat, kTooLong };

// The length of play a replay holds, in frames of 1/60 s, known without playing it (for a
// format-1 file, an upper bound); replays over kMaxReplayFrames are refused as kTooLong.
int ReplayFrames(const Replay& replay);
// Two hours of play: far beyond any game, and still checked in a second or two.
constexpr int kMaxReplayFrames = 2 * 60 * 60 * 60;
// No replay file is larger: a larger one is refused unread.
constexpr std::size_t kMaxReplayFileBytes = 16u << 20;
// The most answers two hours ask: a frame of play asks about ten, and a pause of a format-1 game
// two a millisecond. A replay that holds more is refused as too long.
constexpr int kMaxReplayAnswers = 34 * kMaxReplayFrames;

// Starts recording a game; call just before its ResetGame.
void StartGameRecording();
// Stops the recording of a game that has ended, with its result.
Replay FinishGameRecording();
// Puts the game's start as the replay had it: call before ResetGame and StartPlayback.
void ApplyReplayStart(const Replay& replay);
// How far the replay may take the game that plays it (StartPlayback).
PlaybackBounds ReplayBounds(const Replay& replay);

// The bytes of a replay file.
std::string EncodeReplay(const Replay& replay);
// False with the reason, for a player to read, when the bytes are no replay this game can play:
// damaged, of a later format, or too long. Every number is checked, and every answer, so that
// what is taken plays within its bounds.
bool DecodeReplay(const std::string& bytes, Replay& replay, std::string& error,
                  ReplayRefusal& refusal);
bool DecodeReplay(const std::string& bytes, Replay& replay, std::string& error);

// A replay file's bytes; false with the reason when it cannot be read or is far too large.
bool ReadReplayBytes(const std::string& path, std::string& bytes, std::string& error);
// Reads a replay file; false with the reason when it cannot be read or is no replay (a file that
// cannot be read is refused as damaged).
bool ReadReplayFile(const std::string& path, Replay& replay, std::string& error,
                    ReplayRefusal& refusal);
bool ReadReplayFile(const std::string& path, Replay& replay, std::string& error);
// Saves a replay file the careful way (SaveFileSafely); false on failure.
bool WriteReplayFile(const std::string& path, const Replay& replay);
