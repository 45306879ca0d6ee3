// The SDL back end's audio device. Its callback, on SDL's audio thread, mixes the live channels
// (audio.cpp), which change only under the device lock; the callback itself neither allocates
// nor frees. Without a device the silent driver takes its place: nothing is mixed, but the
// channels move on with the wall clock, so sounds still end in their own time.
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/audio/device.h"
#include "platform/audio/limiter.h"
#include "platform/os/os.h"
#include "platform/sdl/sdl_backend.h"

namespace sdl_backend {
namespace {

constexpr int kDeviceRate = 44100;
constexpr Uint16 kDeviceFrames = 1024;  // about 23 ms a block at 44100 Hz

struct Device {
  SDL_AudioDeviceID id = 0;
  bool sdlAudio = false;   // we initialised SDL's audio subsystem
  int rate = kDeviceRate;  // the device's rate; the silent driver keeps time at it too
  MixLimiter limiter;      // the audio thread's alone
  bool silentClockRunning = false;
  std::chrono::steady_clock::time_point silentClock;
};

// Never destroyed: an audio thread still running while the program exits must not find it gone.
Device& TheDevice() {
  static Device* device = new Device;
  return *device;
}

void SDLCALL MixCallback(void* userdata, Uint8* stream, int length) {
  auto& device = *static_cast<Device*>(userdata);
  std::memset(stream, 0, static_cast<std::size_t>(length));
  const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(float));
  platform_internal::MixLiveChannels(reinterpret_cast<float*>(stream), frames, device.rate,
                                     device.limiter);
}

}  // namespace

void OpenAudio() {
  Device& device = TheDevice();
  if (device.id) return;
  device.rate = kDeviceRate;
  device.limiter.gain = 1.0f;
  device.silentClockRunning = false;

  SDL_AudioSpec want{};
  want.freq = kDeviceRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kDeviceFrames;
  want.callback = MixCallback;
  want.userdata = &device;
  SDL_AudioSpec have{};
  {
    // Without a sound device the sound system's own libraries list every step that failed on
    // the standard error stream; the one line below tells the player all that matters.
    const int standardError = os::SilenceStandardError();
    device.sdlAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    // SDL converts to whatever the hardware wants, except the rate: the mixer resamples to it.
    if (device.sdlAudio)
      device.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    os::RestoreStandardError(standardError);
  }
  if (!device.sdlAudio) {
    std::fprintf(stderr, "No audio (%s); the game runs silent.\n", SDL_GetError());
    return;
  }
  if (!device.id) {
    std::fprintf(stderr, "No audio device (%s); the game runs silent.\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device.sdlAudio = false;
    return;
  }
  device.rate = have.freq > 0 ? have.freq : kDeviceRate;
  SDL_PauseAudioDevice(device.id, 0);
}

void CloseAudio() {
  Device& device = TheDevice();
  if (device.id) SDL_CloseAudioDevice(device.id);
  device.id = 0;
  if (device.sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device.sdlAudio = false;
  device.silentClockRunning = false;
}

void LockAudio(bool locked) {
  const SDL_AudioDeviceID id = TheDevice().id;
  if (!id) return;
  if (locked)
    SDL_LockAudioDevice(id);
  else
    SDL_UnlockAudioDevice(id);
}

// The silent driver catches up with the wall clock.
void KeepAudioTime() {
  Device& device = TheDevice();
  if (device.id) return;
  const auto now = std::chrono::steady_clock::now();
  if (!device.silentClockRunning) {
    device.silentClockRunning = true;
    device.silentClock = now;
    return;
  }
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::microseconds>(now - device.silentClock).count();
  const auto frames = static_cast<std::uint64_t>(elapsed) * device.rate / 1000000;
  if (frames == 0) return;
  platform_internal::AdvanceLiveChannels(frames, device.rate);
  device.silentClock += std::chrono::microseconds(frames * 1000000 / device.rate);
}

}  // namespace sdl_backend
