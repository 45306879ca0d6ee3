// A replay: the answers a game got to its input and clock questions (platform/playback.h), the
// state it started from and the result it ended with, and its file.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/state.h"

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
  std::string answers;  // as TakeRecording gives them
};

// Starts recording a game; call just before its ResetGame.
void StartGameRecording();
// Stops the recording of a game that has ended, with its result.
Replay FinishGameRecording();
// Puts the game's start as the replay had it: call before ResetGame and StartPlayback.
void ApplyReplayStart(const Replay& replay);

// Why bytes are no replay this game can play.
enum class ReplayRefusal { kNone, kDamaged, kLaterFormat, kTooLong };

// The longest play a replay may hold, in frames of 1/60 s: two hours.
constexpr int kMaxReplayFrames = 2 * 60 * 60 * 60;

// The bytes of a replay file.
std::string EncodeReplay(const Replay& replay);
// False with the reason, for a player to read, when the bytes are no replay this game can play.
bool DecodeReplay(const std::string& bytes, Replay& replay, std::string& error);
bool DecodeReplay(const std::string& bytes, Replay& replay, std::string& error,
                  ReplayRefusal& refusal);
// The length of play a replay holds, in frames of 1/60 s, known without playing it: estimated
// from the count of its answers.
int ReplayFrames(const Replay& replay);

// Reads a replay file; false with the reason when it cannot be read or is no replay.
bool ReadReplayFile(const std::string& path, Replay& replay, std::string& error);
// Saves a replay file the careful way (SaveFileSafely); false on failure.
bool WriteReplayFile(const std::string& path, const Replay& replay);
