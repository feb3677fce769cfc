/*
 * Maps a clip name to a voice, and a voice and a time to one sample. Sample builds its voices from
 * the small wave, noise and decay helpers, and keeps nothing between calls, so equal times give
 * equal samples. The engine tone works differently: the caller keeps a running phase, moves it on
 * at a rate taken from EngineFrequency and passes it to EngineSample.
 */
#include "platform/render/window/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace kerbside {
namespace {

constexpr double kTau = 6.283185307179586;

// Only `name` is lowered, so `word` must be given in lower case.
bool Has(std::string_view name, std::string_view word) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(word) != std::string::npos;
}

double Sine(double hz, double t) { return std::sin(kTau * hz * t); }
double Square(double hz, double t) { return std::fmod(hz * t, 1.0) < 0.5 ? 1.0 : -1.0; }
// Goes from 1 at the start of a cycle down to -1 half way and back up.
double Triangle(double hz, double t) {
  const double p = std::fmod(hz * t, 1.0);
  return 4.0 * std::abs(p - 0.5) - 1.0;
}
// Cheap repeatable noise from the sample's time.
double Noise(double t) {
  const auto n = static_cast<uint32_t>(t * ClipSynth::kSampleRate);
  // Relies on unsigned arithmetic wrapping at 32 bits, which the language guarantees; the last
  // line scales the result to -1 to 1.
  uint32_t x = n * 747796405u + 2891336453u;
  x = ((x >> ((x >> 28u) + 4u)) ^ x) * 277803737u;
  return static_cast<double>((x >> 22u) ^ x) / 4294967295.0 * 2.0 - 1.0;
}
double Decay(double t, double rate) { return std::exp(-t * rate); }
// Note 69 is 440 Hz and 12 notes double the frequency, so Midi(81) is 880 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// A short loop: four chords, an arpeggio of eighth notes over a bass line.
double Music(double t, int root, double bpm, double brightness) {
  // Semitones relative to the root. An even root takes the first row and an odd one the second, so
  // MenuMusic (60) and LevelMusic (57) get different chords.
  static const int kChords[2][4][3] = {{{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}},
                                       {{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -1, 2}}};
  const int mood = root % 2;
  const double beat = t * bpm / 60.0;
  // Four beats to a bar, four bars to a round. At 100 bpm that is 16 beats or 9.6 s, which is
  // kMusicPhrase, so the phrase wraps where the chords do.
  const int bar = static_cast<int>(beat / 4.0) % 4;
  const int eighth = static_cast<int>(beat * 2.0);
  // Seconds since this eighth note began, as Decay needs: an eighth lasts 30 / bpm, or 0.3 s at
  // 100 bpm.
  const double inEighth = std::fmod(beat * 2.0, 1.0) * 30.0 / bpm;
  const int* chord = kChords[mood][bar];
  const int arp[4] = {0, 1, 2, 1};
  const double lead = Midi(root + 12 + chord[arp[eighth % 4]]);
  const double bass = Midi(root - 12 + chord[0]);
  const double inBeat = std::fmod(beat, 1.0) * 60.0 / bpm;
  return 0.22 * Triangle(lead, t) * Decay(inEighth, 7.0) * brightness + 0.16 * Sine(lead * 2.0, t) * Decay(inEighth, 12.0) +
         0.25 * Triangle(bass, t) * (0.6 + 0.4 * Decay(inBeat, 4.0));
}

}  // namespace

// The first match wins, so the order counts: "MenuMusic" contains both "menu" and "music" and must
// meet "menu" first. A name with no known word becomes a chime.
Voice ClipSynth::VoiceFor(std::string_view name) {
  if (Has(name, "menu")) return Voice::MenuMusic;
  if (Has(name, "music")) return Voice::LevelMusic;
  if (Has(name, "winning") || Has(name, "cleared") || Has(name, "win")) return Voice::Fanfare;
  if (Has(name, "horn")) return Voice::Horn;
  if (Has(name, "indicator") || Has(name, "tick")) return Voice::Tick;
  if (Has(name, "brake")) return Voice::Brake;
  if (Has(name, "reverse")) return Voice::Reverse;
  if (Has(name, "wiper")) return Voice::Wiper;
  if (Has(name, "chatter") || Has(name, "radio")) return Voice::Radio;
  if (Has(name, "click") || Has(name, "lightson")) return Voice::Click;
  if (Has(name, "bump") || Has(name, "crash") || Has(name, "hit")) return Voice::Bump;
  return Voice::Chime;
}

double ClipSynth::LengthOf(Voice voice) {
  switch (voice) {
    case Voice::Click: return 0.06;
    case Voice::Bump: return 0.35;
    case Voice::Tick: return 0.6;
    case Voice::Horn: return 0.9;
    default: return 1.0;
  }
}

float ClipSynth::Sample(Voice voice, double t) {
  if (t < 0.0) return 0.0f;
  double s = 0.0;
  switch (voice) {
    case Voice::LevelMusic: s = Music(std::fmod(t, kMusicPhrase), 57, 100.0, 1.0); break;
    case Voice::MenuMusic: s = Music(std::fmod(t, kMusicPhrase), 60, 100.0, 0.7); break;
    case Voice::Fanfare: {
      // Rising major arpeggio, then a held chord.
      const int notes[4] = {72, 76, 79, 84};
      // Stays at 3 from 0.54 s on, so the last note rings out with the slower decay. At t = 0.4
      // the step is 2, begun 0.04 s ago.
      const int step = std::min(3, static_cast<int>(t / 0.18));
      const double in = t - step * 0.18;
      s = 0.35 * Square(Midi(notes[step]), t) * Decay(in, step == 3 ? 1.2 : 6.0);
      break;
    }
    case Voice::Horn:
      // Fades in over 1/60 s and out over the last 1/30 s before 0.9, the length LengthOf gives,
      // so neither end clicks.
      s = 0.3 * (Square(415.0, t) + Square(523.0, t)) * std::min(1.0, t * 60.0) * std::clamp((0.9 - t) * 30.0, 0.0, 1.0);
      break;
    case Voice::Tick: {
      // Two clicks a cycle: on and off, as a relay does.
      const double in = std::fmod(t, 0.3);
      s = 0.6 * Noise(t) * Decay(in, 400.0) + 0.3 * Sine(2200.0, t) * Decay(in, 300.0);
      break;
    }
    case Voice::Brake: s = 0.25 * Noise(t) * Decay(t, 3.0); break;
    case Voice::Reverse: s = std::fmod(t, 0.6) < 0.3 ? 0.3 * Sine(1000.0, t) : 0.0; break;
    // Squaring the sine keeps the level from going negative and gives two swells per cycle, 1.32 a
    // second.
    case Voice::Wiper: s = 0.2 * Noise(t) * std::sin(kTau * 0.66 * t) * std::sin(kTau * 0.66 * t); break;
    case Voice::Radio: s = 0.12 * Noise(t) + 0.12 * Sine(300.0 + 200.0 * Sine(3.0, t), t) * (Sine(4.0, t) > 0 ? 1.0 : 0.3); break;
    case Voice::Click: s = 0.5 * Sine(1500.0, t) * Decay(t, 90.0); break;
    case Voice::Bump: s = 0.7 * (Sine(70.0 * Decay(t, 4.0) + 40.0, t) * 0.7 + Noise(t) * 0.3) * Decay(t, 14.0); break;
    case Voice::Chime: s = 0.3 * Sine(880.0, t) * Decay(t, 5.0) + 0.15 * Sine(1320.0, t) * Decay(t, 7.0); break;
  }
  return static_cast<float>(s);
}

// 3000 rpm gives 100 Hz; below 600 rpm the floor of 20 Hz holds.
float ClipSynth::EngineFrequency(float rpm) {
  // Four cylinders fire twice per two turns: rpm / 60 * 2, with a floor for idling.
  return std::max(20.0f, rpm / 30.0f);
}

float ClipSynth::EngineSample(double phase, float load) {
  const double p = std::fmod(phase, 1.0);
  // A buzzy pulse with a sub-octave rumble; more load, more bite.
  const double pulse = p < 0.3 ? 1.0 : -0.43;
  // Uses the unwrapped phase, as half a cycle of `p` would make the rumble restart on every
  // firing.
  const double rumble = std::sin(kTau * phase * 0.5);
  const double body = std::sin(kTau * phase);
  return static_cast<float>(0.18 * body + 0.1 * rumble + (0.05 + 0.1 * load) * pulse);
}

}  // namespace kerbside
