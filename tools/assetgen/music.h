// Loop music: notes written as step strings, instruments that play them, and a mix whose end
// flows into its start, so the game can loop the file without a seam.
#pragma once

#include <string>
#include <vector>

#include "synth.h"

struct NoteEvent {
  double beat;   // start, in beats from the loop's start
  double beats;  // held length
  double note;   // MIDI note number
  float velocity;
};

// A line of steps separated by spaces, each `stepBeats` long: a note name ("C4", "F#3", "Bb5")
// starts a note, "-" holds the previous note one more step, "." rests, "|" (a bar line) is only
// for the reader.
std::vector<NoteEvent> ParseSteps(const std::string& steps, double stepBeats, double startBeat,
                                  float velocity = 1.0f);
// MIDI note number of a name such as "A4" or "C#5".
int NoteNumber(const std::string& name);

struct Instrument {
  Wave wave = Wave::kSaw;
  int voices = 1;         // unison copies, spread by detune and across the stereo field
  float detuneCents = 0;  // between the outermost unison copies
  Wave subWave = Wave::kSine;
  float subLevel = 0;        // a second oscillator...
  double subInterval = -12;  // ...this many semitones away
  Envelope amp{0.005f, 0.1f, 0.8f, 0.1f};
  float cutoff = 18000;      // low-pass, Hz
  float cutoffEnv = 0;       // added at the note's start, decaying
  float cutoffDecay = 0.2f;  // seconds
  float resonance = 0;
  float vibratoDepth = 0;    // semitones
  float vibratoRate = 5.5f;  // Hz
  float vibratoDelay = 0.25f;
  float gain = 0.3f;
  float pan = 0;         // -1 left to 1 right
  float reverb = 0.15f;  // send levels
  float echo = 0;
};

class LoopMix {
 public:
  // samplesPerBeat should be whole, so bars and the loop have an exact length.
  LoopMix(int samplesPerBeat, int bars, int beatsPerBar = 4);

  int SamplesPerBeat() const { return samplesPerBeat_; }
  void Play(const Instrument& instrument, const std::vector<NoteEvent>& notes);
  // A one-shot sample (a drum) at the beat.
  void Hit(const Samples& sound, double beat, float gain, float pan = 0, float reverb = 0.05f);

  // Folds everything that rang past the end back into the start, runs the echo and reverb as if
  // the loop had already been playing, and scales the result to the peak. Answers {left, right},
  // exactly the loop's length.
  std::vector<Samples> Finish(float reverbLevel, float echoBeats, float echoFeedback, float peak);

 private:
  struct Bus {
    Samples left, right;
    void Add(long at, float value, float panLeft, float panRight);
  };
  void FoldTail(Bus& bus) const;

  int samplesPerBeat_;
  long loopSamples_;
  Bus dry_, reverb_, echo_;
};
