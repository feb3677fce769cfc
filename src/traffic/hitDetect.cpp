/*
 * Sorts each new contact by the tag of the object hit: luggage is ignored, traffic is told to
 * stop, and anything else counts as a hit. A hit closes the isAllowHit gate, which a delayed
 * AllowHit opens again. The static isCollided is shared by every instance, so one vehicle's
 * contact is visible to all.
 */
#include "traffic/hitDetect.h"

#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/Level.h"
#include "objectives/ParkingLevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collision.h"
#include "traffic/AITrafficSpline.h"

namespace kerbside {

void hitDetect::Start() { isAllowHit = true; }

bool hitDetect::IsParkingLevel() const {
  const GameControllerScript* game = GamecontrollerScript.get();
  const Level* level = game ? game->level.get() : nullptr;
  // With no game controller or level set, the answer is no and hits are not passed on.
  if (!level) return false;
  const auto mode = static_cast<ModeType>(level->currentModeType);
  return mode == ModeType::EasyParking || mode == ModeType::HardParking;
}

void hitDetect::OnCollisionEnter(const Collision& collision) {
  GameObject* other = collision.gameObject.get();
  if (dontDetect || !other || other->CompareTag("Luggage")) return;
  if (other->CompareTag("Traffic")) {
    // A "Traffic" object without a spline car above it is ignored, never a parking hit.
    if (AITrafficSpline* car = other->GetComponentInParent<AITrafficSpline>()) car->StopMovement();
    return;
  }
  // Tested after the traffic branch, so stopping a car neither waits for the cooldown nor starts
  // one.
  if (!isAllowHit) return;
  if (IsParkingLevel()) {
    if (ParkingLevelManager* parking = parkingLevelManager.get()) parking->GotHit(collision);
  }
  isCollided = true;
  isAllowHit = false;
  Invoke("AllowHit", kHitCooldown, [this] { AllowHit(); });
}

void hitDetect::OnCollisionExit(const Collision&) {
  if (!dontDetect) isCollided = false;
}

void hitDetect::AllowHit() { isAllowHit = true; }

void hitDetect::Bind(Bindings& b) { b.Add("AllowHit", &hitDetect::AllowHit); }

nlohmann::json hitDetect::Inspect() const {
  auto j = Behaviour::Inspect();
  j["isAllowHit"] = isAllowHit;
  j["isCollided"] = isCollided;
  j["dontDetect"] = dontDetect;
  return j;
}

}  // namespace kerbside
