#pragma once
// A vehicle's lamps and HUD images around a LightController, for the light and sound tests.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "vehicle/LightController.h"

namespace kerbside {

struct VehicleLights {
  LightController* lights = nullptr;
  GameObject* leftImage = nullptr;
  GameObject* rightImage = nullptr;
  GameObject* doubleImage = nullptr;
  GameObject* fullLightsImage = nullptr;

  // Builds the HUD images and a LightController on `vehicle` with two lamps per indicator,
  // two front lights, a brake and a reverse lamp (all dark), and a clip of each sound.
  // Call inside TestWorld::Build.
  static VehicleLights Build(GameObject& vehicle) {
    VehicleLights v;
    auto image = [](const char* name) {
      GameObject& go = GameObject::Create(name);
      go.SetActive(false);
      return &go;
    };
    v.leftImage = image("LeftIndImage");
    v.rightImage = image("RightIndImage");
    v.doubleImage = image("DoubleIndImage");
    v.fullLightsImage = image("FullLightsImage");
    LightController& l = vehicle.AddComponent<LightController>();
    auto lamps = [&](std::vector<Ref<GameObject>>& list, const char* name, int count) {
      for (int i = 0; i < count; ++i) {
        GameObject& lamp = GameObject::Create(std::string(name) + std::to_string(i), &vehicle.transform());
        lamp.SetActive(false);
        list.emplace_back(lamp);
      }
    };
    lamps(l.leftInd, "LeftInd", 2);
    lamps(l.rightInd, "RightInd", 2);
    lamps(l.frontLights, "FrontLight", 2);
    lamps(l.BrakeLights, "BrakeLight", 1);
    lamps(l.ReverseLights, "ReverseLight", 1);
    l.LeftIndImage = v.leftImage;
    l.RightIndImage = v.rightImage;
    l.DoubleIndImage = v.doubleImage;
    l.FullLightsImage = v.fullLightsImage;
    l.reverseClip = std::make_shared<AudioClip>("reverse", 1.0f);
    l.brakeClip = std::make_shared<AudioClip>("brake", 1.0f);
    l.windShieldClip = std::make_shared<AudioClip>("wiper", 1.5f);
    l.hornClip = std::make_shared<AudioClip>("horn", 0.5f);
    l.indicatorClip = std::make_shared<AudioClip>("tick", 0.6f);
    l.lightsOnClip = std::make_shared<AudioClip>("switch", 0.2f);
    l.parkClip = std::make_shared<AudioClip>("chime", 0.8f);
    for (int i = 0; i < 5; ++i) {
      l.radioChatterClips.push_back(std::make_shared<AudioClip>("chatter" + std::to_string(i), 0.4f));
    }
    v.lights = &l;
    return v;
  }

  static void SetAll(const std::vector<Ref<GameObject>>& lamps, bool on) {
    for (const Ref<GameObject>& lamp : lamps) lamp->SetActive(on);
  }

  static bool All(const std::vector<Ref<GameObject>>& lamps, bool on) {
    for (const Ref<GameObject>& lamp : lamps) {
      if (!lamp || lamp->activeSelf() != on) return false;
    }
    return true;
  }

  // The live sound objects named `name` under the vehicle.
  std::vector<AudioSource*> Sounds(const std::string& name) const {
    std::vector<AudioSource*> found;
    for (Transform* child : lights->transform().children()) {
      GameObject& go = child->gameObject();
      if (go.name() != name || go.destroyRequested()) continue;
      if (auto* source = go.GetComponent<AudioSource>(); source && !source->destroyRequested()) found.push_back(source);
    }
    return found;
  }
};

}  // namespace kerbside
