#include "play/game_completed.h"

#include "game/bitmap_text.h"
#include "game/state.h"
#include "platform/audio.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/trigonometry.h"
#include "play/ring.h"

namespace {

// pulse and spin are in degrees and grow by one per frame.
void DrawCongratulations(float pulse, float spin) {
  const float titleScale = static_cast<float>(2.0 + CosDeg(pulse));
  SetColor(255, 200, 200);
  SetRotation(0);
  SetScale(1, 1);
  DrawImage(imgPanelBack, 0, 0);

  // Centred on x 320 as it grows and shrinks, its top edge fixed.
  SetColor(180, 20, 200);
  DrawBitmapText("CONGRATULATIONS!", static_cast<int>((640.0f - 128.0f * titleScale) / 2.0f), 70,
                 titleScale);

  SetRotation(spin);
  SetScale(1, 1);
  SetColor(255, 255, 255);
  DrawImage(levels[0]->gfxObj, 224, 200);
  DrawImage(levels[1]->gfxObj, 320, 200);
  DrawImage(levels[2]->gfxObj, 416, 200);

  // Each character turns about its own corner, the other way round and half as fast again.
  SetRotation(-1.5f * spin);
  DrawBitmapText("GAME RESTARTS FROM LEVEL 1", 112, 300, 2.0f);

  SetRotation(0);
  SetColor(200, 200, 10);
  DrawBitmapText("PRESS RETURN TO CONTINUE", 170, 400, 1.5f);
}

void SwitchMusic(TChannel& from, TChannel& to, const TSound& music) {
  StopChannel(from);
  to = CueSound(music);
  SetChannelPaused(to, false);
}

}  // namespace

void GameCompleted() {
  SwitchMusic(musicChannel, finaleChannel, sndFinale);

  float pulse = 0.0f;
  float spin = 0.0f;
  // Escape and the close box go on just as Return does.
  do {
    DrawCongratulations(pulse, spin);
    spin += 1.0f;
    pulse += 1.0f;
    Flip();
  } while (!KeyHit(kKeyEscape) && !KeyHit(kKeyReturn) && !AppTerminate());

  level = 1;
  rounds += 1;
  plyX = 250;
  plyY = 460;
  ringSpread = 1.0f;
  FillRing();
  bulletsInFlight = 0;
  const int kRestartTimes[kLevelCount] = {420, 600, 720, 900};
  for (int i = 0; i < kLevelCount; ++i) levels[i]->gameTime = kRestartTimes[i];
  SetRotation(0);
  SetScale(1, 1);

  // The game music starts again from its beginning.
  SwitchMusic(finaleChannel, musicChannel, sndMusic);
}
