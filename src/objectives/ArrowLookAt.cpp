/*
 * Keeps a target and turns the object toward it a little each frame, or at once when smooth is
 * off. A pointer with isPlayer set looks for a vehicle in Start and again in Update until one is
 * found, then spends one frame taking a fixed local rotation before it begins to follow.
 * ChangeTarget can redirect it at a later time.
 */
#include "objectives/ArrowLookAt.h"

#include <nlohmann/json.hpp>

#include "core/PlayerPrefsManager.h"
#include "platform/engine/SceneQueries.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

// Takes whichever vehicle the scene search returns; when there is none, Target stays as it was.
void ArrowLookAt::FindVehicle() {
  if (VehicleController* vehicle = FindObjectOfType<VehicleController>()) Target = Ref<Transform>(vehicle->transform());
}

void ArrowLookAt::Start() {
  if (PlayerPrefsManager::IsFreeRoam()) {
    gameObject().SetActive(false);
    return;
  }
  if (isPlayer) FindVehicle();
}

void ArrowLookAt::Update() {
  Transform* target = Target.get();
  if (!target) {
    if (isPlayer) FindVehicle();
    return;
  }
  if (isPlayer && !alreadyRotatedPlayer) {
    transform().SetLocalRotation(Quat::Euler(90.0f, 5.0f, 90.0f));
    alreadyRotatedPlayer = true;
    return;
  }
  const Vector3 from = transform().position();
  const Vector3 to = target->position();
  // The squared distance is compared with furthestDist directly. At the default 50, a target 7
  // units away (49) leaves the rotation alone and one 8 units away (64) turns it.
  if (Vec3::SqrDistance(from, to) <= static_cast<float>(furthestDist)) return;
  if (smooth) {
    Vector3 flat = to - from;
    flat.y = 0.0f;
    // Straight above or below: no horizontal direction to turn to.
    if (Vec3::Magnitude(flat) < 1e-5f) return;
    const Quaternion wanted = Quat::LookRotation(flat);
    // At 0.02 s per frame and damping 6, each frame covers 0.12 of the remaining turn. The clamp
    // stops a long frame from overshooting.
    transform().SetRotation(Quat::Slerp(transform().rotation(), wanted, Mathf::Clamp01(Time::deltaTime * damping)));
  } else {
    transform().LookAt(to);
  }
}

void ArrowLookAt::ChangeTarget(Transform& target) { Target = Ref<Transform>(target); }

void ArrowLookAt::CheckPlayerDirection() {
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  // With no active vehicle the arrow stays visible.
  const bool visible = !vehicle || vehicle->direction() != -1;
  // Switching renderers instead of the object keeps Update running while hidden; true also reaches
  // inactive children.
  for (Renderer* mesh : gameObject().GetComponentsInChildren<Renderer>(true)) mesh->SetEnabled(visible);
}

void ArrowLookAt::Bind(Bindings& b) { b.Add("CheckPlayerDirection", &ArrowLookAt::CheckPlayerDirection); }

nlohmann::json ArrowLookAt::Inspect() const {
  auto j = Behaviour::Inspect();
  j["target"] = Target ? Target->gameObject().name() : "";
  return j;
}

}  // namespace kerbside
