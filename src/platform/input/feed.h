// What a back end tells the shared controller mapping (controller.cpp): the buttons and sticks of
// each game controller, by an id of the back end's choosing, and the time going by.
#pragma once

namespace platform_internal {

enum PadButton {
  kPadA,
  kPadB,
  kPadX,
  kPadY,
  kPadBack,
  kPadStart,
  kPadUp,
  kPadDown,
  kPadLeft,
  kPadRight,
  kPadTrigger,  // the right trigger, pulled at least half way
  kPadButtonCount
};

enum PadStick { kMovingStick, kPointingStick };

void InjectPadButton(int pad, PadButton button, bool down);
// The stick's position, each axis from -1 to 1, y down.
void InjectPadStick(int pad, PadStick stick, float x, float y);
// The controller is gone: what it held is let go.
void ForgetPad(int pad);
// Moves the pointer by the sticks and the d-pad for the time since the last call, and presses
// what waited for a button held long enough. Every question about input calls it.
void UpdatePads();
// Forgets every controller and the stick's aim, without letting anything go.
void ResetPads();

}  // namespace platform_internal
