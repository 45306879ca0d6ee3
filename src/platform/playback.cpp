// Recording and playback of the answers to the input and clock questions (playback.h). The
// questions themselves (input.cpp, system.cpp) hand every answer through here.
#include "platform/playback.h"

#include "platform/core/answer_tape.h"
#include "platform/input.h"
#include "platform/internal.h"

using platform_internal::AnswerTape;
using platform_internal::Question;

namespace {

enum class Mode { kLive, kRecording, kPlaying };

struct PlaybackState {
  Mode mode = Mode::kLive;
  AnswerTape tape;
  std::function<void()> eachFrame;
  bool ended = false;  // ended early, by EndPlayback, a tape that ran out or a bound passed
  PlaybackBounds bounds;
  int speed = 1;
  int frame = 0;       // frames flipped since the speed was set
  int flips = 0;       // frames flipped since the recording or playback began
  int frameAsked = 0;  // questions asked since the last flip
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

bool StartPlayback(const std::string& recording, std::function<void()> eachFrame,
                   PlaybackBounds bounds) {
  playback = PlaybackState{};
  if (!playback.tape.Unpack(recording)) return false;
  playback.mode = Mode::kPlaying;
  playback.eachFrame = std::move(eachFrame);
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
}

bool PlaybackFrameShown() {
  if (playback.mode != Mode::kPlaying) return true;
  return !playback.ended && playback.frame % playback.speed == 0;
}

int ViewerKeyHit(int key) {
  return platform_internal::LiveKeyHit(key);
}

bool ViewerKeyDown(int key) {
  return platform_internal::LiveKeyDown(key);
}

bool ViewerCloseRequested() {
  return platform_internal::LiveCloseRequested();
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
  if (auto hook = playback.eachFrame) hook();  // a copy: the hook may stop the playback
  const bool shown = PlaybackFrameShown();
  ++playback.frame;
  return shown;
}

}  // namespace platform_internal
