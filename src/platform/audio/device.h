// What the platform's top and a back end's audio device call of the sounds (audio.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

struct MixLimiter;

namespace platform_internal {

// The device opened at the platform's start; closed, and every channel stopped, at its end.
void StartAudio();
void StopAudio();
// Gives streamed sounds that play while their files arrive what came since the last call; each
// frame.
void TakeArrivedSoundData();
// Mixes the live channels into `frames` stereo frames of silence at the device's rate; for the
// audio device's callback, which holds the device lock.
void MixLiveChannels(float* stereo, std::size_t frames, int rate, MixLimiter& limiter);
// Moves the live channels on by `frames` frames at the rate, as a device would that plays them.
void AdvanceLiveChannels(std::uint64_t frames, int rate);

}  // namespace platform_internal
