// The two pieces of music: the driving game tune and the cheesy congratulations tune.
#include <string>
#include <vector>

#include "assets.h"
#include "drums.h"
#include "music.h"
#include "ogg_writer.h"

namespace {

constexpr float kMusicQuality = 0.35f;
constexpr float kMusicPeak = 0.5f;  // -6 dBFS, below the effects

// The lowest position of a chord; ChordTone lifts it to the register an instrument needs.
struct Chord {
  int root;                // MIDI note of the root in the lowest octave (C1 to B1)
  std::vector<int> tones;  // semitones above the root
};

// "Am", "F", "E", "G7", "Dm", ...
Chord ChordNamed(const std::string& name) {
  Chord chord;
  const bool sharpOrFlat = name.size() > 1 && (name[1] == '#' || name[1] == 'b');
  // The added "1" puts the root in octave 1: "Am" gives A1, which is 12 * 2 + 9 = 33, and leaves
  // "m" as the quality.
  chord.root = NoteNumber(name.substr(0, sharpOrFlat ? 2 : 1) + "1");
  const std::string quality = name.substr(sharpOrFlat ? 2 : 1);
  // Any quality other than "m" and "7" falls through to a major chord, so a new chord type needs
  // its own branch here.
  if (quality == "m")
    chord.tones = {0, 3, 7};
  else if (quality == "7")
    chord.tones = {0, 4, 7, 10};
  else
    chord.tones = {0, 4, 7};
  return chord;
}

// The chord's tone `index` (wrapping up through the octaves) at or above the note `floor`.
double ChordTone(const Chord& chord, int index, int floor) {
  // The floor applies to the root, and the other tones are stacked on top of it. For Am with index
  // 3 and floor 57, the root climbs 33, 45, 57; index 3 wraps to the root one octave up, giving
  // 69.
  int base = chord.root;
  while (base < floor) base += 12;
  const int count = static_cast<int>(chord.tones.size());
  return base + chord.tones[static_cast<size_t>(index % count)] + 12 * (index / count);
}

std::vector<Chord> Progression(const std::vector<std::string>& names) {
  std::vector<Chord> chords;
  for (const auto& name : names) chords.push_back(ChordNamed(name));
  return chords;
}

// Finish changes the mix, so this is the last step for a song.
void WriteLoop(const std::string& path, LoopMix& mix, float reverb, float echoBeats,
               float echoFeedback) {
  WriteOgg(path, mix.Finish(reverb, echoBeats, echoFeedback, kMusicPeak), kMusicQuality);
}

}  // namespace

// 125 beats a minute in A minor, 24 bars (46 s): a groove intro, a melody, a darker second
// melody, and a drum-less breakdown whose fill runs back into the start.
void MakeGameMusic(const std::string& folder) {
  constexpr int kBars = 24;
  // 44100 * 60 / 125 is exactly 21168 samples per beat, so the integer division loses nothing and
  // steps of a quarter beat also fall on whole samples.
  LoopMix mix(kSampleRate * 60 / 125, kBars);
  // One chord per bar, read by bar number below, so the list must have kBars entries.
  const std::vector<Chord> chords =
      Progression({"Am", "F",  "C", "G", "Am", "F",  "C", "G", "Am", "F", "C", "G",
                   "Dm", "Am", "F", "E", "Dm", "Am", "F", "E", "Am", "F", "C", "G"});
  auto beatOf = [](int bar) { return bar * 4.0; };
  const bool breakdown[kBars] = {false, false, false, false, false, false, false, false,
                                 false, false, false, false, false, false, false, false,
                                 false, false, false, false, true,  true,  true,  true};

  // The filter opens to about 1680 Hz at the start of a note and falls quickly towards 280 Hz,
  // which gives each bass note a plucked attack over a dull body.
  Instrument bass;
  bass.wave = Wave::kSaw;
  bass.subWave = Wave::kSine;
  bass.subLevel = 0.8f;
  bass.amp = {0.004f, 0.12f, 0.6f, 0.05f};
  bass.cutoff = 280;
  bass.cutoffEnv = 1400;
  bass.cutoffDecay = 0.09f;
  bass.resonance = 0.35f;
  bass.gain = 0.42f;
  bass.reverb = 0.02f;

  Instrument arp;
  arp.wave = Wave::kPulse;
  arp.amp = {0.002f, 0.1f, 0.15f, 0.06f};
  arp.cutoff = 1800;
  arp.cutoffEnv = 3500;
  arp.cutoffDecay = 0.06f;
  arp.gain = 0.13f;
  arp.pan = 0.35f;
  arp.reverb = 0.2f;
  arp.echo = 0.35f;

  // Three saws spread over 22 cents and half the stereo field to either side make a wide, slowly
  // beating chord behind the other parts.
  Instrument pad;
  pad.wave = Wave::kSaw;
  pad.voices = 3;
  pad.detuneCents = 22;
  pad.amp = {0.35f, 0.5f, 0.75f, 0.7f};
  pad.cutoff = 1100;
  pad.gain = 0.085f;
  pad.reverb = 0.6f;

  // The second oscillator sounds an octave above the main one here, not below as by default, and
  // brightens the tune.
  Instrument lead;
  lead.wave = Wave::kSaw;
  lead.voices = 2;
  lead.detuneCents = 12;
  lead.subWave = Wave::kSquare;
  lead.subInterval = 12;
  lead.subLevel = 0.25f;
  lead.amp = {0.01f, 0.25f, 0.7f, 0.18f};
  lead.cutoff = 2200;
  lead.cutoffEnv = 2500;
  lead.cutoffDecay = 0.25f;
  lead.resonance = 0.2f;
  lead.vibratoDepth = 0.22f;
  lead.vibratoDelay = 0.18f;
  lead.gain = 0.2f;
  lead.pan = -0.1f;
  lead.reverb = 0.3f;
  lead.echo = 0.22f;

  std::vector<NoteEvent> bassNotes, arpNotes, padNotes;
  // Jumps up an octave on steps 2 and 6, which are beats 1 and 3 counted from zero, where the
  // snare also falls.
  static const int kBassOctaves[8] = {0, 0, 12, 0, 0, 0, 12, 0};
  // Indexes of chord tones, up and down. Those past the end of the chord continue in the next
  // octave, so a triad runs over two octaves.
  static const int kArpOrder[16] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 4, 3};
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = chords[static_cast<size_t>(bar)];
    // With floor 40 the roots land between 40 and 51: E stays low at 40, while D, at 38 just under
    // the floor, moves up to 50.
    const double root = ChordTone(chord, 0, 40);
    if (breakdown[bar]) {
      bassNotes.push_back({beatOf(bar), 3.5, root, 0.8f});
    } else {
      // Notes of 0.38 beats in steps of 0.5 leave short gaps, so repeated notes stay apart and the
      // bass pulses.
      for (int step = 0; step < 8; ++step)
        bassNotes.push_back({beatOf(bar) + step * 0.5, 0.38, root + kBassOctaves[step],
                             step % 2 == 0 ? 1.0f : 0.8f});
    }
    for (int step = 0; step < 16; ++step)
      arpNotes.push_back({beatOf(bar) + step * 0.25, 0.2, ChordTone(chord, kArpOrder[step], 57),
                          step % 4 == 0 ? 1.0f : 0.7f});
    // The louder pad in the breakdown fills part of the space the drums leave.
    for (int tone = 0; tone < 3; ++tone)
      padNotes.push_back(
          {beatOf(bar), 3.9, ChordTone(chord, tone, 52), breakdown[bar] ? 1.4f : 1.0f});
  }
  mix.Play(bass, bassNotes);
  mix.Play(arp, arpNotes);
  mix.Play(pad, padNotes);

  // The tune, in eighths: eight bars over Am F C G twice, eight over Dm Am F E twice.
  const std::string melodyA =
      "A4 - C5 - E5 - D5 C5 | D5 - C5 - A4 - - - | G4 - C5 - E5 - G5 - | F5 - E5 - D5 - - - | "
      "A4 - C5 - E5 - A5 - | G5 - F5 - E5 - C5 - | E5 - D5 - C5 - E5 - | D5 - - - B4 - - -";
  const std::string melodyB =
      "F5 - E5 - D5 - A4 - | C5 - - - E5 - - - | F5 - G5 - A5 - G5 F5 | E5 - - - G#5 - - - | "
      "A5 - G5 - F5 - D5 - | E5 - C5 - A4 - C5 - | D5 - C5 - A4 - C5 - | B4 - - - G#4 - B4 -";
  // Each melody is eight bars of eight half-beat steps, so they cover bars 4 to 11 and 12 to 19,
  // the same range that melody selects for the snare below. A step too many or too few in the
  // strings would shift everything after it against the chords.
  mix.Play(lead, ParseSteps(melodyA, 0.5, beatOf(4)));
  mix.Play(lead, ParseSteps(melodyB, 0.5, beatOf(12)));

  const Samples kick = Kick(), snare = Snare(), clap = Clap();
  const Samples closedHat = HiHat(false), openHat = HiHat(true), crash = Crash();
  for (int bar = 0; bar < kBars; ++bar) {
    const double b = beatOf(bar);
    const bool melody = bar >= 4 && bar < 20;
    if (!breakdown[bar])
      for (int beat = 0; beat < 4; ++beat) mix.Hit(kick, b + beat, 0.75f);
    if (melody) {
      // Snare and clap strike together on the backbeats, panned slightly apart so that they sound
      // as one wide hit.
      mix.Hit(snare, b + 1, 0.5f, 0.05f, 0.15f);
      mix.Hit(snare, b + 3, 0.5f, 0.05f, 0.15f);
      mix.Hit(clap, b + 1, 0.3f, -0.1f, 0.3f);
      mix.Hit(clap, b + 3, 0.3f, -0.1f, 0.3f);
      mix.Hit(openHat, b + 3.5, 0.16f, 0.3f);
    }
    // The last bar has no hats, which leaves the fill to stand alone.
    if (bar < 23) {
      const bool sixteenths = bar >= 12 && bar < 20;
      for (int step = 0; step < (sixteenths ? 16 : 8); ++step) {
        const double at = b + step * (sixteenths ? 0.25 : 0.5);
        // Both cases accent the same moment, half a beat after each beat: step 2 of four
        // sixteenths or step 1 of two eighths.
        const bool offBeat = sixteenths ? step % 4 == 2 : step % 2 == 1;
        mix.Hit(closedHat, at, offBeat ? 0.28f : 0.13f, 0.25f);
      }
    }
  }
  // The crashes mark the start of the loop and of the two melodies.
  for (int bar : {0, 4, 12}) mix.Hit(crash, beatOf(bar), 0.3f, -0.3f, 0.3f);
  // The fill at the very end: a kick, then a snare roll rising into the loop's start.
  mix.Hit(kick, beatOf(23), 0.75f);
  // The roll covers beats 2 to 3.75 of the bar while its gain climbs from 0.2 to 0.55. Its last
  // hits ring beyond the loop's end and are folded into the opening.
  for (int step = 0; step < 8; ++step)
    mix.Hit(snare, beatOf(23) + 2 + step * 0.25, 0.2f + 0.05f * step, 0.0f, 0.2f);

  WriteLoop(folder + "/music/music.ogg", mix, 0.9f, 0.75f, 0.35f);
}

// 140 beats a minute in C major, 16 bars (27 s): oom-pah bass, organ stabs, a wobbly square-wave
// tune doubled by a glockenspiel, and a cowbell.
void MakeCheerfulMusic(const std::string& folder) {
  constexpr int kBars = 16;
  // Also a whole number, 18900 samples per beat, so 64 beats make exactly 1209600 samples.
  LoopMix mix(kSampleRate * 60 / 140, kBars);
  // The closing G7 pulls back to the C of the first bar, so the harmony loops as well as the
  // sound.
  const std::vector<Chord> chords = Progression(
      {"C", "Am", "F", "G", "C", "Am", "Dm", "G", "F", "G", "Em", "Am", "F", "G", "C", "G7"});

  Instrument tuba;
  tuba.wave = Wave::kTriangle;
  tuba.subWave = Wave::kSine;
  tuba.subLevel = 0.5f;
  tuba.amp = {0.01f, 0.15f, 0.7f, 0.08f};
  tuba.cutoff = 900;
  tuba.gain = 0.5f;
  tuba.reverb = 0.05f;

  Instrument organ;
  organ.wave = Wave::kSquare;
  organ.subWave = Wave::kSine;
  organ.subInterval = 12;
  organ.subLevel = 0.5f;
  organ.amp = {0.004f, 0.08f, 0.6f, 0.05f};
  organ.cutoff = 1800;
  organ.gain = 0.07f;
  organ.pan = 0.3f;
  organ.reverb = 0.2f;

  Instrument tune;
  tune.wave = Wave::kPulse;
  tune.amp = {0.005f, 0.1f, 0.75f, 0.08f};
  tune.cutoff = 3500;
  tune.vibratoDepth = 0.35f;
  tune.vibratoRate = 6.5f;
  // A two-step note lasts about 0.43 s here, so the vibrato must start early to be heard; with its
  // fade-in it is at full depth after about 0.41 s.
  tune.vibratoDelay = 0.08f;
  tune.gain = 0.17f;
  tune.pan = -0.15f;
  tune.reverb = 0.25f;
  tune.echo = 0.12f;

  Instrument glockenspiel;
  glockenspiel.wave = Wave::kSine;
  glockenspiel.subWave = Wave::kSine;
  glockenspiel.subInterval = 24.2;  // a slightly out-of-tune overtone makes it a bar of metal
  glockenspiel.subLevel = 0.3f;
  glockenspiel.amp = {0.001f, 0.5f, 0.0f, 0.3f};
  glockenspiel.gain = 0.11f;
  glockenspiel.pan = 0.4f;
  glockenspiel.reverb = 0.35f;

  std::vector<NoteEvent> bassNotes, stabNotes;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = chords[static_cast<size_t>(bar)];
    const double b = bar * 4.0;
    bassNotes.push_back({b, 0.6, ChordTone(chord, 0, 36), 1.0f});
    // The second bass note is the chord's fifth. Its lower floor lets G stay at 31, so the fifth
    // over G is 38, below that bar's root note at 43.
    bassNotes.push_back({b + 2, 0.6, ChordTone(chord, 2, 31), 0.85f});
    // The stabs answer the bass on beats 1 and 3. The loop goes by the chord's size, so G7 sounds
    // its seventh too.
    for (double beat : {1.0, 3.0})
      for (int tone = 0; tone < static_cast<int>(chord.tones.size()); ++tone)
        stabNotes.push_back({b + beat, 0.3, ChordTone(chord, tone, 60), 1.0f});
  }
  mix.Play(tuba, bassNotes);
  mix.Play(organ, stabNotes);

  const std::string melody =
      "E5 - G5 - C6 - G5 - | A5 - G5 - E5 - C5 - | F5 - A5 - C6 - A5 - | G5 - - - D5 - - - | "
      "E5 - G5 - C6 - E6 - | D6 - C6 - A5 - E5 - | F5 - A5 - D6 - C6 - | B5 - - - G5 - - - | "
      "A5 - A5 - C6 - A5 - | B5 - B5 - D6 - B5 - | G5 - E5 - G5 - B5 - | C6 - - - A5 - - - | "
      "F5 - A5 - C6 - F6 - | E6 - D6 - B5 - G5 - | C6 - G5 - E5 - G5 - | F5 - D5 - B4 - G4 -";
  const std::vector<NoteEvent> tuneNotes = ParseSteps(melody, 0.5, 0.0);
  mix.Play(tune, tuneNotes);
  std::vector<NoteEvent> bells = tuneNotes;
  // The bells copy the tune an octave higher, so a change to the melody string carries over to
  // both.
  for (NoteEvent& note : bells) note.note += 12;
  mix.Play(glockenspiel, bells);

  const Samples kick = Kick(), snare = Snare(), hat = HiHat(false), bell = Cowbell();
  const Samples crash = Crash();
  for (int bar = 0; bar < kBars; ++bar) {
    const double b = bar * 4.0;
    mix.Hit(kick, b, 0.7f);
    mix.Hit(kick, b + 2, 0.6f);
    mix.Hit(snare, b + 1, 0.35f, 0.1f, 0.2f);
    mix.Hit(snare, b + 3, 0.35f, 0.1f, 0.2f);
    for (int step = 0; step < 8; ++step)
      mix.Hit(hat, b + step * 0.5, step % 2 ? 0.2f : 0.1f, -0.3f);
    // The cowbell closes every second bar, on the last eighth.
    if (bar % 2 == 1) mix.Hit(bell, b + 3.5, 0.25f, 0.5f, 0.1f);
  }
  mix.Hit(crash, 0, 0.25f, 0.3f, 0.3f);

  WriteLoop(folder + "/music/tacky_background_music.ogg", mix, 0.7f, 0.5f, 0.25f);
}
