// The icon and the instructions page.
#include <string>
#include <vector>

#include "art.h"
#include "assets.h"
#include "files.h"
#include "image_writers.h"

namespace {

// The icon: a glossy blue ball, the same drawing at every size.
Canvas DrawIcon(int size) {
  Canvas canvas(size, size);
  const float radius = size * 0.47f;
  const Vec2 centre{size / 2.0f, size / 2.0f};
  canvas.Fill([&](Vec2 p) { return SdCircle(p, centre, radius); },
              [&](Vec2 p, float) { return ShadeSphere(p - centre, radius, kBallColors[3]); });
  return canvas;
}

}  // namespace

// The window's icon2.ico at 48, 32 and 16 pixels (the 48 first: the game shows the first), and
// the desktop's icon as PNGs, laid out as in the hicolor icon theme.
void MakeIcon(const std::string& folder) {
  std::vector<Canvas> sizes;
  for (int size : {48, 32, 16}) sizes.push_back(DrawIcon(size));
  WriteIco(folder + "/icon2.ico", sizes);
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::string path = folder + "/icons/hicolor/" + name + "/apps/zirkulon.png";
    WritePng(path, size, size, 4, ToRgba(DrawIcon(size)));
  }
  // The browser site's icons, at the sizes its web app manifest names.
  for (int size : {192, 512}) {
    const std::string path = folder + "/web/icon-" + std::to_string(size) + ".png";
    WritePng(path, size, size, 4, ToRgba(DrawIcon(size)));
  }
}

// How to play, in the font's capitals; the game shows it line by line under its heading.
void MakeInstructions(const std::string& folder) {
  const std::vector<std::string> lines = {
      "A RING OF COLOURED BALLS SPINS ROUND THE ARENA: BLOW UP EVERY BALL OF",
      "IT TO CLEAR THE LEVEL.",
      "",
      "MOVE THE MOUSE TO PUT THE AIMING CROSS WHERE YOU WANT TO SHOOT.",
      "HOLD THE LEFT BUTTON TO CHARGE THE SHOT - THE METER ON THE RIGHT",
      "SHOWS ITS SPEED - AND LET GO TO FIRE. UP TO FIVE SHOTS CAN FLY AT ONCE.",
      "",
      "A SHOT THAT REACHES A BALL OF THE RING PAINTS IT IN THE COLOUR OF THE",
      "NEXT BALL, SHOWN ON THE RIGHT. FOUR OR MORE BALLS OF ONE COLOUR IN A",
      "ROW EXPLODE: ONE POINT FOR EVERY BALL.",
      "",
      "WHEN GAPS CUT OFF A LITTLE GROUP OF ONE TO THREE BALLS, IT FALLS OFF",
      "THE RING. SHOOT FALLING BALLS BEFORE THEY REACH THE FLOOR LINE, OR THE",
      "GAME IS OVER.",
      "",
      "ON LEVELS 1 TO 3 AN OBJECT SWINGS INSIDE THE RING. HIT IT ONCE FOR",
      "100 POINTS. EVERY LEVEL HAS A CLOCK: WHEN IT RUNS OUT, THE GAME IS OVER.",
      "CLEAR A LEVEL FOR A BONUS FOR THE TIME LEFT, LESS THE BALLS YOU DROPPED.",
      "AFTER LEVEL 4 IT STARTS AGAIN AT LEVEL 1, ONE ROUND FURTHER ON.",
      "",
      "P PAUSES THE GAME, ESCAPE LEAVES IT.",
      "A GAMEPAD PLAYS TOO: STICKS AIM, A FIRES, START PAUSES, B LEAVES.",
      "TICK \"SYMBOLS ON BALLS\" AT START FOR A SHAPE ON EACH BALL BY ITS COLOUR.",
      "ON THIS SCREEN: RETURN STARTS A GAME, SPACE SWITCHES BETWEEN THE HALL",
      "OF FAME AND THESE INSTRUCTIONS, F1 RESETS THE HALL OF FAME.",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  WriteBytes(folder + "/data/instructions.txt",
             std::vector<std::uint8_t>(text.begin(), text.end()));
}
