#pragma once
// The chance counter of the parking levels: every distinct obstacle the player's vehicle
// hits uses one chance, shown as remaining/total, and the level fails once none are left.
// It also owns the parking HUD and the precision prompt of the precision bay.

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"

namespace kerbside {

class Camera;
class Canvas;
class Collider;
class GameControllerScript;
class GameEvent;
class Material;
class ParkingCameraSystem;
class Text;
struct Collision;

class ParkingLevelManager : public Behaviour {
 public:
  // Starts parking mode; `totalHits` is set first (from the level's `hitsAllowed`).
  void InititateMode();
  // In parking mode, shows or hides the parking HUD; otherwise nothing.
  void ShowHideParkingCanvas(bool on);
  // Counts a collision of the player's vehicle (reported by its `hitDetect`).
  void GotHit(const Collision& collision);
  // Fails the level through the gameplay controller; scheduled under the name "LevelFailed".
  void LevelFailed();
  void AskForPrecision();
  void ClosePrecision();
  // Marks a hit obstacle: the hit material, and a marker above the contact point that
  // turns to the camera and shakes.
  void MakeAnimatedSequence(GameObject& hitObject, const Vector3& contactPoint);

  // Chances left, never below 0 on the HUD.
  int remainingHits() const;

  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

  // --- set in the scene ---
  Ref<GameControllerScript> gameController;
  Ref<ParkingCameraSystem> cameraSystem;
  Ref<Canvas> parkingCanvas;
  Ref<Text> chancesText;
  std::shared_ptr<Material> onHitMaterial;
  Prefab collisionObject;
  Ref<Camera> mainCamera;
  std::vector<Ref<GameObject>> toCloseOnParking;
  std::vector<Ref<Collider>> toIgnore;
  Ref<GameObject> precisionParking;
  std::shared_ptr<GameEvent> onHitObjectEvent;
  int totalHits = 0;

  // --- run time ---
  bool isParkingMode = false;
  int hitsCount = 0;
  std::vector<Ref<Collider>> hitCols;
  bool waitingForLevelComplete = false;

 private:
  void ShowChances();
  bool Contains(const std::vector<Ref<Collider>>& list, const Collider& c) const;

  // The failure is scheduled once: hits after the last chance still count and show, but
  // they do not queue further failures behind the first.
  bool failureScheduled_ = false;
};

}  // namespace kerbside
