// A game controller stands in for the keys and the mouse the current screen reads, and its sticks
// and d-pad move the pointer; the game itself reads only keys and the mouse.
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/input/feed.h"
#include "platform/system.h"
#include "test_support.h"

namespace {

using platform_internal::ForgetPad;
using platform_internal::InjectPadButton;
using platform_internal::InjectPadStick;
using namespace platform_internal;  // the controller's buttons and sticks

constexpr int kMouse = -1;  // the mouse's left button
constexpr int kNothing = 0;

// The input each screen asks for every frame, as the game's loops ask for it.
struct Screen {
  const char* name;
  std::vector<int> keys;
  bool mouse = false;
  bool characters = false;
};
const Screen kTitle{"title", {kKeyEscape, kKeySpace, kKeyReturn, kKeyF1}};
const Screen kQuestion{"question", {kKeyEscape, kKeySpace, kKeyReturn, kKeyF1, kKeyY, kKeyN}};
const Screen kNameEntry{"name entry",
                        {kKeyEscape, kKeySpace, kKeyReturn, kKeyF1, kKeyUp, kKeyDown, kKeyRight},
                        false,
                        true};
const Screen kPlay{"play", {kKeyEscape, kKeyP}, true};
const Screen kLevelEnd{"level end", {kKeySpace, kKeyEscape}};
const Screen kCongratulations{"congratulations", {kKeyEscape, kKeyReturn}};

// Every key a button may stand for.
const int kStandInKeys[] = {kKeyReturn, kKeyP,     kKeyF1,        kKeyY,      kKeyN,    kKeyUp,
                            kKeyDown,   kKeyRight, kKeyBackspace, kKeyEscape, kKeySpace};

class ControllerTest : public HeadlessTest {
 protected:
  // The screen asks for its keys; the Escape hits it took.
  static int AskKeys(const Screen& screen) {
    int escapes = 0;
    for (int key : screen.keys) {
      const int hits = KeyHit(key);
      if (key == kKeyEscape) escapes += hits;
    }
    return escapes;
  }

  // One frame of the screen: it asks for its input, then flips. The Escape hits it took.
  static int ShowFrame(const Screen& screen) {
    const int escapes = AskKeys(screen);
    if (screen.mouse) MouseDown(1);
    if (screen.characters) GetChar();
    Flip();
    return escapes;
  }

  // What the screen's reads take from the press: the key hit or the mouse held (0: nothing).
  static std::vector<int> Taken() {
    std::vector<int> taken;
    for (int key : kStandInKeys)
      if (KeyHit(key) > 0) taken.push_back(key);
    if (MouseDown(1)) taken.push_back(kMouse);
    return taken;
  }

  static std::vector<int> Press(PadButton button) {
    InjectPadButton(1, button, true);
    std::vector<int> taken = Taken();
    InjectPadButton(1, button, false);
    return taken;
  }

  static void ExpectPointer(int x, int y) {
    EXPECT_EQ(MouseX(), x);
    EXPECT_EQ(MouseY(), y);
  }

  // Keeps showing the screen for the time, sixty frames a second.
  static void Hold(const Screen& screen, int milliseconds) {
    for (int frame = 0; frame < milliseconds * 60 / 1000; ++frame) ShowFrame(screen);
  }
};

TEST_F(ControllerTest, EachButtonStandsForTheKeyTheScreenReads) {
  struct Case {
    const Screen& screen;
    PadButton button;
    int standsFor;
  };
  const Case cases[] = {
      {kTitle, kPadStart, kKeyReturn},
      {kTitle, kPadY, kKeySpace},
      {kTitle, kPadBack, kKeyF1},
      {kTitle, kPadA, kNothing},
      {kTitle, kPadB, kNothing},  // only once held: see below
      {kQuestion, kPadA, kKeyY},
      {kQuestion, kPadB, kKeyN},
      {kNameEntry, kPadUp, kKeyUp},
      {kNameEntry, kPadDown, kKeyDown},
      {kNameEntry, kPadRight, kKeyRight},
      {kNameEntry, kPadA, kKeyRight},
      {kNameEntry, kPadLeft, kKeyBackspace},
      {kNameEntry, kPadB, kKeyBackspace},
      {kNameEntry, kPadStart, kKeyReturn},
      {kPlay, kPadA, kMouse},
      {kPlay, kPadTrigger, kMouse},
      {kPlay, kPadB, kKeyEscape},
      {kPlay, kPadStart, kKeyP},
      {kPlay, kPadBack, kNothing},
      {kPlay, kPadX, kNothing},
      {kLevelEnd, kPadA, kKeySpace},
      {kLevelEnd, kPadB, kNothing},
      {kCongratulations, kPadStart, kKeyReturn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen.name) + ", button " + std::to_string(c.button));
    Flip();  // what the last case asked is forgotten two frames on
    Flip();
    ShowFrame(c.screen);
    const std::vector<int> taken = Press(c.button);
    EXPECT_EQ(taken, c.standsFor == kNothing ? std::vector<int>{} : std::vector<int>{c.standsFor});
    EXPECT_TRUE(Taken().empty()) << "let go with the button";
  }
}

TEST_F(ControllerTest, BackspaceAndReturnStandInsTypeTheirCharactersToo) {
  for (auto [button, character] : {std::pair{kPadB, 8}, {kPadLeft, 8}, {kPadStart, 13}}) {
    ShowFrame(kNameEntry);
    Press(button);
    EXPECT_EQ(GetChar(), character);
    EXPECT_EQ(GetChar(), 0);
  }
}

// A stray press of B on the title does not end the program; a second's hold does.
TEST_F(ControllerTest, BOnTheTitleLeavesOnlyWhenHeldASecond) {
  struct Case {
    int heldFor;
    int escapes;
  };
  for (const Case c : {Case{300, 0}, Case{950, 0}, Case{1100, 1}, Case{3000, 1}}) {
    SCOPED_TRACE(c.heldFor);
    ShowFrame(kTitle);
    InjectPadButton(1, kPadB, true);
    int escapes = 0;
    for (int frame = 0; frame < c.heldFor * 60 / 1000; ++frame) {
      escapes += KeyHit(kKeyEscape);
      ShowFrame(kTitle);
    }
    InjectPadButton(1, kPadB, false);
    Hold(kTitle, 1000);
    escapes += KeyHit(kKeyEscape);
    EXPECT_EQ(escapes, c.escapes);
  }
}

// A hold acts only on the screen where it began: B held on the title while another screen comes
// leaves nothing, neither on that screen nor on the title shown again before the second is up.
TEST_F(ControllerTest, AHoldIsVoidOnceTheScreenChanges) {
  struct Case {
    const char* what;
    int handOverAt;  // milliseconds into the hold: the title hands over to `then`
    const Screen* then;
    int backAt;  // and the title shows again
    int escapes;
  };
  constexpr int kNever = 1000000;
  const Case cases[] = {
      {"the title all along", kNever, nullptr, kNever, 1},
      {"a game started half way", 500, &kPlay, kNever, 0},
      // The frame that runs into the second hands over, as the title does when it starts a game
      // in the middle of its frame: the game's first frames must not take the Escape either.
      {"a game started as the second runs out", 975, &kPlay, kNever, 0},
      {"a game left again before the second", 300, &kPlay, 600, 0},
      {"a screen that reads Escape and Return too", 500, &kCongratulations, kNever, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hold(kTitle, 100);
    InjectPadButton(1, kPadB, true);
    const int start = MilliSecs();
    int escapes = 0;
    bool handedOver = false;
    while (MilliSecs() - start < 2000) {
      const int t = MilliSecs() - start;
      if (t >= c.handOverAt && !handedOver) {
        handedOver = true;
        escapes += AskKeys(kTitle);
      }
      escapes += ShowFrame(handedOver && t < c.backAt ? *c.then : kTitle);
    }
    InjectPadButton(1, kPadB, false);
    EXPECT_EQ(escapes, c.escapes);
  }
}

TEST_F(ControllerTest, AButtonHeldOnTwoControllersIsLetGoWithTheLast) {
  ShowFrame(kPlay);
  InjectPadButton(1, kPadA, true);
  InjectPadButton(2, kPadTrigger, true);
  InjectPadButton(1, kPadA, false);
  EXPECT_TRUE(MouseDown(1)) << "the trigger still holds it";
  InjectPadButton(2, kPadTrigger, false);
  EXPECT_FALSE(MouseDown(1));

  // Pulled out while held: let go.
  InjectPadButton(1, kPadA, true);
  InjectPadButton(2, kPadA, true);
  ForgetPad(1);
  EXPECT_TRUE(MouseDown(1));
  ForgetPad(2);
  EXPECT_FALSE(MouseDown(1));
}

TEST_F(ControllerTest, MovingStickMovesThePointerFasterTheFurtherItIsPushed) {
  struct Case {
    float push;
    int movedAtLeast, movedAtMost;  // in half a second
  };
  const Case cases[] = {
      {0.15f, 0, 0},                        // within the dead zone
      {-0.15f, 0, 0},      {0.5f, 10, 60},  // gently
      {1.0f, 250, 320},                     // all the way
      {-1.0f, -320, -250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.push);
    headless::MoveMouse(320, 240);
    ShowFrame(kPlay);
    InjectPadStick(1, kMovingStick, c.push, 0.0f);
    Hold(kPlay, 500);
    InjectPadStick(1, kMovingStick, 0.0f, 0.0f);
    const int moved = MouseX() - 320;
    EXPECT_GE(moved, c.movedAtLeast);
    EXPECT_LE(moved, c.movedAtMost);
    EXPECT_EQ(MouseY(), 240);
    Hold(kPlay, 200);
    EXPECT_EQ(MouseX(), 320 + moved) << "the pointer stays where the stick left it";
  }
}

TEST_F(ControllerTest, MouseTakesOverAndTheStickGoesOnFromWhereItLeftThePointer) {
  ShowFrame(kPlay);
  InjectPadStick(1, kMovingStick, 0.0f, 1.0f);
  Hold(kPlay, 100);
  const int down = MouseY();
  EXPECT_GT(down, 0);
  headless::MoveMouse(100, 100);
  EXPECT_EQ(MouseY(), 100);
  Hold(kPlay, 100);
  EXPECT_GT(MouseY(), 100);
  EXPECT_LT(MouseY(), 100 + down + 10);
  EXPECT_EQ(MouseX(), 100);
}

TEST_F(ControllerTest, DpadMovesThePointerInPlayButNotWhereItStandsForKeys) {
  headless::MoveMouse(200, 200);
  ShowFrame(kPlay);
  InjectPadButton(1, kPadLeft, true);
  InjectPadButton(1, kPadUp, true);
  Hold(kPlay, 250);
  EXPECT_LT(MouseX(), 200);
  EXPECT_LT(MouseY(), 200);
  EXPECT_EQ(200 - MouseX(), 200 - MouseY());
  InjectPadButton(1, kPadLeft, false);
  InjectPadButton(1, kPadUp, false);

  ShowFrame(kNameEntry);
  ShowFrame(kNameEntry);
  headless::MoveMouse(200, 200);
  InjectPadButton(1, kPadUp, true);
  EXPECT_EQ(KeyHit(kKeyUp), 1);
  Hold(kNameEntry, 250);
  ExpectPointer(200, 200);
}

// A long stall (the window dragged, the machine busy) must not throw the cross across the
// screen: the sticks move the pointer by a short step at most per update.
TEST_F(ControllerTest, AStallMovesThePointerOnlyAShortStep) {
  headless::MoveMouse(100, 240);
  ShowFrame(kPlay);
  InjectPadStick(1, kMovingStick, 1.0f, 0.0f);
  MouseX();
  headless::AdvanceClock(3000);
  const int moved = MouseX() - 100;
  EXPECT_GT(moved, 0);
  EXPECT_LE(moved, 30) << "more than 50 ms at the top speed";
}

TEST_F(ControllerTest, SticksKeepThePointerInTheAimingBox) {
  headless::MoveMouse(300, 300);
  SetStickAim(237, 447, 0, 20, 418, 420);
  ShowFrame(kPlay);
  InjectPadStick(1, kMovingStick, 1.0f, 1.0f);
  Hold(kPlay, 2000);
  ExpectPointer(418, 420);
  InjectPadStick(1, kMovingStick, -1.0f, -1.0f);
  Hold(kPlay, 2000);
  ExpectPointer(0, 20);
}

// The pointing stick puts the cross on the line from the cannon in its direction, as far out as
// the aiming box allows, and leaves it there when let go.
TEST_F(ControllerTest, PointingStickAimsFromTheCannon) {
  struct Case {
    float x, y;
    int pointerX, pointerY;
  };
  const Case cases[] = {
      {0.0f, -1.0f, 237, 20},   // straight up to the top
      {0.6f, -0.8f, 418, 205},  // up and right, to the right edge: 237 + 181, 447 - 242
      {-0.6f, -0.8f, 0, 131},   // up and left, to the left edge
      {0.0f, 1.0f, 300, 300},   // away from the box: nothing
      {0.2f, -0.2f, 300, 300},  // barely pushed: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    headless::MoveMouse(300, 300);
    SetStickAim(237, 447, 0, 20, 418, 420);
    ShowFrame(kPlay);
    InjectPadStick(1, kPointingStick, c.x, c.y);
    Hold(kPlay, 50);
    ExpectPointer(c.pointerX, c.pointerY);
    InjectPadStick(1, kPointingStick, 0.0f, 0.0f);
    Hold(kPlay, 50);
    ExpectPointer(c.pointerX, c.pointerY);
  }
}

// The pause waits without frames, asking only for P: the sticks move nothing and A, pressed in
// it, holds no mouse button, even though the last frame shown read the mouse.
TEST_F(ControllerTest, PausedMeansPausedForControllersToo) {
  headless::MoveMouse(320, 240);
  ShowFrame(kPlay);
  AskKeys(kPlay);
  MouseDown(1);
  InjectPadStick(1, kMovingStick, 1.0f, 1.0f);
  for (int wait = 0; wait < 500; ++wait) {
    if (wait == 10) InjectPadButton(1, kPadA, true);
    KeyHit(kKeyP);
    AppTerminationRequested();
    Delay(1);
  }
  InjectPadStick(1, kMovingStick, 0.0f, 0.0f);
  ExpectPointer(320, 240);
  EXPECT_FALSE(MouseDown(1)) << "A pressed in the pause holds the mouse button";
  InjectPadButton(1, kPadA, false);
}

TEST_F(ControllerTest, SticksLeaveThePointerAloneWhereNoScreenReadsIt) {
  headless::MoveMouse(300, 300);
  ShowFrame(kTitle);
  InjectPadStick(1, kMovingStick, 1.0f, 0.0f);
  Hold(kTitle, 500);
  ExpectPointer(300, 300);
}

}  // namespace
