// What a back end (or a test's script) feeds the shared input: keys, typed characters, the
// pointer, a dropped file, the window's close box and the focus; and the buttons and sticks of
// each game controller, by an id of the back end's choosing, which controller.cpp turns into keys
// and the pointer.
#pragma once

#include <string>

#include "platform/input.h"

namespace platform_internal {

void InjectKey(int key, bool down, bool autoRepeat);
void InjectChar(int code);
void InjectMouseMove(int x, int y);
void InjectMouseButton(int button, bool down);
void InjectDroppedFile(const std::string& path);
void InjectCloseRequest();
void InjectFocusChange(bool lost);

enum PadStick { kMovingStick, kPointingStick };

void InjectPadButton(int pad, PadButton button, bool down);
// The stick's position, each axis from -1 to 1, y down.
void InjectPadStick(int pad, PadStick stick, float x, float y);
// The controller is gone: what it held is let go.
void ForgetPad(int pad);

}  // namespace platform_internal
