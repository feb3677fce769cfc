/*
 * Keeps the hit score of a parking level and turns it into HUD text, obstacle markers and failure.
 * InititateMode has to run first, since GotHit ignores collisions until isParkingMode is set.
 * GotHit then records each new collider in hitCols, updates the count, schedules LevelFailed when
 * the allowance is used up, and marks the obstacle. Setting waitingForLevelComplete stops the
 * counting.
 */
#include "objectives/ParkingLevelManager.h"

#include <algorithm>
#include <string>

#include "core/GameControllerScript.h"
#include "core/GameEvent.h"
#include "objectives/ParkingCameraSystem.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace kerbside {
namespace {

constexpr float kFailDelay = 1.0f;
constexpr float kMarkerHeight = 1.5f;
constexpr float kMarkerTurnTime = 1.0f;
constexpr float kMarkerShakeWait = 2.0f;
constexpr float kMarkerShakeTime = 2.0f;

}  // namespace

void ParkingLevelManager::InititateMode() {
  if (ParkingCameraSystem* camera = cameraSystem.get()) camera->InititateCameraSystem();
  isParkingMode = true;
  // Writes the opening text from the current totalHits, which is why that must be set beforehand:
  // 3 allowed and none hit reads 3/3.
  ShowChances();
  for (const Ref<GameObject>& go : toCloseOnParking) {
    if (go) go->SetActive(false);
  }
}

void ParkingLevelManager::ShowHideParkingCanvas(bool on) {
  if (!isParkingMode) return;
  if (Canvas* canvas = parkingCanvas.get()) canvas->SetEnabled(on);
}

void ParkingLevelManager::GotHit(const Collision& collision) {
  Collider* c = collision.collider.get();
  if (!c || !isParkingMode || waitingForLevelComplete) return;
  // A collider counts once however often it is touched, while an object made of several colliders
  // can cost one chance for each.
  if (Contains(hitCols, *c) || Contains(toIgnore, *c)) return;

  hitCols.emplace_back(*c);
  // Stops at the integer limit instead of wrapping, which keeps the comparison with totalHits
  // valid.
  hitsCount = Mathf::SaturatingAdd(hitsCount, 1);
  ShowChances();
  // With totalHits 3, the third new collider makes 3 >= 3 and schedules the failure; with
  // totalHits 0, the first one does.
  if (hitsCount >= totalHits && !failureScheduled_) {
    failureScheduled_ = true;
    Invoke("LevelFailed", kFailDelay, [this] { LevelFailed(); });
  }
  GameObject& hitObject = c->gameObject();
  // An obstacle without a MeshRenderer on the collider's own object is still counted, but gets
  // neither the material nor the marker.
  if (hitObject.GetComponent<MeshRenderer>()) {
    // A report without contact points (only a hand-made one) marks the collider's centre.
    const Vector3 point = collision.contacts.empty() ? c->WorldCenter() : collision.contacts.front().point;
    MakeAnimatedSequence(hitObject, point);
  }
  if (onHitObjectEvent) onHitObjectEvent->Raise();
}

void ParkingLevelManager::LevelFailed() {
  if (GameControllerScript* game = gameController.get()) {
    game->LevelFailed();
  } else {
    Debug::LogWarning("ParkingLevelManager on '" + gameObject().name() + "' has no game controller to fail the level");
  }
}

void ParkingLevelManager::AskForPrecision() {
  if (GameObject* prompt = precisionParking.get(); prompt && !prompt->activeSelf()) prompt->SetActive(true);
}

void ParkingLevelManager::ClosePrecision() {
  if (GameObject* prompt = precisionParking.get()) prompt->SetActive(false);
}

void ParkingLevelManager::MakeAnimatedSequence(GameObject& hitObject, const Vector3& contactPoint) {
  // The two marks are independent: without a material the marker still appears, and without a
  // prefab the material still changes.
  if (onHitMaterial) {
    if (auto* renderer = hitObject.GetComponent<MeshRenderer>()) renderer->SetMaterial(onHitMaterial);
  }
  if (!collisionObject) return;
  GameObject& marker = Instantiate(collisionObject, contactPoint + Vec3::up * kMarkerHeight,
                                   hitObject.transform().rotation());
  Transform& t = marker.transform();
  if (Camera* camera = mainCamera.get()) {
    // Aims at the camera's position at this moment, so the marker does not follow a camera that
    // moves later.
    Tweens::LookAt(t, camera->transform().position(), kMarkerTurnTime, Vec3::up);
  }
  Sequence shake = Tweens::CreateSequence();
  // The 2 s pause outlasts the 1 s turn, so the turn is over before the shake begins.
  shake.AppendInterval(kMarkerShakeWait)
      .Append(Tweens::ShakeScale(t, kMarkerShakeTime, 1.0f, 10, 45.0f, true));
}

// Hits after the last chance push the difference below zero: 3 allowed and 5 hit gives max(-2, 0)
// = 0.
int ParkingLevelManager::remainingHits() const { return std::max(Mathf::SaturatingSub(totalHits, hitsCount), 0); }

void ParkingLevelManager::ShowChances() {
  if (Text* text = chancesText.get()) text->text = std::to_string(remainingHits()) + "/" + std::to_string(totalHits);
}

bool ParkingLevelManager::Contains(const std::vector<Ref<Collider>>& list, const Collider& c) const {
  // Compares by address, so an empty reference in the list matches nothing.
  return std::any_of(list.begin(), list.end(), [&](const Ref<Collider>& r) { return r.get() == &c; });
}

void ParkingLevelManager::Bind(Bindings& b) {
  b.Add("InititateMode", &ParkingLevelManager::InititateMode);
  b.Add("ShowHideParkingCanvas", &ParkingLevelManager::ShowHideParkingCanvas);
  b.Add("LevelFailed", &ParkingLevelManager::LevelFailed);
  b.Add("AskForPrecision", &ParkingLevelManager::AskForPrecision);
  b.Add("ClosePrecision", &ParkingLevelManager::ClosePrecision);
}

nlohmann::json ParkingLevelManager::Inspect() const {
  auto j = Behaviour::Inspect();
  j["isParkingMode"] = isParkingMode;
  j["totalHits"] = totalHits;
  j["hitsCount"] = hitsCount;
  j["chances"] = std::to_string(remainingHits()) + "/" + std::to_string(totalHits);
  j["waitingForLevelComplete"] = waitingForLevelComplete;
  j["failureScheduled"] = failureScheduled_;
  return j;
}

}  // namespace kerbside
