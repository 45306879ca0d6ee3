// The game's wait. It is a turn as a flip is, without a frame: the input notes it, the program's
// own pass runs and a replay's viewer takes his turn. Apart from the top (platform.cpp), because
// a sound waits here too for its file to arrive, and the top calls into the sounds.
#include "platform/backend.h"
#include "platform/input/turns.h"
#include "platform/system.h"

using namespace platform_internal;

void Delay(int milliseconds) {
  NoteWait();
  RunFlipPass();
  backend->sleep(PlaybackWait(milliseconds < 0 ? 0 : milliseconds));
}
