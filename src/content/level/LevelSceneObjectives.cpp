// The level scene's objectives: parking mode with its HUD and camera, the three
// destination triggers, the water, and the levels of data/levels.json with
// their obstacles and tutorial.

#include <fmt/format.h>

#include "content/ContentData.h"
#include "content/ContentScenes.h"
#include "content/GameAssets.h"
#include "content/PlaceAtMarker.h"
#include "content/ReverseParkingRule.h"
#include "content/SceneKit.h"
#include "content/level/LevelSceneBuilder.h"
#include "core/GameControllerScript.h"
#include "core/InstantiationPoint.h"
#include "core/Level.h"
#include "core/LevelController.h"
#include "core/LevelManager.h"
#include "core/OnPlayerTriggerEvent.h"
#include "core/OnTriggerEvent.h"
#include "objectives/Checkpoint.h"
#include "objectives/CloseInTime.h"
#include "objectives/FinalDestination.h"
#include "objectives/ParkingCameraSystem.h"
#include "objectives/ParkingFinalDestination.h"
#include "objectives/ParkingLevelManager.h"
#include "objectives/ParkingPrecisionFinalDestination.h"
#include "objectives/PlayParkAnimation.h"
#include "objectives/StopPlayer.h"
#include "objectives/TutorialMaker.h"
#include "objectives/waterCollision.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "vehicle/ModificationCameraPreview.h"

namespace kerbside {

namespace {

// The first four tint the obstacle kinds built in Obstacle; kBayLine is shared by both bay
// outlines through BayLines.
constexpr Color kCone{1.0f, 0.45f, 0.05f, 1.0f};
constexpr Color kBarrier{0.85f, 0.1f, 0.1f, 1.0f};
constexpr Color kParkedCar{0.55f, 0.58f, 0.62f, 1.0f};
constexpr Color kKerb{0.7f, 0.7f, 0.7f, 1.0f};
constexpr Color kBayLine{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// ---- parking mode: the chances HUD, the precision prompt and the parking
// camera ----
void LevelSceneBuilder::ParkingMode() {
  // Has to run before Destinations, which dereferences parking_ and parkingCamera_, and before
  // Levels, whose obstacles can append to parking_->toIgnore. It dereferences controller_ and
  // mainCamera_ and walks ground_ and lot_, so those must already exist.
  GameObject& canvasObject = kit::Canvas(scene_, "ParkingHUD", 2);
  Canvas* canvas = canvasObject.GetComponent<Canvas>();
  // Only the Canvas component is switched off. The object stays active, so the labels and panels
  // under it can still be referenced and filled before parkingCanvas is enabled.
  canvas->SetEnabled(false);
  GameObject& manager = scene_.CreateObject("ParkingLevelManager");
  parking_ = &manager.AddComponent<ParkingLevelManager>();
  parking_->gameController = Ref<GameControllerScript>(*controller_);
  parking_->parkingCanvas = Ref<Canvas>(canvas);
  parking_->chancesText = Ref<Text>(kit::Label(scene_, "Chances", canvasObject.transform(), ""));
  GameObject& precision = kit::Panel(scene_, "PrecisionPrompt", canvasObject.transform(), false);
  kit::Label(scene_, "Message", precision.transform(), "Line up with the bay");
  parking_->precisionParking = Ref<GameObject>(precision);
  // A separate red material made in code and held by shared pointer, so recolouring it touches no
  // other object's material.
  auto hitMaterial = std::make_shared<Material>("OnHit");
  hitMaterial->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  parking_->onHitMaterial = hitMaterial;
  parking_->collisionObject = Resources::Load("Markers/HitMarker");
  parking_->mainCamera = Ref<Camera>(*mainCamera_);
  parking_->onHitObjectEvent = assets_.onHitObject;
  parking_->toCloseOnParking = {controller_->minimap};
  // Touching the ground or the lot's surface is never a parking hit.
  for (GameObject* surface : {ground_, lot_}) {
    // The true argument takes in inactive children as well, so a surface piece that is hidden now
    // is still ignored once it is shown. Obstacle appends to this same list later, so the list
    // must be extended, not reassigned, after this point.
    for (BoxCollider* c : surface->GetComponentsInChildren<BoxCollider>(true)) parking_->toIgnore.emplace_back(*c);
  }

  GameObject& cameraSystem = scene_.CreateObject("ParkingCamera");
  parkingCamera_ = &cameraSystem.AddComponent<ParkingCameraSystem>();
  GameObject& view = scene_.CreateObject("TopView");
  Camera& top = view.AddComponent<Camera>();
  // The top view starts disabled so that it does not render alongside the main camera;
  // ParkingCameraSystem holds it through detectCamera.
  top.SetEnabled(false);
  parkingCamera_->detectCamera = Ref<Camera>(top);
  // Both offsets are in metres with y up: the camera sits 14 above its reference point, and the
  // sensor is lifted 0.4 so that flat ground does not register as something close by.
  parkingCamera_->positionOfCamera = {0.0f, 14.0f, 0.0f};
  parkingCamera_->positionOfCollider = {0.0f, 0.4f, 0.0f};
  // The proximity sensor: a little larger than a car, its floor above the
  // ground.
  GameObject& sensor = kit::Trigger(scene_, "ProximitySensor", nullptr, {}, {3.6f, 1.6f, 7.0f});
  auto& near = sensor.AddComponent<OnTriggerEvent>();
  // OnTriggerEvent is given the sensor's own BoxCollider, so the collider must already be on the
  // object. kit::Trigger supplies it, and the lookup here would otherwise yield null.
  near.thisCollider = Ref<Collider>(sensor.GetComponent<BoxCollider>());
  parkingCamera_->detectionCollider = Ref<OnTriggerEvent>(near);
  parkingCamera_->CanvasEntry = Ref<GameObject>(kit::Panel(scene_, "ParkingView", canvasObject.transform(), false));
  parking_->cameraSystem = Ref<ParkingCameraSystem>(*parkingCamera_);
}

// ---- the three destination triggers ----
void LevelSceneBuilder::Destinations() {
  // The plain destination: a volume to stay in for a second.
  GameObject& plain = kit::Trigger(scene_, "Destination", nullptr, {}, {8.0f, 3.0f, 10.0f});
  // A single plain destination serves all the levels that use one. Levels gives each of them a
  // PlaceAtMarker that moves this object, which is why the midpoint, the completion view and the
  // green marker are its children: they travel and turn with it.
  auto& destination = plain.AddComponent<FinalDestination>();
  destination.levelManager = Ref<LevelManager>(*levelManager_);
  destination.MidPoint = Ref<Transform>(kit::Empty(scene_, "MidPoint", &plain.transform()).transform());
  destination.fill_value = 1.0f;
  destination.minimumDistance = 0.5f;
  // The view hangs 8 up and 14 behind the destination in its local space and looks back at its
  // origin. With the destination turned by 90 degrees, the camera swings round with it and keeps
  // the same framing.
  GameObject& cam = kit::Empty(scene_, "CompletionView", &plain.transform(), {{0.0f, 8.0f, -14.0f}, 0.0f});
  auto& view = cam.AddComponent<VirtualCamera>();
  view.priority = 0;
  view.lookAt = Ref<Transform>(plain.transform());
  destination.Cam = Ref<VirtualCamera>(view);
  kit::Solid(scene_, "Marker", &plain.transform(), {{0.0f, 0.0f, 0.0f}, 0.0f}, {8.0f, 0.03f, 10.0f},
             {0.2f, 0.8f, 0.2f, 1.0f}, false);
  // Starts inactive so that it cannot be triggered while it still lies at the origin. A level
  // without checkpoints lists it in toOpen; otherwise the last checkpoint brings it on.
  plain.SetActive(false);
  plain_ = &destination;

  // The hard-parking bay: touching it is enough.
  GameObject& hard = kit::Trigger(scene_, "ParkingDestination", nullptr, {}, {2.4f, 2.0f, 4.8f});
  auto& parkingDestination = hard.AddComponent<ParkingFinalDestination>();
  parkingDestination.levelManager = Ref<LevelManager>(*levelManager_);
  parkingDestination.parkingLevelManager = Ref<ParkingLevelManager>(*parking_);
  parkingDestination.cameraPreview = Ref<ModificationCameraPreview>(*preview_);
  parkingDestination.completeEffect = Ref<GameObject>(kit::Panel(scene_, "CompleteEffect", hard.transform(), false));
  // The painted outline is slightly larger than the 2.4 by 4.8 trigger: the line centres lie at x
  // = -1.3 and 1.3, and the trigger's sides at -1.2 and 1.2, so a car reaches the paint before it
  // reaches the volume.
  BayLines(hard.transform(), 2.6f, 5.0f);
  hard.SetActive(false);
  hard_ = &parkingDestination;

  // The precision bay with its four sensors.
  GameObject& bay = kit::Trigger(scene_, "PrecisionBay", nullptr, {}, {3.4f, 2.0f, 6.4f});
  // Here the trigger is larger than the painted bay, 3.4 by 6.4 against 3.0 by 6.0, so the car is
  // inside the volume 0.2 before it reaches the outline on each side. The finer test of position
  // is left to the four small sensors.
  auto& precision = bay.AddComponent<ParkingPrecisionFinalDestination>();
  precision.levelManager = Ref<LevelManager>(*levelManager_);
  precision.parkingLevelManager = Ref<ParkingLevelManager>(*parking_);
  precision.parkingCameraSystem = Ref<ParkingCameraSystem>(*parkingCamera_);
  precision.stopPlayer = Ref<StopPlayer>(*stopPlayer_);
  precision.cameraPreview = Ref<ModificationCameraPreview>(*preview_);
  // The same event asset is given to the tutorial's listener in Tutorial. Replacing it in one
  // place only would cut the tutorial off from the parking it waits for.
  precision.onDoneParking = assets_.onDoneParking;
  precision.useAngleCheck = true;
  precision.useSpeedCheck = true;
  precision.useReverseCheck = false;
  precision.completeEffect = Ref<GameObject>(kit::Panel(scene_, "CompleteEffect", bay.transform(), false));
  // Incremented before use, so the names run from Sensor1 to Sensor4: x = -0.5 with z = -1.3 and
  // then 1.3, followed by x = 0.5 with the same two.
  int n = 0;
  for (float x : {-0.5f, 0.5f}) {
    for (float z : {-1.3f, 1.3f}) {
      // The sensors are 0.5 wide, so together they span 1.5 by 3.1 around the bay's centre (0.5 +
      // 0.25 to each side, 1.3 + 0.25 to each end). That is smaller than a car such as the 1.8 by
      // 4.3 parked one, so a well-placed car can cover all four at once.
      GameObject& sensor = kit::Trigger(scene_, fmt::format("Sensor{0}", ++n), &bay.transform(), {{x, 0.3f, z}, 0.0f},
                                        {0.5f, 1.0f, 0.5f});
      precision.allDetectors.emplace_back(sensor.AddComponent<OnPlayerTriggerEvent>());
      GameObject& mark = scene_.CreateObject("Mark", &sensor.transform());
      kit::Paint(mark, {0.5f, 0.02f, 0.5f}, {0.2f, 0.6f, 1.0f, 1.0f});
      // Filled in the same pass as allDetectors, so index i in both lists means the same sensor
      // and its painted mark. Adding to one list without the other would break that pairing.
      precision.allDetectorsMeshes.emplace_back(mark);
    }
  }
  BayLines(bay.transform(), 3.0f, 6.0f);
  GameObject& arrow = kit::Solid(scene_, "BayMarker", &bay.transform(), {{0.0f, 3.0f, 0.0f}, 0.0f}, {0.6f, 0.6f, 0.6f},
                                 {0.2f, 0.6f, 1.0f, 1.0f}, false);
  // The clip is registered under the constant owned by PlayParkAnimation, so the two cannot drift
  // apart by spelling, and it is in place before that script is attached. PingPong runs it
  // forwards and then backwards, avoiding a jump at the end of each second.
  arrow.AddComponent<Animation>().AddClip(
      std::make_shared<AnimationClip>(PlayParkAnimation::kClipName, 1.0f, AnimationClip::WrapMode::PingPong));
  arrow.AddComponent<PlayParkAnimation>();
  bay.SetActive(false);
  precision_ = &precision;
}

// Draws the two long sides and leaves both ends open. Each line is centred on half the width: a
// width of 3.0 gives x = -1.5 and 1.5, and as the lines are 0.1 thick the clear space between them
// is 2.9. The lines are children of the bay and follow it when it moves.
void LevelSceneBuilder::BayLines(Transform& bay, float width, float length) {
  for (float side : {-1.0f, 1.0f}) {
    kit::Solid(scene_, "Line", &bay, {{side * width * 0.5f, 0.0f, 0.0f}, 0.0f}, {0.1f, 0.02f, length}, kBayLine, false);
  }
}

// ---- water at the harbour edge ----
void LevelSceneBuilder::Water() {
  // Centred on x = 470 with a width of 60, the volume covers x from 440 to 500 and z from -500 to
  // 500.
  GameObject& harbour = kit::Trigger(scene_, "Harbour", nullptr, {{470.0f, -3.0f, 0.0f}, 0.0f}, {60.0f, 3.5f, 1000.0f});
  waters_.emplace_back(harbour.AddComponent<waterCollision>());
  GameObject& surface = scene_.CreateObject("Surface", &harbour.transform());
  // The height is local to the trigger: -3.0 + 2.9 puts the visible water at y = -0.1, just under
  // ground level. Moving the trigger vertically moves the surface too. The pond repeats the same
  // two numbers.
  surface.transform().SetLocalPosition({0.0f, 2.9f, 0.0f});
  kit::Paint(surface, {60.0f, 0.05f, 1000.0f}, {0.1f, 0.35f, 0.7f, 1.0f});
  GameObject& pond = kit::Trigger(scene_, "Pond", nullptr, {{150.0f, -3.0f, -250.0f}, 0.0f}, {30.0f, 3.5f, 20.0f});
  waters_.emplace_back(pond.AddComponent<waterCollision>());
  GameObject& pondSurface = scene_.CreateObject("Surface", &pond.transform());
  pondSurface.transform().SetLocalPosition({0.0f, 2.9f, 0.0f});
  kit::Paint(pondSurface, {30.0f, 0.05f, 20.0f}, {0.1f, 0.35f, 0.7f, 1.0f});
}

// ---- the levels ----
void LevelSceneBuilder::Obstacle(const ObstacleEntry& o, Transform& parent) {
  // The final else catches any kind that is not one of the three names, so a misspelt kind in the
  // data turns into a kerb without an error.
  GameObject* go = nullptr;
  if (o.kind == "cone") {
    go = &kit::Solid(scene_, "Cone", &parent, o.pose, {0.4f, 0.75f, 0.4f}, kCone);
    // Cones alone are given a body here, a light one of 4, so a car can knock them about. The
    // barrier and the kerb get none and stay where they are placed.
    go->AddComponent<Rigidbody>().SetMass(4.0f);
  } else if (o.kind == "barrier") {
    go = &kit::Solid(scene_, "Barrier", &parent, o.pose, {2.6f, 1.0f, 0.3f}, kBarrier);
  } else if (o.kind == "parkedCar") {
    go = &kit::Solid(scene_, "ParkedCar", &parent, o.pose, {1.8f, 1.4f, 4.3f}, kParkedCar);
    ParkedCarWheels(*go, o.wheelSpeed);
  } else {
    go = &kit::Solid(scene_, "Kerb", &parent, o.pose, {3.0f, 0.15f, 0.3f}, kKerb);
  }
  // Comes after ParkedCarWheels, so colliders placed beneath the parked car by then are collected
  // too. Contact with an ignored obstacle is treated like contact with the ground.
  if (o.ignore) {
    for (BoxCollider* c : go->GetComponentsInChildren<BoxCollider>(true)) parking_->toIgnore.emplace_back(*c);
  }
}

// Needs Destinations first, because plain_ is dereferenced for levels with a plain destination.
// PassengerStops must come afterwards, as it looks its levels up in the list filled here.
void LevelSceneBuilder::Levels() {
  const LevelCatalogue& catalogue = ContentData::Levels();
  GameObject& root = scene_.CreateObject("Levels");
  for (const LevelEntry& entry : catalogue.levels) {
    // The name is part of a contract: Tutorial finds its bay by the path
    // Levels/Level0/DestinationPoint, made of the root's name, this name and the name of the point
    // below.
    GameObject& go = scene_.CreateObject(fmt::format("Level{0}", entry.index), &root.transform());
    auto& level = go.AddComponent<Level>();
    level.currentModeType = static_cast<int>(entry.mode);
    level.hitsAllowed = entry.hitsAllowed;
    level.toLoadTraffic = entry.toLoadTraffic;
    level.toShowAds = entry.toShowAds;
    GameObject& spawn = kit::Empty(scene_, "Spawn", nullptr, entry.spawn);
    // Created without a parent and attached afterwards, so the pose from the data is taken as a
    // scene position and not as an offset from the level. The destination point and the plain
    // marker follow the same pattern.
    spawn.transform().SetParent(&go.transform());
    spawn.AddComponent<InstantiationPoint>();
    level.instantiationPoint = Ref<Transform>(spawn.transform());
    GameObject& destination = kit::Empty(scene_, "DestinationPoint", nullptr, entry.destination);
    destination.transform().SetParent(&go.transform());
    level.destinationPoint = Ref<Transform>(destination.transform());
    GameObject& checkpoints = scene_.CreateObject("Checkpoints", &go.transform());
    Checkpoint& set = checkpoints.AddComponent<Checkpoint>();
    level.checkpointManager = Ref<Checkpoint>(set);
    Checkpoints(level, entry, set);
    GameObject& elements = scene_.CreateObject("Elements", &go.transform());
    // Obstacles, countdown and tutorial objects hang under this one object, so a level's furniture
    // can be switched on or off together.
    level.levelElements = Ref<GameObject>(elements);
    for (const ObstacleEntry& o : entry.obstacles) Obstacle(o, elements.transform());
    Countdown(entry, elements);

    // The plain destination is optional; without it a level gets neither the placing step nor the
    // reverse rule, and plain_ is left alone.
    if (entry.plainDestination) {
      GameObject& marker = kit::Empty(scene_, "PlainDestinationPoint", nullptr, *entry.plainDestination);
      marker.transform().SetParent(&go.transform());
      auto& place = go.AddComponent<PlaceAtMarker>();
      place.target = Ref<Transform>(plain_->transform());
      place.marker = Ref<Transform>(marker.transform());
      // Bound by method name, so renaming Apply on PlaceAtMarker needs the same change here. The
      // placing is registered ahead of the reverse rule and ahead of the tutorial's steps.
      level.toDoOnStartLevel.AddPersistent(place, "Apply");
      // With checkpoints, the last one switches the destination on.
      if (entry.checkpoints.empty()) level.toOpen.emplace_back(plain_->gameObject());
      // Added even when reverseParking is false: the destination is shared, so each level using it
      // brings its own value instead of relying on what an earlier level set.
      auto& rule = go.AddComponent<ReverseParkingRule>();
      rule.destination = Ref<FinalDestination>(*plain_);
      rule.reverseParking = entry.reverseParking;
      level.toDoOnStartLevel.AddPersistent(rule, "Apply");
    }
    if (entry.tutorialHand) Tutorial(level, elements);
    // The position in allLevels is the position in the catalogue, but PassengerStops indexes the
    // list by entry.index. The two agree only while the catalogue is listed in index order
    // starting at 0.
    levelController_->allLevels.emplace_back(level);
  }
  // A negative value means there is no free roam level. Any other value must be a valid position
  // in the list just built, which is why this waits until after the loop.
  if (catalogue.freeRoamLevel >= 0) levelController_->freeRoam = levelController_->allLevels[catalogue.freeRoamLevel];
}

// The first level's tutorial: a hand over the bay, a message, and the hints
// closing in time.
void LevelSceneBuilder::Tutorial(Level& level, GameObject& elements) {
  GameObject& tutorial = scene_.CreateObject("Tutorial", &elements.transform());
  auto& maker = tutorial.AddComponent<TutorialMaker>();
  // Listens to the event asset that the precision bay holds as onDoneParking, which links the
  // tutorial to the parking without a direct reference between them.
  maker.listener.Event = assets_.onDoneParking;
  GameObject& hand =
      kit::Solid(scene_, "Hand", &tutorial.transform(), {}, {0.6f, 0.9f, 0.2f}, {1.0f, 0.85f, 0.7f, 1.0f}, false);
  hand.SetActive(false);
  maker.handTransform = Ref<Transform>(hand.transform());
  maker.offsetToPlace = {0.0f, 2.5f, 0.0f};
  maker.MovementY = 0.6f;
  // Placed under the HUD and not under the level's elements, so switching the elements off does
  // not hide it. CloseInTime below takes care of that after 6 seconds.
  GameObject& message = kit::Panel(scene_, "TutorialMessage", hud_->transform(), false);
  maker.textMessage = Ref<GameObject>(message);
  maker.textMessageText = Ref<Text>(kit::Label(scene_, "Text", message.transform(), ""));
  auto& pop = message.AddComponent<TweenAnimation>();
  pop.kind = TweenAnimation::Kind::PunchScale;
  pop.endValue = {0.2f, 0.2f, 0.2f};
  pop.duration = 0.4f;
  // Kept from playing by itself, so the punch has to be started explicitly by whoever shows the
  // message.
  pop.autoPlay = false;
  message.AddComponent<CloseInTime>().timeDelay = 6.0f;
  // When the level opens, point at its bay and say what to do.
  level.toDoOnStartLevel.AddPersistent(maker, "ChangeAnimatedType", {1});
  // The path names the level with index 0, so the tutorialHand flag belongs on that entry. The
  // hand's type is registered before this step and the text after it.
  level.toDoOnStartLevel.AddPersistent(maker, "GenerateAtPoint", {std::string("Levels/Level0/DestinationPoint")});
  level.toDoOnStartLevel.AddPersistent(maker, "SendTextMessage", {std::string("Drive into the blue bay and stop")});
  // The level's own hold: the car stops briefly when it is parked.
  level.OnLevelCompleteEvent.AddPersistent(*stopPlayer_, "StopPlayerVelocity");
}

}  // namespace kerbside
