// Game controllers stand in for the keyboard and the mouse, so the game reads only keys and the
// pointer. A button stands for the key the current screen reads, by the program's table
// (SetPadStandIns); the moving stick and the d-pad move the pointer, the pointing stick points it.
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <map>
#include <span>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/input/feed.h"
#include "platform/input/state.h"

namespace platform_internal {
namespace {

constexpr int kHoldMilliseconds = 1000;
// The moving stick: no movement within the dead zone, then faster the further it is pushed, up
// to the top speed; the d-pad moves at a steady speed.
constexpr float kDeadZone = 0.2f;
constexpr float kTopSpeed = 600.0f;    // pixels a second
constexpr float kDpadSpeed = 240.0f;   // pixels a second
constexpr float kPointingZone = 0.5f;  // the pointing stick points once pushed this far
constexpr int kLongestStep = 50;       // milliseconds of movement at most per update

struct Pad {
  std::array<bool, kPadButtonCount> down{};
  std::array<std::array<float, 2>, 2> sticks{};  // by PadStick: x and y
};

struct Box {
  float left, top, right, bottom;
};

struct Pads {
  std::map<int, Pad> pads;
  // What each button stands for while down on some controller.
  std::array<const PadStandIn*, kPadButtonCount> standing{};
  int holdStart = 0;
  const PadStandIn* holding = nullptr;  // a held row waiting for its time
  int holdFlip = 0;                     // the frame the hold last looked at
  bool holdScreenKnown = false;
  std::bitset<kAskedInputSize> holdScreen;  // what the screen the hold began on reads
  std::map<int, int> holders;               // buttons down for each key and the mouse button
  int lastUpdate = 0;
  float x = 0, y = 0;      // the pointer as the sticks put it
  int setX = 0, setY = 0;  // and as last handed to the input, to see the mouse move it
  bool aims = false;       // the screen said where the sticks aim
  float originX = 0, originY = 0;
  Box box{0, 0, 639, 479};
};

Pads pads;
// The program's table; it outlives the controllers' resets.
const PadStandIn* standIns = nullptr;
int standInCount = 0;

bool Reads(int code) {
  return code == kPadNone || ScreenReads(code);
}

bool Applies(const PadStandIn& row) {
  return ScreenReads(row.reads) && Reads(row.alsoReads) &&
         (row.unlessReads == kPadNone || !ScreenReads(row.unlessReads));
}

// A key or the mouse button is held while any button that stands for it is.
void Press(int key, bool down) {
  int& holders = pads.holders[key];
  holders += down ? 1 : -1;
  if (holders != (down ? 1 : 0)) return;
  if (key == kPadMouseLeft) {
    InjectMouseButton(1, down);
    return;
  }
  InjectKey(key, down, false);
  // Backspace and Return type their characters as the keyboard's do.
  if (down && (key == kKeyBackspace || key == kKeyReturn)) InjectChar(key);
}

void ButtonDown(PadButton button) {
  for (const PadStandIn& row : std::span(standIns, static_cast<std::size_t>(standInCount))) {
    if (row.button != button || !Applies(row)) continue;
    pads.standing[button] = &row;
    if (row.held) {
      pads.holding = &row;
      pads.holdStart = backend->clock();
      pads.holdFlip = FlipCount();
      pads.holdScreenKnown = false;
    } else {
      Press(row.key, true);
    }
    return;
  }
}

void ButtonUp(PadButton button) {
  const PadStandIn* row = pads.standing[button];
  pads.standing[button] = nullptr;
  if (!row) return;
  if (row->held) {
    if (pads.holding == row) pads.holding = nullptr;
  } else {
    Press(row->key, false);
  }
}

// A hold acts only on the screen where it began. Each new frame looks at what the frame just
// shown read: the frame the button went down in tells the screen, and a frame that reads
// otherwise is another screen's (or one screen's handing over to the next, in one frame), which
// voids the hold. Its time is up only at a new frame, so the tap reaches the screen it was for.
void HoldAtNewFrame(int now) {
  pads.holdFlip = FlipCount();
  const std::bitset<kAskedInputSize> reads = LastFrameReads();
  if (!pads.holdScreenKnown) {
    pads.holdScreen = reads;
    pads.holdScreenKnown = true;
  } else if (reads != pads.holdScreen) {
    pads.holding = nullptr;
    return;
  }
  if (now - pads.holdStart < kHoldMilliseconds) return;
  Press(pads.holding->key, true);  // pressed and let go at once, as a key tapped
  Press(pads.holding->key, false);
  pads.holding = nullptr;
}

// The controller's record, made at its first button or stick; the first one starts the clock of
// the pointer's movement.
Pad& PadOf(int id) {
  if (pads.pads.empty()) pads.lastUpdate = backend->clock();
  return pads.pads[id];
}

bool HeldAnywhere(PadButton button) {
  return std::any_of(pads.pads.begin(), pads.pads.end(),
                     [&](const auto& pad) { return pad.second.down[button]; });
}

// The pointer's speed in pixels a second from the moving sticks and the d-pads that stand for
// nothing else.
void Velocity(float& vx, float& vy) {
  vx = vy = 0;
  for (const auto& entry : pads.pads) {
    const Pad& pad = entry.second;
    const auto& [sx, sy] = pad.sticks[kMovingStick];
    const float push = std::hypot(sx, sy);
    if (push > kDeadZone) {
      const float beyond = std::min(1.0f, (push - kDeadZone) / (1.0f - kDeadZone));
      const float speed = kTopSpeed * beyond * beyond;
      vx += sx / push * speed;
      vy += sy / push * speed;
    }
    auto dpad = [&](PadButton b) { return pad.down[b] && !pads.standing[b] ? kDpadSpeed : 0.0f; };
    vx += dpad(kPadRight) - dpad(kPadLeft);
    vy += dpad(kPadDown) - dpad(kPadUp);
  }
}

// The pointing stick's spot: on the line from the origin in the stick's direction, where it
// leaves the box; false when the stick rests or points away from the box.
bool PointedSpot(const Pad& pad, float& x, float& y) {
  const auto& [dx, dy] = pad.sticks[kPointingStick];
  if (!pads.aims || std::hypot(dx, dy) < kPointingZone) return false;
  const Box& b = pads.box;
  float reach = INFINITY;
  if (dx > 0) reach = std::min(reach, (b.right - pads.originX) / dx);
  if (dx < 0) reach = std::min(reach, (b.left - pads.originX) / dx);
  if (dy > 0) reach = std::min(reach, (b.bottom - pads.originY) / dy);
  if (dy < 0) reach = std::min(reach, (b.top - pads.originY) / dy);
  if (!(reach > 0) || std::isinf(reach)) return false;
  x = pads.originX + dx * reach;
  y = pads.originY + dy * reach;
  return true;
}

void MovePointer(int elapsed) {
  const int mouseX = input.mouseX, mouseY = input.mouseY;
  // The mouse moved the pointer since: the sticks go on from there.
  if (mouseX != pads.setX || mouseY != pads.setY) {
    pads.x = static_cast<float>(mouseX);
    pads.y = static_cast<float>(mouseY);
  }
  float vx, vy;
  Velocity(vx, vy);
  bool pointed = false;
  for (const auto& [id, pad] : pads.pads) pointed = PointedSpot(pad, pads.x, pads.y) || pointed;
  // Sticks at rest leave the pointer to the mouse.
  if (vx == 0 && vy == 0 && !pointed) return;
  if (!pointed) {
    pads.x += vx * static_cast<float>(elapsed) / 1000.0f;
    pads.y += vy * static_cast<float>(elapsed) / 1000.0f;
  }
  pads.x = std::clamp(pads.x, pads.box.left, pads.box.right);
  pads.y = std::clamp(pads.y, pads.box.top, pads.box.bottom);
  pads.setX = static_cast<int>(pads.x);
  pads.setY = static_cast<int>(pads.y);
  if (pads.setX != mouseX || pads.setY != mouseY) InjectMouseMove(pads.setX, pads.setY);
}

}  // namespace

void InjectPadButton(int pad, PadButton button, bool down) {
  const bool before = HeldAnywhere(button);
  PadOf(pad).down[button] = down;
  const bool after = HeldAnywhere(button);
  if (!before && after) ButtonDown(button);
  if (before && !after) ButtonUp(button);
}

void InjectPadStick(int pad, PadStick stick, float x, float y) {
  PadOf(pad).sticks[stick] = {x, y};
}

void ForgetPad(int pad) {
  auto found = pads.pads.find(pad);
  if (found == pads.pads.end()) return;
  for (int b = 0; b < kPadButtonCount; ++b)
    if (found->second.down[b]) InjectPadButton(pad, static_cast<PadButton>(b), false);
  pads.pads.erase(pad);
}

void UpdatePads() {
  if (pads.pads.empty()) return;
  const int now = backend->clock();
  const int elapsed = std::clamp(now - pads.lastUpdate, 0, kLongestStep);
  pads.lastUpdate = now;
  if (pads.holding && FlipCount() != pads.holdFlip) HoldAtNewFrame(now);
  if (elapsed > 0 && ScreenReads(kAskedMouse)) MovePointer(elapsed);
}

void ResetPads() {
  pads = Pads{};
}

}  // namespace platform_internal

void SetPadStandIns(const PadStandIn* rows, int count) {
  platform_internal::standIns = rows;
  platform_internal::standInCount = count;
}

void SetStickAim(int x, int y, int left, int top, int right, int bottom) {
  using platform_internal::pads;
  pads.aims = true;
  pads.originX = static_cast<float>(x);
  pads.originY = static_cast<float>(y);
  pads.box = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
              static_cast<float>(bottom)};
}
