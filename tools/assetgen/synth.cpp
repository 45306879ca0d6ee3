/*
 * Generates and processes sound one sample at a time at the fixed sample rate, then finishes whole
 * buffers in place. Oscillators, noise, filters and the reverb carry state from one call to the
 * next, so each signal needs its own instance, called once per sample in time order. Envelope and
 * glide values depend only on the time passed in. Among the buffer steps, normalising belongs
 * last, because DC removal and fades both change the peak.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The polyBLEP correction around a discontinuity at phase 0 (phase and step in cycles).
double PolyBlep(double t, double dt) {
  // Just after the jump the correction climbs from -1 to 0, and just before it from 0 to 1. With
  // dt 0.01, phase 0.005 gives -0.25 and phase 0.995 gives 0.25. It suits a rising jump from -1 to
  // 1, so callers subtract it at a falling one.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Oscillator::Oscillator(Wave wave, double phase, double pulseWidth)
    : wave_(wave), phase_(phase), width_(pulseWidth) {
  // The triangle is integrated from the square; start it where a triangle of this phase is.
  triangleState_ = static_cast<float>(phase < 0.5 ? -1.0 + 4.0 * phase : 3.0 - 4.0 * phase);
}

float Oscillator::Next(double frequency) {
  // The cap at half a cycle per sample means one subtraction is enough to wrap the phase below.
  const double dt = std::min(frequency / kSampleRate, 0.5);
  double value = 0;
  switch (wave_) {
    case Wave::kSine:
      value = std::sin(kTwoPi * phase_);
      break;
    case Wave::kSaw:
      value = 2.0 * phase_ - 1.0 - PolyBlep(phase_, dt);
      break;
    case Wave::kSquare:
    case Wave::kPulse:
    case Wave::kTriangle: {
      const double width = wave_ == Wave::kPulse ? width_ : 0.5;
      value = phase_ < width ? 1.0 : -1.0;
      value += PolyBlep(phase_, dt);
      // Shifts the phase so the falling edge at width lands on 0; adding 1 first keeps the fmod
      // argument from going negative.
      value -= PolyBlep(std::fmod(phase_ + 1.0 - width, 1.0), dt);
      if (wave_ == Wave::kPulse) value += 2.0 * width - 1.0;  // centre the pulse on zero
      // Half a cycle takes 0.5 / dt samples, each adding 4 * dt, so the swing is about 2 at any
      // pitch. The small leak lets a stray offset die away.
      if (wave_ == Wave::kTriangle) {
        // A leaky integral of the square is a band-limited triangle.
        triangleState_ = static_cast<float>(dt * 4.0 * value + (1.0 - dt * 0.05) * triangleState_);
        value = triangleState_;
      }
      break;
    }
  }
  phase_ += dt;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return static_cast<float>(value);
}

float Noise::Brown() {
  // Without the 0.985 leak the running sum would drift without limit.
  brown_ = 0.985f * brown_ + 0.12f * White();
  return brown_;
}

Svf::Out Svf::Process(float in, float cutoffHz, float resonance) {
  // Compares the raw arguments, not the clamped ones, so a steady out-of-range cutoff isn't
  // recomputed every sample. The clamp keeps tan() short of its pole at half the sample rate.
  if (cutoffHz != cutoff_ || resonance != resonance_) {
    cutoff_ = cutoffHz;
    resonance_ = resonance;
    const float cutoff = std::clamp(cutoffHz, 10.0f, kSampleRate * 0.45f);
    const float g = static_cast<float>(std::tan(kTwoPi * 0.5 * cutoff / kSampleRate));
    k_ = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  const float v3 = in - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  // Both integrator states are updated only after v1 and v2 are worked out from the old ones.
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  return {v2, v1, in - k_ * v1 - v2};
}

float OnePole::LowPass(float in, float cutoffHz) {
  if (cutoffHz != cutoff_) {
    cutoff_ = cutoffHz;
    a_ = 1.0f - static_cast<float>(std::exp(-kTwoPi * cutoffHz / kSampleRate));
  }
  state_ += a_ * (in - state_);
  return state_;
}

float Envelope::At(double t, double held) const {
  auto level = [this](double time) -> double {
    if (time < attack) return time / attack;
    if (time < attack + decay) return 1.0 - (1.0 - sustain) * (time - attack) / decay;
    return sustain;
  };
  if (t < 0) return 0;
  if (t < held) return static_cast<float>(level(t));
  const double after = t - held;
  // A zero release returns here, before the division below.
  if (after >= release) return 0;
  // Released from wherever the note had got to, with a smooth (cosine) fall to zero.
  return static_cast<float>(level(held) * 0.5 *
                            (1.0 + std::cos(std::numbers::pi * after / release)));
}

double Glide(double from, double to, double t, double duration) {
  if (t >= duration) return to;
  // Equal times give equal ratios, so both ends must be non-zero and of the same sign. From 120 to
  // 36, the halfway value is about 65.7, not 78.
  return from * std::pow(to / from, t / duration);
}

// The room size is the comb feedback itself and must stay below 1 for the tail to die out.
Reverb::Reverb(float roomSize, float damping) : feedback_(roomSize), damping_(damping) {
  // Mutually prime delay lengths (samples at 44.1 kHz); the right side is a little longer.
  static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  static const int kPasses[] = {556, 441, 341, 225};
  constexpr int kSpread = 23;
  for (int length : kCombs) {
    combsL_.push_back({std::vector<float>(static_cast<size_t>(length)), 0, 0});
    combsR_.push_back({std::vector<float>(static_cast<size_t>(length + kSpread)), 0, 0});
  }
  for (int length : kPasses) {
    passesL_.push_back({std::vector<float>(static_cast<size_t>(length)), 0});
    passesR_.push_back({std::vector<float>(static_cast<size_t>(length + kSpread)), 0});
  }
}

float Reverb::CombStep(Comb& comb, float in) {
  // The slot at pos holds the oldest sample, so it is read before being overwritten; the delay
  // equals the buffer length.
  const float out = comb.buffer[comb.pos];
  comb.store = out * (1.0f - damping_) + comb.store * damping_;
  comb.buffer[comb.pos] = in + comb.store * feedback_;
  if (++comb.pos == comb.buffer.size()) comb.pos = 0;
  return out;
}

float Reverb::AllPassStep(AllPass& pass, float in) {
  const float delayed = pass.buffer[pass.pos];
  const float out = delayed - in;
  pass.buffer[pass.pos] = in + delayed * 0.5f;
  if (++pass.pos == pass.buffer.size()) pass.pos = 0;
  return out;
}

void Reverb::Process(float inL, float inR, float& outL, float& outR) {
  // Both sides get the same mono input, so the stereo width comes only from the differing delay
  // lengths. The outputs hold just the reverb, without the dry signal.
  const float in = (inL + inR) * 0.015f;
  float l = 0, r = 0;
  for (auto& comb : combsL_) l += CombStep(comb, in);
  for (auto& comb : combsR_) r += CombStep(comb, in);
  for (auto& pass : passesL_) l = AllPassStep(pass, l);
  for (auto& pass : passesR_) r = AllPassStep(pass, r);
  outL = l;
  outR = r;
}

float Peak(const Samples& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

void ScaleBy(Samples& samples, float factor) {
  for (float& s : samples) s *= factor;
}

void Normalize(Samples& samples, float peak) {
  const float current = Peak(samples);
  // Silent or empty buffers have a peak of 0 and are left alone, avoiding a division by zero.
  if (current > 0) ScaleBy(samples, peak / current);
}

void RemoveDc(Samples& samples) {
  OnePole filter;
  for (float& s : samples) s = filter.HighPass(s, 20.0f);
}

void FadeEdges(Samples& samples, double fadeInSeconds, double fadeOutSeconds) {
  const long size = static_cast<long>(samples.size());
  // Each fade is limited to the buffer length separately, so on a short sound they overlap and
  // their gains multiply.
  const long in = std::min<long>(ToSamples(fadeInSeconds), size);
  const long out = std::min<long>(ToSamples(fadeOutSeconds), size);
  for (long i = 0; i < in; ++i)
    samples[static_cast<size_t>(i)] *=
        static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / in));
  for (long i = 0; i < out; ++i)
    samples[static_cast<size_t>(size - 1 - i)] *=
        static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / out));
}

void MixInto(Samples& target, const Samples& source, long offset, float gain) {
  for (size_t i = 0; i < source.size(); ++i) {
    // A negative offset drops the start of the source: at -2, source[2] lands on target[0].
    const long at = offset + static_cast<long>(i);
    if (at >= 0 && at < static_cast<long>(target.size()))
      target[static_cast<size_t>(at)] += source[i] * gain;
  }
}
