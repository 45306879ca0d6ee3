/*
 * Puts the game's globals back one by one, then has the replay, sending and world table code reset
 * their own state. A new global needs a line here, or its value leaks into the next run.
 */
#include "support/reset_state.h"

#include "fame/replay_store.h"
#include "game/state.h"
#include "online/sending.h"
#include "online/sharing.h"
#include "online/world_table.h"
#include "platform/playback.h"

void ResetAllState() {
  bulletList.Clear();
  explosionList.Clear();
  droppingList.Clear();
  // Emptied, not zeroed: the soak's Check skips its rules while ringColor or fameScores is empty.
  ringColor.clear();
  balls.clear();
  levels.clear();
  fameNames.clear();
  fameScores.clear();
  fameMaxInARow.clear();
  fameRounds.clear();
  instructionLines.clear();
  level = score = maxInARow = rounds = ballsLeft = droppedCount = nextColor = bulletsInFlight = 0;
  shotPower = meterFill = 0;
  charging = aimX = aimY = plyX = plyY = 0;
  ringSpread = objX = objAngle = objStep = 0;
  objHit = blastActive = 0;
  blastScale = blastAlpha = blastX = 0;
  lastTick = gameOver = timeOut = fallFlash = lineRed = 0;
  showInstructions = resetAsked = enteringName = nameLength = nameLetter = 0;
  playerName.clear();
  fullScreen = ballSymbols = 0;
  musicOn = 1;
  modeWindow = modePanel = 0;
  imgTitle = imgRoundBack = imgPanelBack = imgSpeedMeter = imgAim = imgFont = imgBall = imgBullet =
      imgExplosion = imgSymbols = nullptr;
  sndBlast = sndChain = sndFallOut = sndHit = sndMusic = sndFinale = nullptr;
  musicChannel = finaleChannel = nullptr;
  ForgetReplays();
  ResetSending();
  ResetWorldTable();
  sharingServer = sharingName = "";
  sharingOn = 0;
  // A run cut off mid-game can leave a recording open; its tape is dropped.
  if (Recording()) TakeRecording();
  StopPlayback();
}
