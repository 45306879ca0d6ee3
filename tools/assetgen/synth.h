// Sound synthesis building blocks: oscillators, noise, filters, envelopes, a reverb, and the
// finishing steps every sound goes through (DC removal, fades, peak normalisation).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "rng.h"

constexpr int kSampleRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

using Samples = std::vector<float>;

inline int ToSamples(double seconds) {
  return static_cast<int>(seconds * kSampleRate + 0.5);
}
inline double MidiToHz(double note) {
  return 440.0 * std::exp2((note - 69.0) / 12.0);
}

enum class Wave { kSine, kTriangle, kSaw, kSquare, kPulse };

// A phase-accumulating oscillator; saw, square and pulse have band-limited edges (polyBLEP), so
// high notes do not alias into harsh noise.
class Oscillator {
 public:
  explicit Oscillator(Wave wave, double phase = 0, double pulseWidth = 0.25);
  float Next(double frequency);

 private:
  Wave wave_;
  double phase_;
  double width_;
  float triangleState_ = 0;
};

class Noise {
 public:
  explicit Noise(std::uint64_t seed) : rng_(seed) {}
  float White() { return rng_.Signed(); }
  // Darker noise (integrated white noise, leaky), for rumble.
  float Brown();
  Rng& Random() { return rng_; }

 private:
  Rng rng_;
  float brown_ = 0;
};

// A state-variable filter (topology preserving); safe to sweep every sample.
class Svf {
 public:
  struct Out {
    float low, band, high;
  };
  // resonance 0 (none) to just under 1 (ringing).
  Out Process(float in, float cutoffHz, float resonance);

 private:
  float ic1_ = 0, ic2_ = 0;
  // Coefficients for the last cutoff and resonance, kept while they stay the same.
  float cutoff_ = -1, resonance_ = -1;
  float a1_ = 0, a2_ = 0, a3_ = 0, k_ = 0;
};

// One-pole low-pass; HighPass answers input minus the low-passed signal.
class OnePole {
 public:
  float LowPass(float in, float cutoffHz);
  float HighPass(float in, float cutoffHz) { return in - LowPass(in, cutoffHz); }

 private:
  float state_ = 0;
  float cutoff_ = -1, a_ = 0;
};

// Attack-decay-sustain-release; the note is held for `held` seconds, then released.
struct Envelope {
  float attack, decay, sustain, release;
  float At(double t, double held) const;
};

// Exponential decay with the given time constant.
inline float Decay(double t, double tau) {
  return static_cast<float>(std::exp(-t / tau));
}
// An exponential glide from one value to another over the duration, then holding.
double Glide(double from, double to, double t, double duration);

inline float SoftClip(float x) {
  return std::tanh(x);
}

// A stereo reverb (parallel combs into series all-passes per side, slightly different tunings
// left and right).
class Reverb {
 public:
  Reverb(float roomSize, float damping);
  void Process(float inL, float inR, float& outL, float& outR);

 private:
  struct Comb {
    std::vector<float> buffer;
    size_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> buffer;
    size_t pos = 0;
  };
  float CombStep(Comb& comb, float in);
  static float AllPassStep(AllPass& pass, float in);

  float feedback_, damping_;
  std::vector<Comb> combsL_, combsR_;
  std::vector<AllPass> passesL_, passesR_;
};

float Peak(const Samples& samples);
// Scales so the largest magnitude is the given peak.
void Normalize(Samples& samples, float peak);
void ScaleBy(Samples& samples, float factor);
// Removes any DC offset and sub-audible rumble (high-pass near 20 Hz).
void RemoveDc(Samples& samples);
// Smooth (raised-cosine) fades at the start and end, so nothing clicks.
void FadeEdges(Samples& samples, double fadeInSeconds, double fadeOutSeconds);
// Adds `source` into `target` starting at the sample offset, scaled; grows nothing.
void MixInto(Samples& target, const Samples& source, long offset, float gain);
