// The whole game's state: five record types, the three effect lists, the arrays and every
// scalar. All of it lives for the whole run; every pass of the game reads and writes it directly.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/list.h"
#include "platform/audio.h"
#include "platform/graphics.h"
#include "platform/gui.h"

// A bullet in flight.
struct MyBullet {
  float x = 0, y = 0;        // centre
  float dx = 0, dy = 0;      // step per frame
  int destX = 0, destY = 0;  // aim point at firing; the bullet leaves play once above destY

  static std::shared_ptr<MyBullet> New();  // appended to bulletList
  void Destroy();                          // removed from bulletList (no-op when not in it)
  static void DestroyEach();               // empties bulletList
};

// A fading explosion.
struct MyExplosion {
  int x = 0, y = 0;
  float alpha = 0;  // created at 1.0, falls by 0.05 per frame
  float scale = 0;  // created at 1.0, grows by 0.05 per frame

  static std::shared_ptr<MyExplosion> New();
  void Destroy();
  static void DestroyEach();
};

// A ball falling off the ring.
struct DroppingBalls {
  int x = 0;  // x of the slot it left
  float y = 0;
  float addY = 0;  // fall speed, grows every frame
  int color = 0;   // 1 to 5

  static std::shared_ptr<DroppingBalls> New();
  void Destroy();
  static void DestroyEach();
};

// The settings of one level.
struct MyLevel {
  TImage gfxObj;  // the level object's image; none on level 4
  float ballAngleAdd = 0;
  int red = 0, green = 0, blue = 0;  // tint of the play background
  float plyAngle = 0;                // phase of the cannon's sideways swing, kept across games
  float plyAngleADD = 0;             // added to plyAngle per frame of play
  int gameTime = 0;                  // seconds left on this level
};

// One of the 40 ring slots; whether it holds a ball is in ringColor.
struct MyBall {
  int x = 0, y = 0;
  float angle = 0;  // never reduced modulo 360
};

constexpr int kRingSlots = 40;
constexpr int kLevelCount = 4;
constexpr int kFameRows = 7;

extern TList<MyBullet> bulletList;
extern TList<MyExplosion> explosionList;
extern TList<DroppingBalls> droppingList;

extern std::vector<int> ringColor;                    // 40: 0 empty, 1 to 5 a ball
extern std::vector<std::shared_ptr<MyBall>> balls;    // 40
extern std::vector<std::shared_ptr<MyLevel>> levels;  // 4: level n is element n - 1
extern std::vector<std::string> fameNames;            // 7, row 0 the best
extern std::vector<int> fameScores;
extern std::vector<int> fameMaxInARow;
extern std::vector<int> fameRounds;
extern std::vector<std::string> instructionLines;

// Game.
extern int level;
extern int score;
extern int maxInARow;
extern int rounds;
extern int ballsLeft;
extern int droppedCount;
extern int nextColor;
extern int bulletsInFlight;
extern float shotPower;
extern float meterFill;
extern int charging;
extern int aimX;
extern int aimY;
extern int plyX;
extern int plyY;
extern float ringSpread;
extern float objX;
extern float objAngle;
extern float objStep;
extern int objHit;
extern int blastActive;
extern float blastScale;
extern float blastAlpha;
extern float blastX;
extern int lastTick;
extern int gameOver;
extern int timeOut;
extern int fallFlash;
extern int lineRed;

// Title screen and hall of fame.
extern int showInstructions;
extern int resetAsked;
extern int enteringName;
extern int nameLength;
extern std::string playerName;
// The letter chosen at the name's cursor with the arrow keys and not yet taken; 0 for none.
extern int nameLetter;

// Start-up.
extern int fullScreen;
// 1 when every ball carries the symbol of its colour (for players who cannot tell the colours
// apart); chosen in the start-up dialog and kept in the settings file.
extern int ballSymbols;
// 1 while the music plays, 0 once the player has turned it off (M); kept in the settings file.
extern int musicOn;
extern Gadget modeWindow;
extern Gadget modePanel;

// Assets.
extern TImage imgTitle, imgRoundBack, imgPanelBack, imgSpeedMeter, imgAim, imgFont, imgBall,
    imgBullet, imgExplosion, imgSymbols;
extern TSound sndBlast, sndChain, sndFallOut, sndHit, sndMusic, sndFinale;
extern TChannel musicChannel, finaleChannel;

// Builds the level table and the ring-slot records; loads the level objects.
void SetupLevels();
// Puts every per-game value to its start value before a game.
void ResetGame();
