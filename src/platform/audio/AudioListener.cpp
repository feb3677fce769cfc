#include "platform/audio/AudioListener.h"

#include <cmath>
#include <memory>

#include "platform/engine/Debug.h"
#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"

namespace kerbside {
namespace {

// Kept among the engine's assets so that it lives and dies with the engine.
struct ListenerVolume {
  float value = 1.0f;
};

ListenerVolume& State() {
  auto state = Resources::LoadAsset<ListenerVolume>("AudioListener.volume");
  if (!state) {
    state = std::make_shared<ListenerVolume>();
    Resources::RegisterAsset<ListenerVolume>("AudioListener.volume", state);
  }
  return *state;  // the registry keeps it alive
}

}  // namespace

float AudioListener::volume() { return State().value; }

void AudioListener::SetVolume(float value) {
  if (std::isnan(value)) {
    Debug::LogError("AudioListener: volume must be a number");
    return;
  }
  State().value = Mathf::Clamp01(value);
}

nlohmann::json AudioListener::Inspect() const {
  auto j = Behaviour::Inspect();
  j["volume"] = volume();
  return j;
}

}  // namespace kerbside
