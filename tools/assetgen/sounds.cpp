// The four sound effects. Each is built from a few synthesised layers, then cleaned up (no DC,
// smooth edges) and peak-normalised to -1 dBFS.
#include <cmath>
#include <string>

#include "assets.h"
#include "ogg_writer.h"
#include "synth.h"

namespace {

constexpr float kEffectPeak = 0.89f;  // -1 dBFS
constexpr float kEffectQuality = 0.4f;

Samples Silence(double seconds) {
  return Samples(static_cast<size_t>(ToSamples(seconds)), 0.0f);
}

void Finish(const std::string& path, Samples& sound, double fadeIn, double fadeOut) {
  RemoveDc(sound);
  FadeEdges(sound, fadeIn, fadeOut);
  Normalize(sound, kEffectPeak);
  WriteOgg(path, {sound}, kEffectQuality);
}

// A sine whose pitch glides down exponentially: the thump under a blast.
void AddThump(Samples& out, double fromHz, double toHz, double glide, double tau, float gain) {
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    phase += Glide(fromHz, toHz, t, glide) / kSampleRate;
    out[i] += gain * static_cast<float>(std::sin(kTwoPi * phase)) * Decay(t, tau);
  }
}

}  // namespace

// The level object blown up: a deep falling thump, a roar of noise whose brightness dies away,
// and crackling debris.
void MakeObjectBlast(const std::string& folder) {
  Samples out = Silence(1.25);
  AddThump(out, 120.0, 36.0, 0.45, 0.38, 1.0f);
  Noise noise(1001);
  Svf roar, crackleTone;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const float attack = static_cast<float>(std::min(1.0, t / 0.004));
    const float cutoff = static_cast<float>(Glide(5000.0, 160.0, t, 0.9));
    const float body = roar.Process(noise.White() + 2.0f * noise.Brown(), cutoff, 0.3f).low;
    out[i] += 0.9f * attack * body * Decay(t, 0.35);
    // Debris: sparse clicks, thinning out as the blast dies.
    const float rate = 0.004f * Decay(t, 0.3);
    const float spark = noise.Random().Uniform() < rate ? noise.White() * 3.0f : 0.0f;
    out[i] += 0.5f * crackleTone.Process(spark, 2200.0f, 0.6f).band;
  }
  for (float& s : out) s = SoftClip(1.8f * s);
  Finish(folder + "/fx/explosion.ogg", out, 0.002, 0.15);
}

// A run exploding, or a falling ball shot: a bright pop with a short glitter after it.
void MakePop(const std::string& folder) {
  Samples out = Silence(0.4);
  AddThump(out, 900.0, 140.0, 0.07, 0.045, 0.8f);
  Noise noise(2002);
  Svf burst;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const float cutoff = static_cast<float>(Glide(7000.0, 900.0, t, 0.2));
    out[i] += 0.9f * burst.Process(noise.White(), cutoff, 0.45f).band * Decay(t, 0.05);
  }
  // Glitter: a handful of high pings scattered over the first 150 ms.
  Rng rng(2003);
  for (int ping = 0; ping < 7; ++ping) {
    const double start = rng.Range(0.01f, 0.15f);
    const double hz = rng.Range(2200.0f, 5200.0f);
    const float gain = rng.Range(0.08f, 0.2f);
    for (size_t i = static_cast<size_t>(ToSamples(start)); i < out.size(); ++i) {
      const double t = static_cast<double>(i) / kSampleRate - start;
      const float attack = static_cast<float>(std::min(1.0, t / 0.002));
      out[i] += gain * attack * static_cast<float>(std::sin(kTwoPi * hz * t)) * Decay(t, 0.035);
    }
  }
  Finish(folder + "/fx/explosion2.ogg", out, 0.001, 0.06);
}

// A ball hit the floor: a heavy crash with a metal ring and a tone that falls away, like
// something powering down.
void MakeFloorCrash(const std::string& folder) {
  Samples out = Silence(1.2);
  AddThump(out, 95.0, 38.0, 0.3, 0.3, 0.9f);
  Noise noise(3003);
  Svf crash, toneFilter;
  Oscillator sawA(Wave::kSaw), sawB(Wave::kSaw, 0.5);
  static const double kRing[] = {317.0, 491.0, 733.0, 1021.0, 1466.0};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const float cutoff = static_cast<float>(Glide(9000.0, 900.0, t, 0.6));
    out[i] += 0.7f * crash.Process(noise.White(), cutoff, 0.2f).low * Decay(t, 0.22);
    float ring = 0;
    for (double hz : kRing) ring += static_cast<float>(std::sin(kTwoPi * hz * t + hz));
    out[i] += 0.06f * ring * Decay(t, 0.4);
    // The falling tone: two detuned saws gliding four octaves down under a closing filter.
    const double hz = Glide(520.0, 40.0, t, 1.1);
    const float tone = sawA.Next(hz) + sawB.Next(hz * 1.012);
    const float swell = static_cast<float>(std::min(1.0, t / 0.03));
    out[i] += 0.35f * swell * toneFilter.Process(tone, static_cast<float>(hz * 5.0), 0.3f).low *
              Decay(t, 0.6);
  }
  for (float& s : out) s = SoftClip(1.5f * s);
  Finish(folder + "/fx/explosion_single_large_08.ogg", out, 0.002, 0.2);
}

// A bullet recolours a ball: a short rising two-note blip with a tick on top.
void MakeHitBlip(const std::string& folder) {
  Samples out = Silence(0.11);
  Oscillator tone(Wave::kTriangle);
  Noise noise(4004);
  OnePole tick;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double hz = t < 0.03 ? 1046.5 : 1568.0;  // C6, then G6
    out[i] = 0.8f * tone.Next(hz) * Decay(t, 0.045);
    out[i] += 0.4f * tick.HighPass(noise.White(), 3000.0f) * Decay(t, 0.003);
  }
  Finish(folder + "/fx/hit.ogg", out, 0.0015, 0.03);
}
