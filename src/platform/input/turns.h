// What the platform's top (platform.cpp, wait.cpp) tells the input: its start, each flip and each
// wait of the game, when the recording counts its frames and the viewer of a replay takes his
// turn.
#pragma once

namespace platform_internal {

// Forgets every key, the pointer, the controllers and a termination request.
void ResetInput();
// Processes pending window-system events; waits for the next one, or until the time is up.
void PumpEvents();
void WaitForEvents(int milliseconds);
// The game waits (Delay): what it asked before its last wait but one is no longer read.
void NoteWait();
// At a flip: a frame counted while a game is recorded or played back, the viewer's turn while a
// recording plays; whether the frame is shown.
bool PlaybackFlip();
// At a wait of the game: the viewer's turn while a recording plays; the milliseconds to sleep.
int PlaybackWait(int milliseconds);

}  // namespace platform_internal
