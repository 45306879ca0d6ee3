// Synthesised drum hits for the music, each a short mono sample.
#pragma once

#include "synth.h"

Samples Kick();
Samples Snare();
Samples Clap();
Samples HiHat(bool open);
// A bright two-tone bell for the cheerful tune.
Samples Cowbell();
// A splashy cymbal for section starts.
Samples Crash();
