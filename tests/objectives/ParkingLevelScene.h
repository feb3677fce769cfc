#pragma once
// A small parking level for the objective and collision-reporter tests: flat ground, the
// gameplay controller with one level, the parking manager and its HUD, the parking camera
// with its proximity sensor, and a car template carrying a collision reporter. The
// controller spawns the car; tests freeze it and move it through obstacles, so every hit
// comes from a real physics contact.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameConstantsAndEnums.h"
#include "core/GameControllerScript.h"
#include "core/GameEvent.h"
#include "core/GameEventListenerMB.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/OnTriggerEvent.h"
#include "objectives/ParkingCameraSystem.h"
#include "objectives/ParkingLevelManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "platform/vehicles/VehicleScene.h"
#include "support/TestWorld.h"
#include "traffic/hitDetect.h"

namespace kerbside {

// Remembers the game time of every raise of its channel.
class RaiseLog : public GameEventListenerMB {
 public:
  std::vector<double> times;
  void OnEventRaised() override {
    GameEventListenerMB::OnEventRaised();
    times.push_back(Time::time);
  }
  int count() const { return static_cast<int>(times.size()); }
};

// Hands the level to the gameplay controller when the scene is created, as the level
// controller does.
class StartsLevel : public Behaviour {
 public:
  Ref<GameControllerScript> game;
  Ref<Level> level;
  void Awake() override { game->LevelStarted(*level); }
};

// A 1200 kg four-wheeled car facing +z, tagged "Player" with its body, carrying a
// collision reporter, as the parking vehicle templates are built.
inline GameObject& BuildParkingCar(Scene& scene) {
  GameObject& car = MakeCar("ParkingCar", Vec3::zero, &scene).gameObject();
  car.SetTag("Player");
  car.transform().Find("Body")->gameObject().SetTag("Player");
  car.AddComponent<hitDetect>();
  return car;
}

class ParkingLevelTest : public ::testing::Test {
 protected:
  struct Options {
    ModeType mode = ModeType::EasyParking;
    int hitsAllowed = 3;
    float spawnYaw = 0.0f;
    // Seconds run after the scene is built: by 1.1 s play has begun and the parking
    // camera is attached.
    float settle = 1.1f;
  };

  void SetUp() override {
    hitDetect::isCollided = false;
    Constants::adsCounter = 0;
  }
  void TearDown() override { Time::timeScale = 1.0f; }

  void Open() { Open(Options{}); }
  void Open(Options o) {
    world.Build([&] {
      GameObject& ground = world.Create("Ground");
      ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
      ground.AddComponent<BoxCollider>().SetSize(Vector3(400.0f, 1.0f, 400.0f));

      GameObject& spawn = world.Create("SpawnPoint");
      spawn.transform().SetRotation(Quat::Euler(0.0f, o.spawnYaw, 0.0f));
      levelManager = &world.Create("LevelManager").AddComponent<LevelManager>();
      levelManager->instPoint = &spawn.transform();
      level = &world.Create("Level").AddComponent<Level>();
      level->currentModeType = static_cast<int>(o.mode);
      level->hitsAllowed = o.hitsAllowed;

      GameObject& hud = world.Create("ParkingHUD");
      canvas = &hud.AddComponent<Canvas>();
      chances = &world.Create("Chances", &hud.transform()).AddComponent<Text>();
      precisionPrompt = &world.Create("PrecisionPrompt", &hud.transform());
      precisionPrompt->SetActive(false);
      minimap = &world.Create("Minimap");

      mainCamera = &world.Create("MainCamera").AddComponent<Camera>();
      mainCamera->transform().SetPosition(Vector3(0.0f, 12.0f, -20.0f));

      parkingView = &world.Create("ParkingView").AddComponent<Camera>();
      parkingOverlay = &world.Create("ParkingOverlay");
      GameObject& sensorObject = world.Create("ProximitySensor");
      auto& sensorBox = sensorObject.AddComponent<BoxCollider>();
      sensorBox.SetTrigger(true);
      sensorBox.SetSize(Vector3(6.0f, 1.0f, 8.0f));
      sensor = &sensorObject.AddComponent<OnTriggerEvent>();
      sensor->thisCollider = &sensorBox;
      cameraSystem = &world.Create("ParkingCameraSystem").AddComponent<ParkingCameraSystem>();
      cameraSystem->detectCamera = parkingView;
      cameraSystem->positionOfCamera = Vector3(0.0f, 12.0f, 0.0f);
      cameraSystem->positionOfCollider = Vector3(0.0f, 1.6f, 0.0f);  // above the ground and the cones
      cameraSystem->detectionCollider = sensor;
      cameraSystem->CanvasEntry = parkingOverlay;

      GameObject& managerObject = world.Create("ParkingLevelManager");
      parking = &managerObject.AddComponent<ParkingLevelManager>();
      parking->cameraSystem = cameraSystem;
      parking->parkingCanvas = canvas;
      parking->chancesText = chances;
      parking->onHitMaterial = hitMaterial;
      parking->collisionObject = Prefab("HitMarker", [](Scene& scene) -> GameObject& {
        return scene.CreateObject("HitMarker");
      });
      parking->mainCamera = mainCamera;
      parking->toCloseOnParking = {minimap};
      parking->precisionParking = precisionPrompt;
      parking->onHitObjectEvent = hitChannel;

      game = &world.Create("GameController").AddComponent<GameControllerScript>();
      game->levelManager = levelManager;
      game->parkingLevelManager = parking;
      game->truckArrayParking = {Prefab("ParkingCar", BuildParkingCar)};
      game->truckArrayRoot = {Prefab("ParkingCar", BuildParkingCar)};
      game->onLevelFailEvent = failChannel;
      game->onLevelClearEvent = clearChannel;
      parking->gameController = game;
      levelManager->gameController = game;

      hits = &world.Create("HitLog").AddComponent<RaiseLog>();
      hits->listener.Event = hitChannel;
      fails = &world.Create("FailLog").AddComponent<RaiseLog>();
      fails->listener.Event = failChannel;

      auto& starter = world.Create("LevelStarter").AddComponent<StartsLevel>();
      starter.game = game;
      starter.level = level;
    });
    world.StepSeconds(o.settle);
    car = VehicleRegistry::ActivePlayerVehicle();
    ASSERT_NE(car, nullptr) << "the controller spawns the parking car";
    reporter = car->GetComponent<hitDetect>();
  }

  // An obstacle standing on the ground: a 0.5 m x 1 m x 0.5 m box, drawn unless asked.
  Collider& Obstacle(const std::string& name, Vector3 at, bool drawn = true, Vector3 size = Vector3(0.5f, 1.0f, 0.5f)) {
    GameObject& go = world.Create(name);
    go.transform().SetPosition(at + Vector3(0.0f, size.y / 2.0f, 0.0f));
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    if (drawn) go.AddComponent<MeshRenderer>().SetSharedMaterial(coneMaterial);
    return box;
  }

  // Freezes the car so the tests move it by hand; as a kinematic body it still touches
  // (and passes through) what it meets.
  void Freeze() { car->rigidbody()->SetKinematic(true); }
  // Moves the frozen car in a straight line to `to` at `speed` m/s, frame by frame.
  void DriveTo(Vector3 to, float speed = 4.0f) {
    Transform& t = car->transform();
    to.y = t.position().y;
    while (Vec3::Distance(t.position(), to) > 1e-3f) {
      t.SetPosition(Vec3::MoveTowards(t.position(), to, speed * TestWorld::kFrame));
      world.Step();
    }
  }
  void DriveToZ(float z, float speed = 4.0f) {
    Vector3 p = car->transform().position();
    DriveTo(Vector3(p.x, p.y, z), speed);
  }

  // Live objects with this name.
  int CountObjects(const std::string& name) const {
    int n = 0;
    for (const auto& go : Engine::Current().objects()) {
      if (go && !go->destroyRequested() && go->name() == name) ++n;
    }
    return n;
  }

  bool ViewShown() const { return parkingView->enabled() && parkingOverlay->activeSelf(); }
  GameControllerScript::GameState state() const { return game->state(); }

  TestWorld world;
  std::shared_ptr<GameEvent> hitChannel = std::make_shared<GameEvent>("onHitObject");
  std::shared_ptr<GameEvent> failChannel = std::make_shared<GameEvent>("onLevelFail");
  std::shared_ptr<GameEvent> clearChannel = std::make_shared<GameEvent>("onLevelClear");
  std::shared_ptr<Material> hitMaterial = std::make_shared<Material>("Hit");
  std::shared_ptr<Material> coneMaterial = std::make_shared<Material>("Cone");

  LevelManager* levelManager = nullptr;
  Level* level = nullptr;
  Canvas* canvas = nullptr;
  Text* chances = nullptr;
  GameObject* precisionPrompt = nullptr;
  GameObject* minimap = nullptr;
  Camera* mainCamera = nullptr;
  Camera* parkingView = nullptr;
  GameObject* parkingOverlay = nullptr;
  OnTriggerEvent* sensor = nullptr;
  ParkingCameraSystem* cameraSystem = nullptr;
  ParkingLevelManager* parking = nullptr;
  GameControllerScript* game = nullptr;
  RaiseLog* hits = nullptr;
  RaiseLog* fails = nullptr;
  VehicleController* car = nullptr;
  hitDetect* reporter = nullptr;
};

}  // namespace kerbside
