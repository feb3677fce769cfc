// The level scene (build index 2): every level of the parking, career and
// free-roam modes and the online match. This file holds the build order, the
// ground and scenery, the controllers, the cameras and the final wiring; the
// HUD and the objectives have files of their own.

#include <fmt/format.h>

#include "content/ContentScenes.h"
#include "content/GameAssets.h"
#include "content/SceneKit.h"
#include "content/VehicleTemplates.h"
#include "content/level/LevelSceneBuilder.h"
#include "core/GameControllerScript.h"
#include "core/LevelController.h"
#include "core/LevelManager.h"
#include "multiplayer/TolvNetwork.h"
#include "objectives/FinalDestination.h"
#include "objectives/ParkingFinalDestination.h"
#include "objectives/ParkingLevelManager.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "objectives/StopPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/vehicles/ChaseCamera.h"
#include "vehicle/CameraOcclude.h"
#include "vehicle/ModificationCameraPreview.h"
#include "vehicle/OccludeWhenPointed.h"

namespace kerbside {

LevelSceneBuilder::LevelSceneBuilder(Scene& scene) : scene_(scene), assets_(GameAssets::Get()) {}

// The order matters. Wire dereferences pointers such as controller_, levelManager_ and cameraObj_,
// which Managers and Cameras set, so it must stay after every step that creates something it
// links. A new step that makes an object for Wire goes above it.
void LevelSceneBuilder::Build() {
  World();
  Managers();
  Ads();
  Cameras();
  Hud();
  ParkingMode();
  Destinations();
  Water();
  Guidance();
  Levels();
  UnlockPopup();
  PassengerStops();
  Hazards();
  Online();
  Wire();
  Layout();
}

// ---- ground and scenery ----
void LevelSceneBuilder::World() {
  GameObject& ground = scene_.CreateObject("Ground");
  ground_ = &ground;
  // Half the 1.0 thickness below zero, so the top face is at height 0, where the lot and the
  // buildings have their bases.
  ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
  ground.AddComponent<BoxCollider>().SetSize({1000.0f, 1.0f, 1000.0f});
  kit::Paint(ground, {1000.0f, 1.0f, 1000.0f}, {0.32f, 0.42f, 0.3f, 1.0f});
  // The parking lot's tarmac and a few buildings around the open ground.
  lot_ = &kit::Solid(scene_, "ParkingLot", nullptr, {{-300.0f, 0.0f, -120.0f}, 0.0f}, {300.0f, 0.02f, 480.0f},
                     {0.22f, 0.22f, 0.24f, 1.0f}, false);
  // Centre x and z, then width, height and depth; the base is at 0. The first building spans x
  // -490 to -450, just outside the lot's x range of -450 to -150.
  const struct {
    float x, z, w, h, d;
  } buildings[] = {{-470, 250, 40, 18, 30}, {-470, -450, 30, 12, 40}, {350, -450, 50, 25, 40},
                   {-150, 300, 35, 30, 35}, {250, 300, 45, 15, 30},   {-250, 380, 60, 10, 20}};
  int n = 0;
  for (const auto& b : buildings) {
    // The see-through script goes on the first child, so this depends on Solid giving its object a
    // child. Numbering starts at Building1, as n is raised before use.
    GameObject& building = kit::Solid(scene_, fmt::format("Building{0}", ++n), nullptr, {{b.x, 0.0f, b.z}, 0.0f},
                                      {b.w, b.h, b.d}, {0.75f, 0.72f, 0.66f, 1.0f});
    // Turns see-through while the camera is inside it.
    building.transform().GetChild(0).gameObject().AddComponent<OccludeWhenPointed>();
  }
}

// ---- the controllers ----
void LevelSceneBuilder::Managers() {
  GameObject& gm = scene_.CreateObject("GameManager");
  controller_ = &gm.AddComponent<GameControllerScript>();
  // Music and voice get an object and an AudioSource each, so one can be stopped or turned down
  // without touching the other.
  GameObject& music = scene_.CreateObject("Music", &gm.transform());
  auto& bg = music.AddComponent<AudioSource>();
  bg.clip = AudioClip::Load("Audio/Music/level");
  bg.loop = true;
  controller_->bgMusic = Ref<AudioSource>(bg);
  controller_->winningSound = AudioClip::Load("Audio/Music/winning");
  GameObject& voice = scene_.CreateObject("Instructions", &gm.transform());
  controller_->instructions = Ref<AudioSource>(voice.AddComponent<AudioSource>());

  // Each controller sits on an object of its own. The references between them are not set here but
  // in Wire, once everything they point at exists.
  levelController_ = &scene_.CreateObject("LevelController").AddComponent<LevelController>();
  levelManager_ = &scene_.CreateObject("LevelManager").AddComponent<LevelManager>();
  stopPlayer_ = &scene_.CreateObject("StopPlayer").AddComponent<StopPlayer>();
  network_ = &scene_.CreateObject("Network").AddComponent<TolvNetwork>();
}

void LevelSceneBuilder::Cameras() {
  GameObject& main = scene_.CreateObject("Main Camera");
  main.SetTag("MainCamera");
  mainCamera_ = &main.AddComponent<Camera>();
  main.AddComponent<CameraBrain>();
  main.AddComponent<AudioListener>();

  // The chase camera is a virtual camera the brain shows; it comes on with the
  // vehicle.
  cameraObj_ = &scene_.CreateObject("ChaseCamera");
  cameraObj_->AddComponent<ChaseCamera>();
  // The highest active priority wins: the passenger stop camera, at 20, beats this one, and this
  // one beats the intro cameras at 5. With the chase camera off, an intro camera can show.
  cameraObj_->AddComponent<VirtualCamera>().priority = 10;
  // Scenery the camera enters turns see-through (when the camera does not dodge
  // it itself).
  auto& eye = cameraObj_->AddComponent<SphereCollider>();
  eye.SetRadius(0.5f);
  // A trigger, so the camera senses scenery without being pushed by it or pushing vehicles.
  eye.SetTrigger(true);
  cameraObj_->AddComponent<CameraOcclude>();
  cameraObj_->SetActive(false);

  instCamera_ = &kit::Empty(scene_, "IntroStartCamera").AddComponent<VirtualCamera>();
  instCamera_->priority = 5;
  destCamera_ = &kit::Empty(scene_, "IntroDestinationCamera").AddComponent<VirtualCamera>();
  destCamera_->priority = 5;
  preview_ = &scene_.CreateObject("CameraPreview").AddComponent<ModificationCameraPreview>();
}

// ---- wiring the controllers together ----
void LevelSceneBuilder::Wire() {
  GameControllerScript& gc = *controller_;
  gc.levelManager = Ref<LevelManager>(*levelManager_);
  gc.levelController = Ref<LevelController>(*levelController_);
  gc.parkingLevelManager = Ref<ParkingLevelManager>(*parking_);
  gc.tolvNetwork = Ref<TolvNetwork>(*network_);
  // Both lists come from the same catalogue in the same order, so one index picks the same vehicle
  // in either. The calls also register the templates with Resources.
  gc.truckArrayRoot = VehicleTemplates::Templates(VehiclePurpose::Driving);
  gc.truckArrayParking = VehicleTemplates::Templates(VehiclePurpose::Parking);
  gc.cameraObj = Ref<GameObject>(*cameraObj_);
  gc.onLevelClearEvent = assets_.onLevelClear;
  gc.onLevelFailEvent = assets_.onLevelFail;
  gc.onCarInstantiated = assets_.onCarInstantiated;

  levelManager_->finalDestination = Ref<FinalDestination>(*plain_);
  levelManager_->waterCollisions = waters_;
  levelManager_->gameController = Ref<GameControllerScript>(gc);

  LevelController& lc = *levelController_;
  lc.instCamera = Ref<VirtualCamera>(*instCamera_);
  lc.destCamera = Ref<VirtualCamera>(*destCamera_);
  lc.LevelCompleteObject = Ref<FinalDestination>(*plain_);
  lc.LevelCompleteParking = Ref<ParkingFinalDestination>(*hard_);
  lc.LevelCompleteParkingPrecision = Ref<ParkingPrecisionFinalDestination>(*precision_);
  // Despite its name this field holds the LevelManager.
  lc.levelController = Ref<LevelManager>(*levelManager_);
  // Three viewpoints for each camera: one to each side and one in the middle. The start offsets
  // all have negative z, while the last destination offset has z 8 and so views from the opposite
  // side.
  lc.positionOffsetsInitCam = {{6.0f, 4.0f, -8.0f}, {-6.0f, 4.0f, -8.0f}, {0.0f, 6.0f, -10.0f}};
  lc.positionOffsetsDestCam = {{5.0f, 6.0f, -6.0f}, {-5.0f, 6.0f, -6.0f}, {0.0f, 8.0f, 8.0f}};
  lc.parkingModePosition =
      Ref<Transform>(kit::Empty(scene_, "ParkingModeView", nullptr, {{-300.0f, 60.0f, -330.0f}, 0.0f}).transform());
  // A Pose carries only yaw, so the pitch is set afterwards. From 60 up, a 50 degree tilt meets
  // the ground about 50 further on, near z -280, which is inside the lot.
  lc.parkingModePosition->SetEulerAngles({50.0f, 0.0f, 0.0f});
  lc.gameController = Ref<GameControllerScript>(gc);
}

// The builder lives only for this call; its pointers serve the build steps, while the objects stay
// in the scene.
void BuildLevelScene(Scene& scene) { LevelSceneBuilder(scene).Build(); }

}  // namespace kerbside
