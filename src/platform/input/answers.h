// The recording's side of every question (playback.cpp): whether a recording plays, and the
// answer the game gets, the live one (kept while a game is recorded) or the recording's.
#pragma once

#include "platform/input/answer_tape.h"

namespace platform_internal {

bool PlayingBack();
int Kept(Question question, int key, int answer);
int Replayed(Question question, int key);

}  // namespace platform_internal
