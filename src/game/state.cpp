/*
 * Defines the globals the game runs on and the two routines that give them their values.
 * SetupLevels puts fresh records into the slots of levels and balls but adds no slots, so both
 * vectors must already have their full size. ResetGame writes through those records, so
 * SetupLevels has to come first, and ringColor needs its 40 elements by then too. The effect lists
 * are separate from both: records enter and leave them through the functions the macro below
 * writes for each type.
 */
#include "game/state.h"

#include "platform/system.h"

TList<MyBullet> bulletList;
TList<MyExplosion> explosionList;
TList<DroppingBalls> droppingList;

std::vector<int> ringColor;
std::vector<std::shared_ptr<MyBall>> balls;
std::vector<std::shared_ptr<MyLevel>> levels;
std::vector<std::string> fameNames;
std::vector<int> fameScores;
std::vector<int> fameMaxInARow;
std::vector<int> fameRounds;
std::vector<std::string> instructionLines;

int level = 0;
int score = 0;
int maxInARow = 0;
int rounds = 0;
int ballsLeft = 0;
int droppedCount = 0;
int nextColor = 0;
int bulletsInFlight = 0;
float shotPower = 0;
float meterFill = 0;
int charging = 0;
int aimX = 0;
int aimY = 0;
int plyX = 0;
int plyY = 0;
float ringSpread = 0;
float objX = 0;
float objAngle = 0;
float objStep = 0;
int objHit = 0;
int blastActive = 0;
float blastScale = 0;
float blastAlpha = 0;
float blastX = 0;
int lastTick = 0;
int gameOver = 0;
int timeOut = 0;
int fallFlash = 0;
int lineRed = 0;

int showInstructions = 0;
int resetAsked = 0;
int enteringName = 0;
int nameLength = 0;
std::string playerName;
int nameLetter = 0;

int fullScreen = 0;
int ballSymbols = 0;
int musicOn = 1;
Gadget modeWindow = 0;
Gadget modePanel = 0;

TImage imgTitle, imgRoundBack, imgPanelBack, imgSpeedMeter, imgAim, imgFont, imgBall, imgBullet,
    imgExplosion, imgSymbols;
TSound sndBlast, sndChain, sndFallOut, sndHit, sndMusic, sndFinale;
TChannel musicChannel, finaleChannel;

// Each effect type appends itself to its own list and removes itself from it.
#define EFFECT_LIST_OPERATIONS(Type, list)  \
  std::shared_ptr<Type> Type::New() {       \
    auto record = std::make_shared<Type>(); \
    list.Append(record);                    \
    return record;                          \
  }                                         \
  void Type::Destroy() {                    \
    list.Remove(this);                      \
  }                                         \
  void Type::DestroyEach() {                \
    list.Clear();                           \
  }

EFFECT_LIST_OPERATIONS(MyBullet, bulletList)
EFFECT_LIST_OPERATIONS(MyExplosion, explosionList)
EFFECT_LIST_OPERATIONS(DroppingBalls, droppingList)

void SetupLevels() {
  // Taken by reference, so the new record lands in the vector's slot. With an empty vector the
  // loop does nothing, and levels[i] below would be out of range.
  for (auto& record : levels) record = std::make_shared<MyLevel>();
  for (auto& record : balls) record = std::make_shared<MyBall>();

  // One row per level: row 0 is level 1, row 3 is level 4.
  struct LevelSettings {
    const char* objectFile;
    float ballAngleAdd;
    float plyAngle;
    float plyAngleADD;
    int red, green, blue;
  };
  static const LevelSettings kSettings[kLevelCount] = {
      {"gfx\\object.png", 0.75f, 90.0f, 0.0f, 255, 255, 255},
      {"gfx\\object2.png", -0.75f, 0.0f, 1.5f, 255, 255, 100},
      {"gfx\\object3.png", 1.0f, 0.0f, 0.5f, 255, 100, 100},
      {nullptr, 1.0f, 0.0f, 0.5f, 200, 100, 80},
  };
  for (int i = 0; i < kLevelCount; ++i) {
    const LevelSettings& s = kSettings[i];
    MyLevel& l = *levels[i];
    // The last row has no file, so its gfxObj stays a default TImage.
    if (s.objectFile) l.gfxObj = LoadImage(s.objectFile, kDefaultImageFlags);
    l.ballAngleAdd = s.ballAngleAdd;
    l.plyAngle = s.plyAngle;
    l.plyAngleADD = s.plyAngleADD;
    l.red = s.red;
    l.green = s.green;
    l.blue = s.blue;
  }
}

// Can run before every game. The effect lists are not emptied here, and a level's plyAngle is left
// alone.
void ResetGame() {
  float angle = 0.0f;
  // 40 slots of 9 degrees close the circle: slot 0 is at 0, slot 1 at 9, slot 39 at 351. No slot
  // gets colour 0, so the ring starts full, which is why ballsLeft below has to agree with
  // kRingSlots.
  for (int i = 0; i < kRingSlots; ++i) {
    ringColor[i] = Rand(1, 5);
    balls[i]->angle = angle;
    angle += 9.0f;
  }
  score = 0;
  level = 1;
  maxInARow = 0;
  rounds = 0;
  bulletsInFlight = 0;
  shotPower = 4.0f;
  charging = 0;
  ballsLeft = 40;
  droppedCount = 0;
  meterFill = 0.0f;
  ringSpread = 1.0f;
  nameLength = 0;
  nameLetter = 0;
  plyX = 250;
  plyY = 460;
  gameOver = 0;
  timeOut = 0;

  nextColor = Rand(1, 5);

  objAngle = 0.0f;
  objX = 250.0f;
  objHit = 0;
  blastScale = 5.0f;
  blastAlpha = 1.0f;
  blastActive = 0;
  lineRed = 0;
  fallFlash = 0;

  // Seconds for levels 1 to 4, so level 1 gets 8 minutes and level 4 gets 15. They are set here
  // and not in SetupLevels because gameTime holds what is left and needs refilling for each game.
  const int kTimes[kLevelCount] = {480, 600, 720, 900};
  for (int i = 0; i < kLevelCount; ++i) levels[i]->gameTime = kTimes[i];

  // Read last, so time spent before or during the reset is not in a difference measured from it.
  lastTick = MilliSecs();
}
