/*
 * Builds each drum hit from nothing, one sample at a time: a tone or noise source, in most cases
 * filtered, is multiplied by a decaying envelope. Phases, noise and filters are created outside
 * the loops because they carry over from sample to sample, and they are local, so calls share
 * nothing. FadeEdges comes last, once the whole buffer is filled.
 */
#include "drums.h"

#include <cmath>

Samples Kick() {
  Samples out(static_cast<size_t>(ToSamples(0.45)));
  // Counted in cycles and advanced by frequency / sample rate, so the wave stays continuous while
  // the pitch glides.
  double phase = 0;
  Noise noise(11);
  OnePole click;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The pitch drops fast from a punch to a low boom.
    phase += Glide(160.0, 48.0, t, 0.09) / kSampleRate;
    const float body = static_cast<float>(std::sin(kTwoPi * phase)) * Decay(t, 0.16);
    const float attack = click.LowPass(noise.White(), 3000.0f) * Decay(t, 0.004);
    // Only the body is driven into the clipper; the click is added afterwards and keeps its edge.
    out[i] = SoftClip(1.6f * body) * 0.8f + attack * 0.5f;
  }
  FadeEdges(out, 0.0005, 0.05);
  return out;
}

Samples Snare() {
  Samples out(static_cast<size_t>(ToSamples(0.3)));
  Noise noise(23);
  Svf tone;
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    phase += Glide(260.0, 180.0, t, 0.04) / kSampleRate;
    const float drum = static_cast<float>(std::sin(kTwoPi * phase)) * Decay(t, 0.05);
    const float rattle = tone.Process(noise.White(), 5200.0f, 0.2f).band * Decay(t, 0.09);
    // The rattle is louder than the drum tone and has the longer decay setting, so noise dominates
    // the tail.
    out[i] = 0.6f * drum + 1.1f * rattle;
  }
  FadeEdges(out, 0.0005, 0.04);
  return out;
}

Samples Clap() {
  Samples out(static_cast<size_t>(ToSamples(0.3)));
  Noise noise(37);
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Three quick slaps, then the ring of the room.
    float env = Decay(t, 0.06) * 0.7f;
    // Taking the maximum keeps overlapping slaps from adding up. At t = 0.015 the first two have
    // ages 0.015 and 0.004, and the third is still skipped.
    for (double at : {0.0, 0.011, 0.022})
      if (t >= at) env = std::max(env, Decay(t - at, 0.006));
    out[i] = filter.Process(noise.White(), 1400.0f, 0.4f).band * env * 1.8f;
  }
  FadeEdges(out, 0.0005, 0.04);
  return out;
}

Samples HiHat(bool open) {
  Samples out(static_cast<size_t>(ToSamples(open ? 0.35 : 0.08)));
  Noise noise(open ? 41 : 43);
  Svf filter;
  // Six detuned square partials give the metallic colour under the noise.
  static const double kPartials[] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
  double phases[6] = {};
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    float metal = 0;
    for (int p = 0; p < 6; ++p) {
      // The factor 8 lifts the partials to between 1642.4 and 6400 Hz.
      phases[p] += kPartials[p] * 8.0 / kSampleRate;
      // The first half of each cycle gives 1 and the second -1, so the sum of six stays within -6
      // to 6, or 0.48 either way after scaling.
      metal += std::fmod(phases[p], 1.0) < 0.5 ? 1.0f : -1.0f;
    }
    const float mix = metal * 0.08f + noise.White() * 0.6f;
    out[i] = filter.Process(mix, 9000.0f, 0.1f).high * Decay(t, open ? 0.11 : 0.018);
  }
  FadeEdges(out, 0.0003, open ? 0.05 : 0.02);
  return out;
}

Samples Cowbell() {
  Samples out(static_cast<size_t>(ToSamples(0.3)));
  Oscillator a(Wave::kSquare), b(Wave::kSquare);
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // The two pitches are not in a simple whole-number ratio, which gives the clank; halving keeps
    // the sum in the range of one oscillator.
    const float s = 0.5f * (a.Next(587.0) + b.Next(845.0));
    out[i] = filter.Process(s, 2600.0f, 0.5f).band * Decay(t, 0.07);
  }
  FadeEdges(out, 0.0005, 0.03);
  return out;
}

Samples Crash() {
  Samples out(static_cast<size_t>(ToSamples(1.6)));
  Noise noise(53);
  Svf filter;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    // Two decays are mixed, a short one for the splash at the start and a long one for the wash,
    // with weights that add up to 1.
    out[i] = filter.Process(noise.White(), 7000.0f, 0.15f).high *
             (0.7f * Decay(t, 0.45) + 0.3f * Decay(t, 0.05));
  }
  FadeEdges(out, 0.001, 0.3);
  return out;
}
