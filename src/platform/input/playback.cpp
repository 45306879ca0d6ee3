// Recording and playback of the answers to the input and clock questions (playback.h). The
// questions themselves (input.cpp) hand every answer through here.
#include "platform/playback.h"

#include <cstdint>

#include "platform/input.h"
#include "platform/input/answer_tape.h"
#include "platform/input/answers.h"
#include "platform/input/turns.h"

using platform_internal::AnswerTape;
using platform_internal::Question;

namespace {

enum class Mode { kLive, kRecording, kPlaying };

struct PlaybackState {
  Mode mode = Mode::kLive;
  AnswerTape tape;
  std::function<void(bool atFlip)> viewerTurn;
  bool inTurn = false;  // the viewer's own waits (his pause) are no turns of their own
  bool ended = false;   // ended early, by EndPlayback, a tape that ran out or a bound passed
  PlaybackBounds bounds;
  int speed = 1;
  int frame = 0;       // frames flipped since the speed was set
  int flips = 0;       // frames flipped since the recording or playback began
  int frameAsked = 0;  // questions asked since the last flip or wait
  int waitOwed = 0;    // of the waits, what was too short to sleep at this speed, times the speed
};

PlaybackState playback;

// What a game that is being ended hears: Escape at every question about it, the window closed
// and the program asked to end, so that every one of its loops ends within a frame or two.
int EndingAnswer(Question question, int key) {
  switch (question) {
    case Question::kKeyHit:
      return key == kKeyEscape ? 1 : 0;
    case Question::kClose:
    case Question::kTermination:
      return 1;
    case Question::kClock:
      return playback.tape.Last(question, key) + 17;
    case Question::kMouseX:
    case Question::kMouseY:
      return playback.tape.Last(question, key);
    default:
      return 0;
  }
}

void TakeViewerTurn(bool atFlip) {
  if (playback.inTurn) return;
  auto turn = playback.viewerTurn;  // a copy: the turn may stop the playback
  if (!turn) return;
  playback.inTurn = true;
  turn(atFlip);
  playback.inTurn = false;
}

}  // namespace

void StartRecording() {
  playback = PlaybackState{};
  playback.mode = Mode::kRecording;
}

bool Recording() {
  return playback.mode == Mode::kRecording;
}

std::string TakeRecording() {
  std::string packed = playback.tape.Packed();
  playback = PlaybackState{};
  return packed;
}

int FramesFlipped() {
  return playback.flips;
}

int RecordingAnswers(const std::string& recording) {
  AnswerTape tape;
  return tape.Unpack(recording) ? static_cast<int>(tape.Total()) : -1;
}

bool StartPlayback(const std::string& recording, std::function<void(bool atFlip)> viewerTurn,
                   PlaybackBounds bounds) {
  playback = PlaybackState{};
  if (!playback.tape.Unpack(recording)) return false;
  playback.mode = Mode::kPlaying;
  playback.viewerTurn = std::move(viewerTurn);
  playback.bounds = bounds;
  return true;
}

bool PlaybackRunning() {
  return playback.mode == Mode::kPlaying;
}

void EndPlayback() {
  playback.ended = true;
}

bool StopPlayback() {
  const bool faithful =
      playback.mode == Mode::kPlaying && !playback.ended && playback.tape.FullyRead();
  playback = PlaybackState{};
  return faithful;
}

void SetPlaybackSpeed(int frames) {
  playback.speed = frames < 1 ? 1 : frames;
  playback.frame = 0;
  playback.waitOwed = 0;
}

bool PlaybackFrameShown() {
  if (playback.mode != Mode::kPlaying) return true;
  return !playback.ended && playback.frame % playback.speed == 0;
}

namespace platform_internal {

bool PlayingBack() {
  return playback.mode == Mode::kPlaying;
}

int Kept(Question question, int key, int answer) {
  if (playback.mode == Mode::kRecording) playback.tape.Record(question, key, answer);
  return answer;
}

int Replayed(Question question, int key) {
  int answer = 0;
  if (!playback.ended && ++playback.frameAsked <= playback.bounds.answersInAFrame &&
      playback.tape.Next(question, key, answer))
    return answer;
  playback.ended = true;
  return EndingAnswer(question, key);
}

// Every frame of a game recorded or played back is counted here, so that a recording knows its
// length and a playback keeps within it.
bool PlaybackFlip() {
  if (playback.mode == Mode::kLive) return true;
  if (playback.flips < INT_MAX) ++playback.flips;
  if (playback.mode == Mode::kRecording) return true;
  playback.frameAsked = 0;
  if (playback.flips > playback.bounds.frames) playback.ended = true;
  TakeViewerTurn(true);
  const bool shown = PlaybackFrameShown();
  ++playback.frame;
  return shown;
}

// A wait is a turn as a flip is: a pause waits without frames, asking a few questions at each
// wait for as long as the player likes, so the bound on questions between two turns counts from it.
int PlaybackWait(int milliseconds) {
  if (playback.mode != Mode::kPlaying || playback.inTurn) return milliseconds;
  playback.frameAsked = 0;
  TakeViewerTurn(false);
  if (playback.mode != Mode::kPlaying) return milliseconds;
  // An ended game hears the end at its next question; there is nothing to wait for.
  if (playback.ended) return 0;
  // As fast as the frames: what is less than a millisecond is slept with a later wait.
  const std::int64_t owed = std::int64_t{playback.waitOwed} + milliseconds;
  playback.waitOwed = static_cast<int>(owed % playback.speed);
  return static_cast<int>(owed / playback.speed);
}

}  // namespace platform_internal
