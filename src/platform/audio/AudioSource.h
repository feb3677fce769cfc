#pragma once
// Plays sound clips on an object. Headless it tracks time instead of making sound: a clip
// plays for its length (a looping one until stopped), one-shots overlap on top of it, and
// isPlaying turns false on its own once everything has run out. Playback runs on real
// time, so music goes on while the game is paused, as it would on a device.
//
// Changing `clip` while it plays stops it; disabling the source or its object stops
// everything. playOnAwake is off by default: a source plays when told to.

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/BindingTable.h"

namespace kerbside {

class AudioSource : public Behaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  // Plays `clip` whenever the source is enabled.
  bool playOnAwake = false;
  // Distances for 3D sound: full volume within minDistance, fading out to maxDistance.
  float minDistance = 1.0f;
  float maxDistance = 500.0f;

  float volume() const { return volume_; }
  // Clamped to [0, 1]; not-a-number is refused with an error.
  void SetVolume(float value);
  // 0 plain stereo, 1 fully placed in 3D.
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float value);

  // Plays `clip` from its start (again, if it was playing). Without a clip nothing happens;
  // a disabled source warns and stays silent.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `sound` once on top of whatever plays, at volume × volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> sound, float volumeScale = 1.0f);

  // The clip or a one-shot is sounding (a paused clip is not).
  bool isPlaying() const;
  // The clip itself is sounding.
  bool clipPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip.
  float time() const;
  // One-shots still sounding.
  int oneShotCount() const;
  // How loud the clip is heard now: volume × the listener's volume, 0 when muted or not
  // playing.
  float audibleVolume() const;
  // The one-shots still sounding, each with when it started, how far in it is and how loud
  // it is heard (volume × its scale × the listener's volume; 0 when muted).
  struct SoundingOneShot {
    const AudioClip* clip;
    double startedAt;
    double elapsed;
    float audibleVolume;
  };
  std::vector<SoundingOneShot> soundingOneShots() const;

  void OnEnable() override;
  void OnDisable() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    double startedAt;
    float volumeScale;
  };

  bool CanPlay(const char* what) const;
  double Elapsed() const;
  static double Now();

  float volume_ = 1.0f;
  float spatialBlend_ = 0.0f;
  std::shared_ptr<AudioClip> playing_;  // the clip Play started; null when stopped
  bool paused_ = false;
  double startedAt_ = 0.0;
  double elapsedBeforePause_ = 0.0;
  std::vector<OneShot> oneShots_;
};

}  // namespace kerbside
