/*
 * Renders notes and drum samples into three stereo buses, one dry and two that feed the reverb and
 * the echo, and turns them into a loop without a seam. ParseSteps makes the note events, Play and
 * Hit add sound to the buses at beat positions, and Finish folds the tails, runs the effects and
 * sets the level. Finish cuts the buses to the loop's length, so it has to come after the last
 * Play or Hit.
 */
#include "music.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "files.h"

namespace {

constexpr double kTailSeconds = 4.0;  // room for releases and drum tails past the loop's end

// Constant-power panning: the squares of the two gains add up to 2 at every position. The centre
// gives 1 and 1, hard left gives about 1.41 and 0, so a sound keeps its loudness as it moves.
void PanGains(float pan, float& left, float& right) {
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * 0.25 * kTwoPi / 2.0;
  left = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
  right = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
}

}  // namespace

// The accidental is read before the octave, so "Bb5" is 12 * 6 + 11 - 1 = 82 and "A4" is 12 * 5 +
// 9 = 69. A name with no digits after the accidental makes std::stoi throw.
int NoteNumber(const std::string& name) {
  static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') Fail("bad note name " + name);
  int semitone = kSemitones[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#')
    ++semitone, ++i;
  else if (name[i] == 'b')
    --semitone, ++i;
  const int octave = std::stoi(name.substr(i));
  return 12 * (octave + 1) + semitone;
}

std::vector<NoteEvent> ParseSteps(const std::string& steps, double stepBeats, double startBeat,
                                  float velocity) {
  // With steps of half a beat from beat 0, "A4 - C5 ." gives A4 at 0 for one beat and C5 at 1 for
  // half a beat.
  std::vector<NoteEvent> notes;
  std::istringstream in(steps);
  std::string token;
  double beat = startBeat;
  bool holding = false;
  while (in >> token) {
    if (token == "|") continue;
    if (token == "-") {
      // A hold after a rest or at the very start has no note to lengthen; it only lets time pass.
      if (holding) notes.back().beats += stepBeats;
    } else if (token == ".") {
      holding = false;
    } else {
      notes.push_back({beat, stepBeats, static_cast<double>(NoteNumber(token)), velocity});
      holding = true;
    }
    beat += stepBeats;
  }
  return notes;
}

LoopMix::LoopMix(int samplesPerBeat, int bars, int beatsPerBar)
    : samplesPerBeat_(samplesPerBeat),
      loopSamples_(static_cast<long>(samplesPerBeat) * bars * beatsPerBar) {
  const size_t size = static_cast<size_t>(loopSamples_ + ToSamples(kTailSeconds));
  for (Bus* bus : {&dry_, &reverb_, &echo_}) {
    bus->left.assign(size, 0.0f);
    bus->right.assign(size, 0.0f);
  }
}

void LoopMix::Bus::Add(long at, float value, float panLeft, float panRight) {
  // Sound outside the buffer is dropped, so whatever rings on for longer than the tail is cut off
  // there.
  if (at < 0 || at >= static_cast<long>(left.size())) return;
  left[static_cast<size_t>(at)] += value * panLeft;
  right[static_cast<size_t>(at)] += value * panRight;
}

void LoopMix::Play(const Instrument& instrument, const std::vector<NoteEvent>& notes) {
  const double secondsPerBeat = static_cast<double>(samplesPerBeat_) / kSampleRate;
  for (const NoteEvent& note : notes) {
    const double held = note.beats * secondsPerBeat;
    const long start = std::lround(note.beat * samplesPerBeat_);
    // The note is rendered past its held time so that the release can fade out instead of stopping
    // with a click.
    const long length = ToSamples(held + instrument.amp.release);
    const double baseHz = MidiToHz(note.note);

    for (int v = 0; v < instrument.voices; ++v) {
      // Unison copies spread evenly over the detune and the stereo field.
      const float spread = instrument.voices > 1 ? 2.0f * v / (instrument.voices - 1) - 1.0f : 0;
      // The detune is the full width between the outer copies, hence 2400 and not 1200: 22 cents
      // puts three voices at -11, 0 and +11.
      const double hz = baseHz * std::exp2(spread * instrument.detuneCents / 2400.0);
      float panL, panR;
      PanGains(instrument.pan + spread * 0.5f, panL, panR);
      // Dividing by the root of the voice count keeps the loudness roughly equal when copies are
      // added, as detuned copies add in power rather than in amplitude.
      const float voiceGain = instrument.gain * note.velocity / std::sqrt(instrument.voices);
      Oscillator osc(instrument.wave, 0.37 * v);
      Oscillator sub(instrument.subWave, 0.0);
      const double subRatio = std::exp2(instrument.subInterval / 12.0);
      Svf filter;
      float cutoff = instrument.cutoff;
      for (long i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double vibrato = 0;
        if (instrument.vibratoDepth > 0 && t > instrument.vibratoDelay) {
          // The vibrato fades in over a third of a second after its delay, so the pitch does not
          // jump when it starts.
          const double depth =
              instrument.vibratoDepth * std::min(1.0, (t - instrument.vibratoDelay) * 3.0);
          vibrato = depth * std::sin(kTwoPi * instrument.vibratoRate * t);
        }
        const double freq = vibrato == 0 ? hz : hz * std::exp2(vibrato / 12.0);
        float s = osc.Next(freq);
        if (instrument.subLevel > 0) s += instrument.subLevel * sub.Next(freq * subRatio);
        // The filter sweep runs at a control rate of one step per 32 samples.
        if (i % 32 == 0)
          cutoff = instrument.cutoff + instrument.cutoffEnv * Decay(t, instrument.cutoffDecay);
        s = filter.Process(s, cutoff, instrument.resonance).low;
        s *= instrument.amp.At(t, held) * voiceGain;
        dry_.Add(start + i, s, panL, panR);
        if (instrument.reverb > 0) reverb_.Add(start + i, s * instrument.reverb, panL, panR);
        if (instrument.echo > 0) echo_.Add(start + i, s * instrument.echo, panL, panR);
      }
    }
  }
}

void LoopMix::Hit(const Samples& sound, double beat, float gain, float pan, float reverb) {
  float panL, panR;
  PanGains(pan, panL, panR);
  const long start = std::lround(beat * samplesPerBeat_);
  for (size_t i = 0; i < sound.size(); ++i) {
    dry_.Add(start + static_cast<long>(i), sound[i] * gain, panL, panR);
    if (reverb > 0) reverb_.Add(start + static_cast<long>(i), sound[i] * gain * reverb, panL, panR);
  }
}

// Adds sample loopSamples_ + k onto sample k, as if the previous round were still ringing. One
// pass is enough only while the tail is shorter than the loop.
void LoopMix::FoldTail(Bus& bus) const {
  for (Samples* side : {&bus.left, &bus.right}) {
    for (size_t i = static_cast<size_t>(loopSamples_); i < side->size(); ++i)
      (*side)[i - static_cast<size_t>(loopSamples_)] += (*side)[i];
    side->resize(static_cast<size_t>(loopSamples_));
  }
}

std::vector<Samples> LoopMix::Finish(float reverbLevel, float echoBeats, float echoFeedback,
                                     float peak) {
  for (Bus* bus : {&dry_, &reverb_, &echo_}) FoldTail(*bus);
  const size_t size = static_cast<size_t>(loopSamples_);
  Samples left = dry_.left, right = dry_.right;

  // The effects run over the loop twice and keep the second pass: their state at the start is
  // then what it is when the loop comes round again.
  Reverb reverb(0.86f, 0.35f);
  // Must come to at least one sample, since echoPos wraps by this length. At 21168 samples per
  // beat, 0.75 beats make a delay of 15876 samples.
  const size_t echoLength = static_cast<size_t>(std::lround(echoBeats * samplesPerBeat_));
  std::vector<float> echoL(echoLength, 0.0f), echoR(echoLength, 0.0f);
  size_t echoPos = 0;
  OnePole echoToneL, echoToneR;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < size; ++i) {
      float wetL, wetR;
      reverb.Process(reverb_.left[i], reverb_.right[i], wetL, wetR);
      // Ping-pong: each side's echo feeds the other side, darker every time round.
      const float outL = echoL[echoPos], outR = echoR[echoPos];
      // Both outputs were read before this write, so neither side hears its own new input early.
      // The right input is weaker, which makes the echo begin mostly on the left and then cross
      // over.
      echoL[echoPos] = echo_.left[i] + echoToneR.LowPass(outR, 3500.0f) * echoFeedback;
      echoR[echoPos] = echo_.right[i] * 0.3f + echoToneL.LowPass(outL, 3500.0f) * echoFeedback;
      echoPos = (echoPos + 1) % echoLength;
      if (pass == 1) {
        left[i] += wetL * reverbLevel + outL;
        right[i] += wetR * reverbLevel + outR;
      }
    }
  }

  // DC removal, also run twice round for a seamless start; then a gentle saturation that
  // rounds off the loudest drum peaks before the final level is set.
  for (Samples* side : {&left, &right}) {
    OnePole highPass;
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < size; ++i) {
        const float v = highPass.HighPass((*side)[i], 20.0f);
        // The first pass only settles the filter; storing its output would make the second pass
        // filter the signal twice.
        if (pass == 1) (*side)[i] = v;
      }
  }
  // Both sides are divided by the same peak, here and below, so the stereo balance stays as mixed.
  // The mix must hold some sound, as a silent one has no peak to divide by.
  const float loudest = std::max(Peak(left), Peak(right));
  for (Samples* side : {&left, &right})
    for (float& s : *side) s = SoftClip(1.3f * s / loudest) / SoftClip(1.3f);
  const float scale = peak / std::max(Peak(left), Peak(right));
  ScaleBy(left, scale);
  ScaleBy(right, scale);
  return {left, right};
}
