// Recording and playing back what the game reads: every answer of the input questions (KeyHit,
// KeyDown, GetChar, MouseX, MouseY, MouseDown, AppTerminate, AppTerminationRequested) and of the
// clock (MilliSecs), in the order they were asked. Played back, the same questions get the same
// answers, so a game that starts from the same state plays again exactly as it was played.
#pragma once

#include <climits>
#include <functional>
#include <string>

// From now on every answer is kept, until TakeRecording.
void StartRecording();
bool Recording();
// Stops the recording and gives it as compact bytes.
std::string TakeRecording();

// The frames flipped since the recording or the playback began: a recording's length.
int FramesFlipped();
// The answers a recording made by TakeRecording holds, every one of them checked; -1 when the
// bytes are no recording.
int RecordingAnswers(const std::string& recording);

// How far a recording may take the game it plays: a game that flips more frames, or asks more
// questions between two flips, is ended there as by EndPlayback.
struct PlaybackBounds {
  int frames = INT_MAX;
  int answersInAFrame = INT_MAX;
};

// Answers the questions from a recording made by TakeRecording instead of the player's hand and
// the clock; false (and no playback) when the bytes are no recording. `viewerTurn`, when given, is
// the viewer's turn while the recording plays: called at every flip, before the frame is shown
// (`atFlip`), and at every wait of the game (Delay), because a game that waits draws no frames
// (its pause) and must still hear the viewer.
bool StartPlayback(const std::string& recording,
                   std::function<void(bool atFlip)> viewerTurn = nullptr,
                   PlaybackBounds bounds = {});
bool PlaybackRunning();
// Ends the game being played back: from now on every question is answered as if the player
// pressed Escape and closed the window, so that every loop of the game ends.
void EndPlayback();
// Stops the playback; true when the game asked exactly what the recording holds, no more and no
// fewer questions, within the bounds, and was not ended early.
bool StopPlayback();

// While a recording plays, one frame in `frames` is shown (1: every frame); the others are
// neither drawn nor paced, and the game's waits are that many times shorter.
void SetPlaybackSpeed(int frames);
// Whether the frame being drawn now is shown.
bool PlaybackFrameShown();
// The viewer's own keys and close request while a recording plays (the game hears the
// recording's); the same as KeyHit and KeyDown when none plays. The close request is not cleared.
int ViewerKeyHit(int key);
bool ViewerKeyDown(int key);
bool ViewerCloseRequested();
