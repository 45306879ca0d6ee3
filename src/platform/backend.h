// Shared between the platform's own files: which back end runs, and hooks between modules.
#pragma once

namespace platform_internal {

bool Headless();
void SetHeadless(bool on);

// Processes pending window-system events (SDL back end); nothing under the headless back end.
void PumpEvents();

// Audio back end life.
void StartAudio();
void StopAudio();
// Graphics back end life.
void CloseGraphics();
// Input state reset.
void ResetInput();
// Virtual clock (headless).
void ResetClock();

}  // namespace platform_internal
