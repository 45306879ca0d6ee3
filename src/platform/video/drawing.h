// The drawing state's fresh start (graphics.cpp), for the top, which forgets it when the screen
// closes.
#pragma once

namespace platform_internal {

void ResetDrawState();

}  // namespace platform_internal
