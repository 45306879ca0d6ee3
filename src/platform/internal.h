// What the platform's shared files offer the back ends and each other.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input.h"
#include "platform/input/answer_tape.h"

struct MixLimiter;

namespace platform_internal {

// Input, as the window system (or a test's script) delivers it.
void ResetInput();
void InjectKey(int key, bool down, bool autoRepeat);
void InjectChar(int code);
void InjectMouseMove(int x, int y);
void InjectMouseButton(int button, bool down);
void InjectDroppedFile(const std::string& path);
void InjectCloseRequest();
void InjectTermination();
void InjectFocusChange(bool lost);
bool TerminationRequested();
// Whether the current screen reads the input of this entry of AskedInput's table.
bool ScreenReads(int code);
// The game waits (Delay): what it asked before its last wait but one is no longer read.
void NoteWait();
// The program's own pass (SetFlipPass), at a flip or a wait of the game.
void RunFlipPass();
// The entries of AskedInput's table asked about during the frame the last flip showed: all the
// screen read in it, as long as the frame after has asked nothing yet.
std::bitset<kAskedInputSize> LastFrameReads();
void PointerAt(int& x, int& y);
// Processes pending window-system events; waits for the next one, or until the time is up.
void PumpEvents();
void WaitForEvents(int milliseconds);

// Recording and playback (playback.cpp). Whether a recording is being played back; the answer
// the game gets: the live one (kept while recording), or the recording's.
bool PlayingBack();
int Kept(Question question, int key, int answer);
int Replayed(Question question, int key);
// At a flip: a frame counted while a game is recorded or played back, the viewer's turn while a
// recording plays; whether the frame is shown.
bool PlaybackFlip();
// At a wait of the game: the viewer's turn while a recording plays; the milliseconds to sleep.
int PlaybackWait(int milliseconds);
// The player's own input, whatever the game is being answered.
int LiveKeyHit(int key);
bool LiveKeyDown(int key);
bool LiveCloseRequested();

// Graphics.
void CloseGraphics();
// The flips since the screen opened.
int FlipCount();

// Audio.
void StartAudio();
void StopAudio();
// Gives streamed sounds that play while their files arrive what came since the last call; each
// frame.
void TakeArrivedSoundData();
// Mixes the live channels into `frames` stereo frames of silence at the device's rate; for the
// audio device's callback, which holds the device lock.
void MixLiveChannels(float* stereo, std::size_t frames, int rate, MixLimiter& limiter);
// Moves the live channels on by `frames` frames at the rate, as a device would that plays them.
void AdvanceLiveChannels(std::uint64_t frames, int rate);

// The start-up dialog.
void SetGuiWindowIcon(const unsigned char* rgba, int width, int height);
void ResetGui();

}  // namespace platform_internal
