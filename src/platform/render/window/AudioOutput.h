#pragma once
// Sound through SDL's audio device: mixes the clips the scene's audio sources play (each
// heard as its synthesised voice, at the source's audible volume), the engine tone of the
// player's vehicle and the window's own clicks and bumps. The game thread sets what should
// sound once a frame; the device's thread mixes it, keeping each voice's place so that it
// plays on smoothly between frames. Without an audio device everything stays silent.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/render/window/ClipSynth.h"

namespace kerbside {

class AudioOutput {
 public:
  struct Playing {
    uint64_t key;       // the same sound keeps its key from frame to frame
    Voice voice;
    double time;        // seconds into the clip, as the game counts it
    double length;      // seconds; a looping clip starts again after this
    bool loop;
    float volume;       // 0 to 1
  };

  AudioOutput();
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default device; false (and silent from then on) when there is none.
  bool Open();
  bool isOpen() const { return device_ != 0; }

  // What the scene plays now; sounds missing from the list fade out.
  void SetPlaying(const std::vector<Playing>& playing);
  // The engine tone: silent unless running; `rpm` sets its pitch, `load` (0 to 1) its bite.
  void SetEngine(bool running, float rpm, float load, float volume);
  // Plays a voice of the window's own once.
  void Play(Voice voice, float volume);

  // Fills `out` with `frames` stereo frames (what the device's thread calls).
  void Mix(float* out, int frames);

 private:
  struct Track {
    Playing sound;
    float gain = 0.0f;  // follows sound.volume smoothly, so nothing clicks
    bool wanted = true;
    bool transient = false;
  };

  std::mutex mutex_;
  std::vector<Track> tracks_;
  bool engineOn_ = false;
  float engineFrequency_ = 30.0f, engineTarget_ = 30.0f, engineLoad_ = 0.0f;
  float engineGain_ = 0.0f, engineVolume_ = 0.0f;
  double enginePhase_ = 0.0;
  uint64_t nextTransient_ = 1ull << 63;
  uint32_t device_ = 0;
};

}  // namespace kerbside
