#pragma once
// The lamps and sounds every drivable vehicle carries: left, right and hazard indicators
// with their HUD images, front lights, brake and reverse lamps that follow the vehicle, and
// the horn, wiper, indicator tick, radio chatter, lights switch and parking chime, each
// played from a sound object of its own under the vehicle.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class AudioClip;
class AudioSource;
class VehicleController;

class LightController : public Behaviour {
 public:
  enum class IndState { LeftInd = 0, RightInd = 1, DoubleInd = 2, None = 3 };

  IndState indicatorState = IndState::None;

  // HUD images, given by the gameplay controller.
  Ref<GameObject> LeftIndImage;
  Ref<GameObject> RightIndImage;
  Ref<GameObject> DoubleIndImage;
  Ref<GameObject> FullLightsImage;

  // Lamps on the vehicle.
  std::vector<Ref<GameObject>> leftInd;
  std::vector<Ref<GameObject>> rightInd;
  std::vector<Ref<GameObject>> frontLights;
  std::vector<Ref<GameObject>> BrakeLights;
  std::vector<Ref<GameObject>> ReverseLights;

  // The vehicle controller on the same object.
  Ref<VehicleController> carController;
  // Front lights on.
  bool isLightOn = false;
  // Position of the next radio chatter clip, 0 to 4.
  int radioChatterCounter = 0;

  std::shared_ptr<AudioClip> reverseClip;
  std::shared_ptr<AudioClip> brakeClip;
  std::shared_ptr<AudioClip> windShieldClip;
  std::shared_ptr<AudioClip> hornClip;
  std::shared_ptr<AudioClip> indicatorClip;
  std::shared_ptr<AudioClip> lightsOnClip;
  std::shared_ptr<AudioClip> parkClip;
  // Five clips, played in turn.
  std::vector<std::shared_ptr<AudioClip>> radioChatterClips;

  // The live sound of each kind; empty (or destroyed) means none plays.
  Ref<AudioSource> reverseSource;
  Ref<AudioSource> brakeSource;
  Ref<AudioSource> windShieldSource;
  Ref<AudioSource> hornSource;
  Ref<AudioSource> radioChatter;
  Ref<AudioSource> indicatorSource;
  Ref<AudioSource> lightsOnSource;
  Ref<AudioSource> parkSource;

  // Each press toggles its own indicator and replaces any other; the blink restarts dark.
  void leftIndOn();
  void rightIndOn();
  void doubleIndicators();
  void frontLightsToggle();

  void playHornSound();
  // Starts the wiper sound, or stops it when it plays.
  void playWiperSound();
  void playIndicatorSound();
  void playRadioChatter();
  void playBrakeSound();
  void lightsOnSound();
  void handbrakeSound();
  void playParkSound();
  void playReverseSound();

  // One blink step of the indicator that is on.
  void IndicatorFunction();

  // A sound object named `audioName` under this vehicle, placed on it, with a fully 3D
  // source; played at once if asked, destroyed after the clip's length if asked.
  AudioSource& CreateAudioSource(const std::string& audioName, float minDistance, float volume,
                                 std::shared_ptr<AudioClip> audioClip, bool loop, bool playNow,
                                 bool destroyAfterFinished);

  void Start() override;
  void Update() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  void ToggleIndicator(IndState state);
  static AudioSource* Live(const Ref<AudioSource>& source);
  static void StopSound(Ref<AudioSource>& source);
};

}  // namespace kerbside
