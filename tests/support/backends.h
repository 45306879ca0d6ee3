// Switching a test between the platform's two back ends: the real one (on SDL's dummy drivers)
// and the headless one that the tests run on otherwise.
#pragma once

#include "platform/backend.h"
#include "platform/headless/records.h"
#include "platform/sdl/sdl_backend.h"

inline void UseSdlBackend() {
  platform_internal::UseBackend(sdl_backend::kSdlBackend);
}

inline void UseHeadlessBackend() {
  platform_internal::UseBackend(headless_backend::kHeadlessBackend);
}
