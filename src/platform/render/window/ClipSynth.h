#pragma once
// Small synthesised sounds for clips that come without sound files: each clip is heard as
// the voice its name suggests (music, horn, indicator tick, brake hiss, ...), and the
// window adds an engine tone, a UI click and a bump of its own. Samples are plain
// functions of time, so any point of a clip can be heard at once and looping is seamless.

#include <string_view>

namespace kerbside {

enum class Voice { LevelMusic, MenuMusic, Fanfare, Horn, Tick, Brake, Reverse, Wiper, Chime, Radio, Click, Bump };

class ClipSynth {
 public:
  static constexpr int kSampleRate = 44100;
  // Seconds of the music phrase; music clips loop it for as long as they last.
  static constexpr double kMusicPhrase = 9.6;

  // The voice for a clip's name or resource path.
  static Voice VoiceFor(std::string_view clipName);
  // Length of a voice the window plays by itself (click, bump).
  static double LengthOf(Voice voice);
  // One sample, about within [-1, 1], `t` seconds into the clip.
  static float Sample(Voice voice, double t);
  // The engine's tone at a running phase (cycles of the firing frequency) and load 0 to 1.
  static float EngineSample(double phase, float load);
  // Firing frequency in hertz for an engine turning at `rpm`.
  static float EngineFrequency(float rpm);
};

}  // namespace kerbside
