/*
 * Ends the level on the first touch by a collider tagged Player. OnTriggerEnter passes it to
 * CompleteLevel, which freezes the body, sets reached so that later touches are ignored, and
 * schedules LevelClear to report to the controller.
 */
#include "objectives/ParkingFinalDestination.h"

#include "core/GameControllerScript.h"
#include "core/LevelManager.h"
#include "objectives/ParkingLevelManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/ModificationCameraPreview.h"

namespace kerbside {

void ParkingFinalDestination::OnTriggerEnter(Collider& other) {
  if (reached || !other.CompareTag("Player")) return;
  CompleteLevel(other);
}

void ParkingFinalDestination::CompleteLevel(Collider& collider) {
  if (Rigidbody* body = collider.GetComponentInParent<Rigidbody>()) body->SetKinematic(true);
  reached = true;
  if (completeEffect) completeEffect->SetActive(true);
  // The preview gets the root of the touching collider's hierarchy, since the collider may sit on
  // a child part.
  if (ModificationCameraPreview* preview = cameraPreview.get()) preview->InitiateCamera(collider.transform().root());
  // ParkingLevelManager::GotHit returns early once this is set, so contacts during the 4 s wait
  // cost no chances.
  if (ParkingLevelManager* parking = parkingLevelManager.get()) parking->waitingForLevelComplete = true;
  Invoke("LevelClear", 4.0f, [this] { LevelClear(); });
}

void ParkingFinalDestination::LevelClear() {
  if (GameControllerScript* game = levelManager ? levelManager->gameController.get() : nullptr) game->LevelClear();
}

void ParkingFinalDestination::Bind(Bindings& b) { b.Add("LevelClear", &ParkingFinalDestination::LevelClear); }

nlohmann::json ParkingFinalDestination::Inspect() const {
  auto j = Behaviour::Inspect();
  j["reached"] = reached;
  return j;
}

}  // namespace kerbside
