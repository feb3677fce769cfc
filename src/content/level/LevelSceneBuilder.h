#pragma once
// Builds the level scene (build index 2) in steps that hand each other the
// objects they wire together. The steps live in LevelScene.cpp (order, ground,
// controllers, cameras, wiring), LevelSceneHud.cpp (HUD and dialogs),
// LevelSceneObjectives.cpp (parking mode, destinations, water, levels),
// LevelSceneGuidance.cpp (career checkpoints, arrow, route, minimap camera and
// countdowns), LevelSceneUnlockPopup.cpp (the new-mode popup),
// LevelScenePassengers.cpp (passenger stops), LevelSceneHazards.cpp (damage,
// the speed budget, props) and LevelSceneOnline.cpp (the lobby and the networked
// match). A new kind of content gets a step and a file of its own.

#include <string>
#include <vector>

#include "platform/engine/BoundValue.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Button;
class Camera;
class CareerArrowSystem;
class Checkpoint;
class FinalDestination;
class GameAssets;
class GameControllerScript;
class GameObject;
class Level;
class LevelController;
class LevelManager;
class ModificationCameraPreview;
class ParkingCameraSystem;
class ParkingFinalDestination;
class ParkingLevelManager;
class ParkingPrecisionFinalDestination;
class Scene;
class StopPlayer;
class TolvNetwork;
class Transform;
class VirtualCamera;
class waterCollision;
struct LevelEntry;
struct ObstacleEntry;

class LevelSceneBuilder {
 public:
  explicit LevelSceneBuilder(Scene& scene);

  void Build();

 private:
  // ---- ground and scenery ----
  void World();
  // ---- the controllers ----
  void Managers();
  // ---- the scene's ad manager ----
  void Ads();
  void Cameras();
  // ---- the HUD and the dialogs ----
  Button& Call(const std::string& name, Transform& parent, const std::string& label, const std::string& op,
               std::vector<BoundValue> args = {});
  void Hud();
  // The driving controls: pedals, steering, the engine, the gear toggle and the
  // gear stick.
  void Controls(Transform& h);
  // The settings panel, reached from the pause dialog: steering input and
  // gearbox mode.
  void Settings(Transform& h, Transform& pause);
  // ---- parking mode: the chances HUD, the precision prompt and the parking
  // camera ----
  void ParkingMode();
  // ---- the three destination triggers ----
  void Destinations();
  void BayLines(Transform& bay, float width, float length);
  // ---- water at the harbour edge ----
  void Water();
  // ---- the levels ----
  void Obstacle(const ObstacleEntry& o, Transform& parent);
  void Levels();
  // The first level's tutorial: a hand over the bay, a message, and the hints
  // closing in time.
  void Tutorial(Level& level, GameObject& elements);
  // ---- career guidance: the arrow, the route and the minimap camera ----
  void Guidance();
  // A level's checkpoints, in order, under its checkpoint set; such a level is
  // cleared at its plain destination alone.
  void Checkpoints(Level& level, const LevelEntry& entry, Checkpoint& set);
  // A level's countdown, failing the level when it runs out.
  void Countdown(const LevelEntry& entry, GameObject& elements);
  // ---- the new-mode popup after a level clear ----
  void UnlockPopup();
  // ---- passenger stops (LevelScenePassengers.cpp) ----
  void PassengerStops();
  // ---- damage, the speed budget, props and parked cars' wheels (LevelSceneHazards.cpp) ----
  void Hazards();
  void ParkedCarWheels(GameObject& car, float speed);
  // ---- online free roam: the lobby canvas, spawn points and message box ----
  void Online();
  // ---- wiring the controllers together ----
  void Wire();
  // ---- where the HUD sits on screen (LevelSceneLayout.cpp) ----
  void Layout();

  Scene& scene_;
  GameAssets& assets_;
  GameObject* ground_ = nullptr;
  GameObject* lot_ = nullptr;
  GameControllerScript* controller_ = nullptr;
  LevelController* levelController_ = nullptr;
  LevelManager* levelManager_ = nullptr;
  StopPlayer* stopPlayer_ = nullptr;
  TolvNetwork* network_ = nullptr;
  Camera* mainCamera_ = nullptr;
  GameObject* cameraObj_ = nullptr;
  VirtualCamera* instCamera_ = nullptr;
  VirtualCamera* destCamera_ = nullptr;
  ModificationCameraPreview* preview_ = nullptr;
  GameObject* hud_ = nullptr;
  ParkingLevelManager* parking_ = nullptr;
  ParkingCameraSystem* parkingCamera_ = nullptr;
  FinalDestination* plain_ = nullptr;
  ParkingFinalDestination* hard_ = nullptr;
  ParkingPrecisionFinalDestination* precision_ = nullptr;
  std::vector<Ref<waterCollision>> waters_;
  CareerArrowSystem* arrows_ = nullptr;
};

}  // namespace kerbside
