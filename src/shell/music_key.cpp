#include "shell/music_key.h"

#include "game/state.h"
#include "platform/audio.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/playback.h"
#include "shell/settings_file.h"

namespace {

// Whether a name was being typed at the last flip: an M typed in the frame a name is ended
// belongs to the name too.
bool typedBefore = false;

void ApplyMusicVolume() {
  SetMusicVolume(musicOn ? 1.0f : 0.0f);
}

// Read as the replay viewer reads its keys, live and apart from the game's questions: a game's
// recording never hears of M, and a controller's buttons, which stand for keys the screen asks
// about, never stand for it.
void MusicKeyPass() {
  const bool typing = typedBefore || enteringName == 1;
  typedBefore = enteringName == 1;
  // Read during a name too, so the presses typed into it are spent there.
  if (ViewerKeyHit(kKeyM) == 0 || typing) return;
  musicOn = 1 - musicOn;
  ApplyMusicVolume();
  SaveMusicSetting();
}

}  // namespace

void StartMusicKey() {
  typedBefore = false;
  ApplyMusicVolume();
  SetFlipPass(MusicKeyPass);
}
