// The level scene's passenger stops: for each career level that has them, pick-up stops
// with the candidates waiting on the kerb and drop-off stops, in the order the level
// lists them, and the fade that covers boarding.

#include <fmt/format.h>

#include "content/ContentData.h"
#include "content/PassengerFigure.h"
#include "content/SceneKit.h"
#include "content/level/LevelSceneBuilder.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "missions/PassengerPickupController.h"
#include "missions/PassengerSelector.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "traffic/Waypoint.h"
#include "traffic/WaypointMover.h"

namespace kerbside {
namespace {

constexpr Color kPickUp{0.95f, 0.8f, 0.1f, 0.9f};
constexpr Color kDropOff{0.2f, 0.75f, 0.95f, 0.9f};
constexpr Color kShelter{0.55f, 0.6f, 0.65f, 1.0f};
// Where a stop's passengers wait, to the right of the parked vehicle (its paths start
// 2 m beyond its side).
constexpr float kKerb = 3.4f;

}  // namespace

// ---- passenger stops ----
void LevelSceneBuilder::PassengerStops() {
  GameObject* fader = nullptr;
  for (const LevelEntry& entry : ContentData::Levels().levels) {
    if (entry.passengerStops.empty()) continue;
    if (entry.index >= static_cast<int>(levelController_->allLevels.size())) continue;
    Level* level = levelController_->allLevels[entry.index].get();
    if (!level || !level->levelElements) continue;
    if (!fader) {
      // Covers the screen while the passengers walk; above the HUD and the dialogs.
      fader = &kit::Canvas(scene_, "PassengerFader", 5);
      Image& shade = kit::Icon(scene_, "Shade", fader->transform(), "");
      shade.color = {0.0f, 0.0f, 0.0f, 0.55f};
      shade.gameObject().AddComponent<RectTransform>().Set(RectTransform::Anchor::Stretch, {0.0f, 0.0f});
      fader->SetActive(false);
    }
    Transform& elements = level->levelElements->transform();
    int n = 0;
    for (const PassengerStopEntry& s : entry.passengerStops) {
      ++n;
      const Vector3 size = s.forBus ? Vector3(4.0f, 4.0f, 14.0f) : Vector3(3.6f, 3.0f, 7.0f);
      GameObject& go = kit::Trigger(scene_, fmt::format("{0}{1}", s.dropOff ? "DropOff" : "PickUp", n), nullptr,
                                    s.pose, size);
      go.transform().SetParent(&elements);
      kit::Paint(go, {size.x, 0.03f, size.z}, s.dropOff ? kDropOff : kPickUp);
      auto& stop = go.AddComponent<PassengerPickupController>();
      stop.isDropOff = s.dropOff;
      stop.isForBus = s.forBus;
      stop.gameplayUI = Ref<GameObject>(*hud_);
      stop.fader = Ref<GameObject>(*fader);
      // A sign floating over the stop, taken away once boarding starts.
      GameObject& sign = kit::Solid(scene_, "Sign", &go.transform(), {{0.0f, 3.2f, 0.0f}, 0.0f}, {0.5f, 0.8f, 0.5f},
                                    s.dropOff ? kDropOff : kPickUp, false);
      stop.busStopRenderer = Ref<GameObject>(sign);

      if (s.forBus) {
        kit::Solid(scene_, "Shelter", &go.transform(), {{kKerb + 2.2f, 0.0f, 0.0f}, 0.0f}, {1.2f, 2.6f, 4.0f},
                   kShelter);
        // The end of the queue on the kerb: a waypoint whose trigger takes in walkers that
        // reach it. It is switched off when a bus pulls in, so those getting off walk by.
        GameObject& last = kit::Empty(scene_, "LastWaypoint", &go.transform(), {{kKerb, 0.0f, size.z * 0.5f}, 0.0f});
        auto& box = last.AddComponent<BoxCollider>();
        box.SetSize({1.0f, 2.0f, 1.0f});
        box.SetCenter({0.0f, 1.0f, 0.0f});
        box.SetTrigger(true);
        last.AddComponent<Waypoint>();
        stop.busLastWaypointCollider = Ref<Collider>(box);
      }
      if (!s.dropOff) {
        auto& selector = go.AddComponent<PassengerSelector>();
        selector.pickUpController = Ref<PassengerPickupController>(stop);
        for (int i = 0; i < s.candidates; ++i) {
          // Side by side along the kerb, facing the road.
          const float along = (i - (s.candidates - 1) * 0.5f) * 1.1f;
          const Vector3 at = go.transform().TransformPoint({kKerb, 0.0f, along});
          WaypointMover& candidate =
              PassengerFigure::Build(scene_, fmt::format("Passenger{0}", i), nullptr, {at, s.pose.yaw - 90.0f},
                                     PassengerFigure::Clothes(i + n));
          candidate.transform().SetParent(&go.transform());
          selector.passengers.emplace_back(candidate.gameObject());
        }
      }
    }
  }
}

}  // namespace kerbside
