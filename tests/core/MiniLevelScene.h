/*
 * Builds a level scene in code and keeps pointers to its main parts, so that a test can drive the
 * controllers and read their state directly. A test sets the modes, calls Register and loads scene
 * 2; that load runs Build, which creates the objects and wires them to one another. The
 * controllers and managers come first because the triggers and levels made later are given
 * pointers to them. The three event channels belong to the struct and not to the scene, so
 * listeners can be attached before the scene exists.
 */
#pragma once
// A small level scene for the game-core and objective tests: flat ground, a gameplay
// controller with its dialogs, a level controller with a list of levels of chosen modes,
// the three destination triggers, a water volume and a car template, as a scene builder
// would set them. Registered as build index 2 (and empty scenes 1, 3 and 4).

#include <memory>
#include <vector>

#include "core/GameControllerScript.h"
#include "core/GameEvent.h"
#include "core/GameEventVGameObject.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/LevelManager.h"
#include "core/OnPlayerTriggerEvent.h"
#include "multiplayer/TolvNetwork.h"
#include "objectives/Checkpoint.h"
#include "objectives/FinalDestination.h"
#include "objectives/ParkingCameraSystem.h"
#include "objectives/ParkingFinalDestination.h"
#include "objectives/ParkingLevelManager.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "objectives/StopPlayer.h"
#include "objectives/waterCollision.h"
#include "platform/audio/AudioSource.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicles/ChaseCamera.h"
#include "platform/vehicles/VehicleScene.h"
#include "support/TestWorld.h"
#include "vehicle/ModificationCameraPreview.h"

namespace kerbside {

// Register hands the world a callback that holds the address of this struct, so the struct must
// stay alive and in place for as long as scene 2 can be loaded.
struct MiniLevelScene {
  // Modes of the levels, in list order; each level i spawns at (40 i, 0, 0) facing +z and
  // has its destination point 20 m ahead.
  std::vector<ModeType> modes;
  // Index into modes of the level that also serves as free roam. A negative value leaves the level
  // controller's freeRoam as it was; any other value must be below modes.size().
  int freeRoamIndex = -1;

  // Filled when the scene is built.
  GameControllerScript* gc = nullptr;
  // These raw pointers do not own anything: the components belong to the scene, so the pointers
  // are good only while that scene is loaded. Building again overwrites them.
  LevelController* lc = nullptr;
  LevelManager* lm = nullptr;
  ParkingLevelManager* parking = nullptr;
  FinalDestination* plain = nullptr;
  ParkingFinalDestination* hard = nullptr;
  ParkingPrecisionFinalDestination* precision = nullptr;
  waterCollision* water = nullptr;
  // Holds one entry per mode, in the same order as modes and as the level controller's allLevels.
  std::vector<Level*> levels;
  // Build passes these same objects to the controller, so a listener on a channel here hears what
  // the controller raises, also after the scene has been built anew.
  std::shared_ptr<GameEvent> onLevelClear = std::make_shared<GameEvent>("onLevelClear");
  std::shared_ptr<GameEvent> onLevelFail = std::make_shared<GameEvent>("onLevelFail");
  std::shared_ptr<GameEventVGameObject> onCar = std::make_shared<GameEventVGameObject>("onCarInstantiated");

  // Levels lie side by side, 40 m apart: level 2 spawns at (80, 0, 0) and ends at (80, 0, 20).
  static Vector3 SpawnOf(int i) { return {40.0f * i, 0.0f, 0.0f}; }
  static Vector3 DestinationOf(int i) { return {40.0f * i, 0.0f, 20.0f}; }

  void Register(TestWorld& world) {
    for (int i : {1, 3, 4}) world.AddScene(i, "Empty", [](Scene& s) { s.CreateObject("Empty"); });
    // Build reads modes and freeRoamIndex when the scene is built, not here, so a test may still
    // change them between registering and loading.
    world.AddScene(2, "Level", [this](Scene& s) { Build(s); });
  }

  void Build(Scene& s) {
    // The scene can be built more than once; without this the list would keep pointers into the
    // earlier scene ahead of the new ones.
    levels.clear();
    MakeGround(&s);
    GameObject& gmObject = s.CreateObject("GameManager");
    gc = &gmObject.AddComponent<GameControllerScript>();
    lc = &s.CreateObject("LevelController").AddComponent<LevelController>();
    lm = &s.CreateObject("LevelManager").AddComponent<LevelManager>();
    parking = &s.CreateObject("Parking").AddComponent<ParkingLevelManager>();
    parking->gameController = gc;
    GameObject& parkingCanvas = s.CreateObject("ParkingCanvas");
    parking->parkingCanvas = &parkingCanvas.AddComponent<Canvas>();
    parking->chancesText = &s.CreateObject("Chances", &parkingCanvas.transform()).AddComponent<Text>();
    GameObject& prompt = s.CreateObject("Precision");
    prompt.SetActive(false);
    parking->precisionParking = &prompt;
    auto& cameraSystem = s.CreateObject("ParkingCamera").AddComponent<ParkingCameraSystem>();
    parking->cameraSystem = &cameraSystem;
    auto& stop = s.CreateObject("StopPlayer").AddComponent<StopPlayer>();
    auto& preview = s.CreateObject("Preview").AddComponent<ModificationCameraPreview>();

    // Makes a bare object that stands for a dialog or button. The flag is its starting visibility,
    // which tests can then see change.
    auto panel = [&](const char* name, bool on) -> Ref<GameObject> {
      GameObject& go = s.CreateObject(name);
      go.SetActive(on);
      return Ref<GameObject>(go);
    };
    gc->levelManager = lm;
    gc->levelController = lc;
    gc->parkingLevelManager = parking;
    gc->tolvNetwork = &s.CreateObject("Network").AddComponent<TolvNetwork>();
    // Two templates in each list, with different names, so a test can tell which list and which
    // index (0 or 1) a car came from.
    gc->truckArrayRoot = {CarPrefab("DrivingCar"), CarPrefab("DrivingCar2")};
    gc->truckArrayParking = {CarPrefab("ParkingCar"), CarPrefab("ParkingCar2")};
    GameObject& camera = s.CreateObject("ChaseCamera");
    camera.AddComponent<ChaseCamera>();
    camera.SetActive(false);
    gc->cameraObj = &camera;
    gc->pauseDialogue = panel("Pause", false);
    gc->levelClearDialogue = panel("LevelClearDialog", false);
    gc->gameOverDialogue = panel("GameOverDialog", false);
    gc->loadingScreen = panel("Loading", true);
    gc->levelClearScore = &s.CreateObject("Score").AddComponent<Text>();
    gc->levelNumber = &s.CreateObject("LevelNumber").AddComponent<Text>();
    gc->NoInternetCanvas = panel("NoInternet", false);
    gc->doubleRewardButton = panel("DoubleReward", true);
    gc->reverseIndication = panel("Reverse", false);
    gc->minimap = panel("Minimap", true);
    gc->parkingBar = panel("ParkingBar", false);
    gc->parkingBarFill = &s.CreateObject("Fill").AddComponent<Image>();
    gc->bgMusic = &gmObject.AddComponent<AudioSource>();
    gc->onLevelClearEvent = onLevelClear;
    gc->onLevelFailEvent = onLevelFail;
    gc->onCarInstantiated = onCar;

    GameObject& plainObject = Trigger(s, "Destination", {8.0f, 3.0f, 10.0f});
    plain = &plainObject.AddComponent<FinalDestination>();
    plain->levelManager = lm;
    // MidPoint and Cam are children of the trigger, so they travel with it when it is placed at a
    // level's end.
    plain->MidPoint = &s.CreateObject("MidPoint", &plainObject.transform()).transform();
    plain->Cam = &s.CreateObject("Cam", &plainObject.transform()).AddComponent<VirtualCamera>();
    // Parked out of the way at first: the 10 m deep box spans z 55 to 65, clear of the spawns at z
    // 0 and the destination points at z 20.
    plainObject.transform().SetPosition({0.0f, 0.0f, 60.0f});

    GameObject& hardObject = Trigger(s, "ParkingDestination", {2.4f, 2.0f, 4.8f});
    hard = &hardObject.AddComponent<ParkingFinalDestination>();
    hard->levelManager = lm;
    hard->parkingLevelManager = parking;
    hard->cameraPreview = &preview;
    hardObject.SetActive(false);

    GameObject& bay = Trigger(s, "PrecisionBay", {3.4f, 2.0f, 6.4f});
    precision = &bay.AddComponent<ParkingPrecisionFinalDestination>();
    precision->levelManager = lm;
    precision->parkingLevelManager = parking;
    precision->parkingCameraSystem = &cameraSystem;
    precision->stopPlayer = &stop;
    precision->cameraPreview = &preview;
    // Four sensors, one near each corner of a car. With half a box added to each offset they reach
    // 0.75 m sideways and 1.55 m lengthwise, inside the bay's 1.7 m and 3.2 m, so a car can be in
    // the bay without touching all four.
    for (float x : {-0.5f, 0.5f}) {
      for (float z : {-1.3f, 1.3f}) {
        GameObject& sensor = s.CreateObject("Sensor", &bay.transform());
        sensor.transform().SetLocalPosition({x, 0.3f, z});
        auto& box = sensor.AddComponent<BoxCollider>();
        box.SetSize({0.5f, 1.0f, 0.5f});
        box.SetTrigger(true);
        precision->allDetectors.emplace_back(sensor.AddComponent<OnPlayerTriggerEvent>());
      }
    }
    bay.SetActive(false);

    GameObject& waterObject = Trigger(s, "Water", {20.0f, 3.0f, 20.0f});
    // The water covers z -70 to -50, behind the spawns, so a car driving forward to its
    // destination does not meet it.
    waterObject.transform().SetPosition({0.0f, 0.0f, -60.0f});
    water = &waterObject.AddComponent<waterCollision>();

    for (size_t i = 0; i < modes.size(); ++i) {
      GameObject& go = s.CreateObject("Level" + std::to_string(i));
      Level& level = go.AddComponent<Level>();
      level.currentModeType = static_cast<int>(modes[i]);
      level.hitsAllowed = 3;
      // Only career levels ask for traffic, which gives a test both settings to compare by
      // choosing the mode.
      level.toLoadTraffic = modes[i] == ModeType::Career;
      GameObject& spawn = s.CreateObject("Spawn", &go.transform());
      spawn.transform().SetPosition(SpawnOf(static_cast<int>(i)));
      level.instantiationPoint = &spawn.transform();
      GameObject& dest = s.CreateObject("Destination", &go.transform());
      dest.transform().SetPosition(DestinationOf(static_cast<int>(i)));
      level.destinationPoint = &dest.transform();
      GameObject& checkpoints = s.CreateObject("Checkpoints", &go.transform());
      level.checkpointManager = &checkpoints.AddComponent<Checkpoint>();
      GameObject& elements = s.CreateObject("Elements", &go.transform());
      level.levelElements = &elements;
      GameObject& closed = s.CreateObject("Closed", &go.transform());
      level.toClose.emplace_back(closed);
      // The level controller and the struct's own list are filled together, so index i means the
      // same level in both.
      lc->allLevels.emplace_back(level);
      levels.push_back(&level);
    }
    // Must follow the loop that fills allLevels. The free roam level is one of the listed levels,
    // not an extra one.
    if (freeRoamIndex >= 0) lc->freeRoam = lc->allLevels[freeRoamIndex];
    lc->LevelCompleteObject = plain;
    lc->LevelCompleteParking = hard;
    lc->LevelCompleteParkingPrecision = precision;
    // Despite its name, this field takes the LevelManager, while the LevelController is lc itself.
    lc->levelController = lm;
    lc->gameController = gc;
    lc->instCamera = &s.CreateObject("InstCam").AddComponent<VirtualCamera>();
    lc->destCamera = &s.CreateObject("DestCam").AddComponent<VirtualCamera>();
    lc->positionOffsetsInitCam = {{0, 5, -5}};
    lc->positionOffsetsDestCam = {{0, 5, 5}};
    lm->finalDestination = plain;
    lm->waterCollisions = {Ref<waterCollision>(*water)};
    lm->gameController = gc;
  }

  // Makes a trigger box that stands on its object's origin: the centre is raised by half the
  // height, so a size of 3 m in y spans 0 to 3. Placing the object at ground level therefore puts
  // the whole box above the ground.
  static GameObject& Trigger(Scene& s, const char* name, const Vector3& size) {
    GameObject& go = s.CreateObject(name);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetCenter({0.0f, size.y * 0.5f, 0.0f});
    box.SetTrigger(true);
    return go;
  }
};

}  // namespace kerbside
