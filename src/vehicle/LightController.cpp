/*
 * Drives the vehicle's lamps from two sources: Update sets the brake and reverse lamps from the
 * vehicle's state, while a repeating timer started in Start blinks the indicators. The indicator
 * buttons only change indicatorState, the images and the sound; the timer reads that state on its
 * next step. Sounds are child objects made by CreateAudioSource, and the stored references,
 * checked through Live, decide whether a request starts, stops or ignores one.
 */
#include "vehicle/LightController.h"

#include <fmt/format.h>

#include "core/PlayerPrefsManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Debug.h"
#include "platform/vehicles/VehicleController.h"

namespace kerbside {

namespace {

constexpr float kMinDistance = 5.0f;
constexpr float kBlinkFirstDelay = 1.0f;
// One step flips the lamps, so a full on and off cycle takes two steps, 0.6 seconds.
constexpr float kBlinkPeriod = 0.3f;
// Positions run from 0 to this one, which makes five turns before the sequence wraps.
constexpr int kLastChatterPosition = 4;

void SetAll(const std::vector<Ref<GameObject>>& lamps, bool on) {
  for (const Ref<GameObject>& lamp : lamps) {
    // Lamps that no longer exist are skipped, so the rest of the list still switches.
    if (GameObject* go = lamp.get()) go->SetActive(on);
  }
}

void Show(const Ref<GameObject>& image, bool on) {
  if (GameObject* go = image.get()) go->SetActive(on);
}

// The lamp whose state sets the blink phase: the first of the list that still exists. An
// empty list has none, and then nothing blinks for it (neither the lamps nor the image).
const GameObject* FirstLamp(const std::vector<Ref<GameObject>>& lamps) {
  for (const Ref<GameObject>& lamp : lamps) {
    if (const GameObject* go = lamp.get()) return go;
  }
  return nullptr;
}

const char* StateName(LightController::IndState state) {
  switch (state) {
    case LightController::IndState::LeftInd: return "LeftInd";
    case LightController::IndState::RightInd: return "RightInd";
    case LightController::IndState::DoubleInd: return "DoubleInd";
    case LightController::IndState::None: return "None";
  }
  // Reached only by a value outside the enumeration, such as one made by a cast.
  return "None";
}

}  // namespace

// The timer starts here once and keeps running whatever the state, so turning an indicator on or
// off never has to start or cancel it.
void LightController::Start() {
  // A reference already set is kept when this object has no vehicle controller of its own.
  if (auto* controller = GetComponent<VehicleController>()) carController = Ref<VehicleController>(controller);
  indicatorState = IndState::None;
  radioChatterCounter = 0;
  InvokeRepeating("IndicatorFunction", kBlinkFirstDelay, kBlinkPeriod, [this] { IndicatorFunction(); });
}

void LightController::Update() {
  const VehicleController* car = carController.get();
  if (!car) return;
  // Reversing takes priority over braking: with direction -1 and brake input 0.5, the reverse
  // lamps are on and the brake lamps off.
  const bool reversing = car->direction() < 0;
  const bool braking = !reversing && car->brakeInput() > 0.0f;
  SetAll(BrakeLights, braking);
  SetAll(ReverseLights, reversing);
}

// ---------------------------------------------------------------- indicators

void LightController::IndicatorFunction() {
  switch (indicatorState) {
    case IndState::LeftInd:
      if (const GameObject* first = FirstLamp(leftInd)) {
        // The first lamp's own active flag serves as the phase, so no separate blink flag is
        // stored. Writing its opposite to the whole list and the image brings them all into step,
        // even if one lamp had differed.
        const bool lit = first->activeSelf();
        SetAll(leftInd, !lit);
        Show(LeftIndImage, !lit);
      }
      break;
    case IndState::RightInd:
      if (const GameObject* first = FirstLamp(rightInd)) {
        const bool lit = first->activeSelf();
        SetAll(rightInd, !lit);
        Show(RightIndImage, !lit);
      }
      break;
    case IndState::DoubleInd:
      // The hazard phase follows the left lamps alone.
      if (const GameObject* first = FirstLamp(leftInd)) {
        const bool lit = first->activeSelf();
        SetAll(leftInd, !lit);
        SetAll(rightInd, !lit);
        Show(DoubleIndImage, !lit);
      }
      break;
    case IndState::None:
      // Repeated on each timer step while no indicator is on, so a lamp lit from elsewhere goes
      // dark at the next step. The images are left to ToggleIndicator.
      SetAll(leftInd, false);
      SetAll(rightInd, false);
      break;
  }
}

// Pressing the active indicator turns it off, and pressing another switches to it: from LeftInd, a
// right press gives RightInd, and a second right press gives None.
void LightController::ToggleIndicator(IndState state) {
  // Both sides are cleared first because the next blink step inverts what it finds. Starting dark,
  // that step lights the lamps; it also stops the side being left from staying lit.
  SetAll(leftInd, false);
  SetAll(rightInd, false);
  indicatorState = indicatorState == state ? IndState::None : state;
  // The new image shows at once, before the lamps light. The next step then sets both on, and from
  // there they blink together.
  Show(LeftIndImage, indicatorState == IndState::LeftInd);
  Show(RightIndImage, indicatorState == IndState::RightInd);
  Show(DoubleIndImage, indicatorState == IndState::DoubleInd);
  // Must come after the state change, because the sound code reads indicatorState to decide
  // whether to stop the loop.
  playIndicatorSound();
}

void LightController::leftIndOn() { ToggleIndicator(IndState::LeftInd); }

void LightController::rightIndOn() { ToggleIndicator(IndState::RightInd); }

void LightController::doubleIndicators() { ToggleIndicator(IndState::DoubleInd); }

void LightController::frontLightsToggle() {
  // The click is requested for switching on and off alike, and the lamps change whether or not it
  // can play.
  lightsOnSound();
  isLightOn = !isLightOn;
  SetAll(frontLights, isLightOn);
  Show(FullLightsImage, isLightOn);
}

// ---------------------------------------------------------------- sounds
// Every sound but the silent reverse one needs the sound switch on; with it off an operation
// does nothing at all, so a toggle neither starts nor stops its sound.

AudioSource* LightController::Live(const Ref<AudioSource>& source) {
  AudioSource* s = source.get();
  // A source or object already marked for destruction counts as gone although the reference still
  // finds it. Callers can then start a replacement without waiting for the removal.
  if (!s || s->destroyRequested() || s->gameObject().destroyRequested()) return nullptr;
  return s;
}

void LightController::StopSound(Ref<AudioSource>& source) {
  // The whole object is destroyed, not just the source, because CreateAudioSource made it for this
  // one sound.
  if (AudioSource* s = Live(source)) Destroy(s->gameObject());
  // Emptied in every case, so a stale reference does not remain.
  source.reset();
}

AudioSource& LightController::CreateAudioSource(const std::string& audioName, float minDistance, float volume,
                                                std::shared_ptr<AudioClip> audioClip, bool loop, bool playNow,
                                                bool destroyAfterFinished) {
  // A child at the vehicle's origin: it takes the vehicle's position and rotation.
  GameObject& go = GameObject::Create(audioName, &transform());
  AudioSource& source = go.AddComponent<AudioSource>();
  source.minDistance = minDistance;
  source.SetVolume(volume);
  source.clip = audioClip;
  source.loop = loop;
  source.SetSpatialBlend(1.0f);
  // Playback starts only after the clip, volume and loop settings are in place.
  if (playNow) source.Play();
  // The delay is the clip's length, so a looping source given a 2-second clip is removed after 2
  // seconds, about one pass. Without a clip the delay is 0.
  if (destroyAfterFinished) Destroy(go, audioClip ? audioClip->length() : 0.0f);
  return source;
}

void LightController::playHornSound() {
  // A press while the horn still sounds is ignored, so horns do not stack up.
  if (!PlayerPrefsManager::GetSound() || Live(hornSource)) return;
  hornSource = CreateAudioSource("hornSound", kMinDistance, 1.0f, hornClip, true, true, true);
}

void LightController::playWiperSound() {
  if (!PlayerPrefsManager::GetSound()) return;
  if (Live(windShieldSource)) {
    StopSound(windShieldSource);
    return;
  }
  // Loops with no timed removal, so it lasts until the next call stops it.
  windShieldSource = CreateAudioSource("windShieldSound", kMinDistance, 1.0f, windShieldClip, true, true, false);
}

void LightController::playIndicatorSound() {
  if (!PlayerPrefsManager::GetSound()) return;
  if (Live(indicatorSource)) {
    // Changing from one indicator to another keeps the running loop, so the tick is not restarted;
    // only the None state ends it.
    if (indicatorState == IndState::None) StopSound(indicatorSource);
    return;
  }
  indicatorSource = CreateAudioSource("indicatorSound", kMinDistance, 1.0f, indicatorClip, true, true, false);
}

void LightController::playRadioChatter() {
  // Returning here also leaves the counter alone, so requests made during a message do not skip
  // the next one.
  if (!PlayerPrefsManager::GetSound() || Live(radioChatter)) return;
  const int position = radioChatterCounter;
  // The range is checked before indexing, so a short or empty list is never read past its end, and
  // an empty slot counts as having no clip.
  const bool hasClip = position >= 0 && position < static_cast<int>(radioChatterClips.size()) &&
                       radioChatterClips[position] != nullptr;
  if (hasClip) {
    radioChatter = CreateAudioSource("radioChatter", kMinDistance, 1.0f, radioChatterClips[position], true, true, true);
  } else {
    // A short list leaves its missing positions silent; the turn still moves on.
    Debug::LogWarning(
        fmt::format("LightController on '{0}': no radio chatter clip at position {1}", gameObject().name(), position));
  }
  // Position 3 moves to 4, and 4 wraps to 0. A value outside the range, which the public field
  // allows, also returns to 0.
  radioChatterCounter = position >= 0 && position < kLastChatterPosition ? position + 1 : 0;
}

void LightController::playBrakeSound() {
  if (!PlayerPrefsManager::GetSound()) return;
  brakeSource = CreateAudioSource("brakeSound", kMinDistance, 0.0f, brakeClip, true, true, false);
}

void LightController::lightsOnSound() {
  if (!PlayerPrefsManager::GetSound() || Live(lightsOnSource)) return;
  lightsOnSource = CreateAudioSource("lightsOnSound", kMinDistance, 1.0f, lightsOnClip, true, true, true);
}

void LightController::handbrakeSound() {}

void LightController::playParkSound() {
  if (!PlayerPrefsManager::GetSound()) return;
  // A repeated call replaces the chime instead of being ignored. Only the old source component is
  // removed here; its object goes when the delayed destruction set at creation falls due.
  if (AudioSource* old = parkSource.get()) Destroy(*old);
  parkSource = CreateAudioSource("parkSound", kMinDistance, 1.0f, parkClip, true, true, true);
}

void LightController::playReverseSound() {
  reverseSource = CreateAudioSource("reverseSound", kMinDistance, 0.0f, reverseClip, true, true, false);
}

// ---------------------------------------------------------------- bindings and dumps

void LightController::Bind(Bindings& b) {
  b.Add("leftIndOn", &LightController::leftIndOn);
  b.Add("rightIndOn", &LightController::rightIndOn);
  b.Add("doubleIndicators", &LightController::doubleIndicators);
  b.Add("frontLightsToggle", &LightController::frontLightsToggle);
  b.Add("playHornSound", &LightController::playHornSound);
  b.Add("playWiperSound", &LightController::playWiperSound);
  b.Add("playIndicatorSound", &LightController::playIndicatorSound);
  b.Add("playRadioChatter", &LightController::playRadioChatter);
  b.Add("playBrakeSound", &LightController::playBrakeSound);
  b.Add("lightsOnSound", &LightController::lightsOnSound);
  b.Add("handbrakeSound", &LightController::handbrakeSound);
  b.Add("playParkSound", &LightController::playParkSound);
  b.Add("playReverseSound", &LightController::playReverseSound);
  b.Add("IndicatorFunction", &LightController::IndicatorFunction);
}

nlohmann::json LightController::Inspect() const {
  auto j = Behaviour::Inspect();
  j["indicatorState"] = StateName(indicatorState);
  j["isLightOn"] = isLightOn;
  j["radioChatterCounter"] = radioChatterCounter;
  nlohmann::json sounds = nlohmann::json::array();
  // Holds pointers to the fields, so the references are not copied. Sounds that have ended or are
  // being destroyed are left out.
  for (const auto* source : {&reverseSource, &brakeSource, &windShieldSource, &hornSource, &radioChatter,
                             &indicatorSource, &lightsOnSource, &parkSource}) {
    if (AudioSource* s = Live(*source)) sounds.push_back(s->gameObject().name());
  }
  j["sounds"] = sounds;
  return j;
}

}  // namespace kerbside
