/*
 * Adds a door, passenger paths, a side camera, fires and seated figures to a car, all as its
 * children and sized from its catalogue entry. The door, paths, camera and seats are placed from
 * one door position, so they move together when it changes. The paths, camera, fires and figures
 * are handed over through VehicleWaypoints.
 */
#include "content/VehiclePassengers.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "content/DoorSwing.h"
#include "content/PassengerFigure.h"
#include "content/SceneKit.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/engine/Scene.h"
#include "platform/render/ParticleSystem.h"
#include "traffic/VehicleWaypoints.h"
#include "traffic/Waypoint.h"
#include "traffic/WaypointMover.h"
#include "traffic/WaypointsHolder.h"

namespace kerbside {
namespace {

// Above the chase camera while it is on.
constexpr int kStaticCamPriority = 20;

// Built once and shared by every door, so it must hold nothing that belongs to one vehicle. A
// transition lists from, to and trigger.
std::shared_ptr<AnimatorController> DoorController() {
  static const auto controller = [] {
    auto c = std::make_shared<AnimatorController>("Door");
    c->AddState("Closed").AddState("Open");
    c->AddParameter("Open", AnimatorController::ParameterType::Trigger);
    c->AddParameter("Close", AnimatorController::ParameterType::Trigger);
    c->AddTransition({"Closed", "Open", "Open"});
    c->AddTransition({"Open", "Closed", "Close"});
    return c;
  }();
  return controller;
}

// Points are local to the car, so a path moves with it. Their order in the list is the order of
// the children.
WaypointsHolder& Path(Scene& scene, const std::string& name, Transform& car, const std::vector<Vector3>& points) {
  GameObject& root = scene.CreateObject(name, &car);
  for (size_t i = 0; i < points.size(); ++i) {
    GameObject& point = scene.CreateObject(fmt::format("Point{0}", i), &root.transform());
    point.transform().SetLocalPosition(points[i]);
    point.AddComponent<Waypoint>();
  }
  return root.AddComponent<WaypointsHolder>();
}

}  // namespace

void VehiclePassengers::Add(Scene& scene, GameObject& car, const VehicleEntry& entry) {
  Transform& root = car.transform();
  const Vector3 body = entry.body;
  const float floor = entry.wheelRadius + 0.1f;
  const float side = body.x * 0.5f;
  // The door: just behind the front wheels on a car, at the very front on a long vehicle.
  const float doorZ = body.z > 8.0f ? body.z * 0.5f - 1.4f : entry.wheelBase * 0.25f;

  // Hinged at its front edge, the panel behind the hinge.
  GameObject& door = scene.CreateObject("Door", &root);
  // The hinge is half the panel's 1.1 length ahead of doorZ, so the closed door is centred on
  // doorZ. A body 12 long puts doorZ at 4.6; a car with a 2.6 wheel base, at 0.65.
  door.transform().SetLocalPosition({side + 0.02f, floor, doorZ + 0.55f});
  auto& animator = door.AddComponent<Animator>();
  animator.SetController(DoorController());
  // Unscaled time lets the door move even while the game's time scale is zero.
  animator.updateMode = Animator::UpdateMode::UnscaledTime;
  const float height = std::min(1.9f, body.y * 0.8f);
  GameObject& panel = scene.CreateObject("Panel", &door.transform());
  panel.transform().SetLocalPosition({0.0f, height * 0.5f, -0.55f});
  kit::Paint(panel, {0.05f, height, 1.1f}, {0.15f, 0.15f, 0.18f, 1.0f});
  auto& swing = door.AddComponent<DoorSwing>();
  swing.animator = Ref<Animator>(animator);

  auto& paths = car.AddComponent<VehicleWaypoints>();
  const float seatY = entry.wheelRadius + 0.2f;
  const Vector3 kerb{side + 2.0f, 0.0f, doorZ};
  const Vector3 atDoor{side + 0.4f, 0.0f, doorZ};
  const Vector3 seat{side - 0.6f, seatY, doorZ - 0.8f};
  // The way out below repeats these points backwards and adds one 1.5 further out and 4 ahead.
  paths.waypointIn = Ref<WaypointsHolder>(Path(scene, "WayIn", root, {kerb, atDoor, seat}));
  paths.wayPointOut =
      Ref<WaypointsHolder>(Path(scene, "WayOut", root, {seat, atDoor, kerb, kerb + Vector3(1.5f, 0.0f, 4.0f)}));

  GameObject& cam = kit::Empty(scene, "StaticCam", &root, {{side + 7.0f, 2.5f, doorZ + 6.0f}, 0.0f});
  auto& view = cam.AddComponent<VirtualCamera>();
  view.priority = kStaticCamPriority;
  view.lookAt = Ref<Transform>(door.transform());
  cam.SetActive(false);  // off from the start: the chase camera shows the spawn
  paths.staticCam = Ref<GameObject>(cam);

  for (float x : {-0.4f, 0.4f}) {
    GameObject& fire = scene.CreateObject("Fire", &root);
    fire.transform().SetLocalPosition({x * body.x, floor + body.y, body.z * 0.3f});
    // Set to play when the object wakes, so activating a fire is enough to light it.
    fire.AddComponent<ParticleSystem>().playOnAwake = true;
    fire.SetActive(false);
    paths.fires.emplace_back(fire);
  }

  for (int i = 0; i < entry.seatedPassengers; ++i) {
    // Two seats a row, with the row found by integer division: figure 3 gets column 1, row 1, so x
    // is side - 1.3 and z is doorZ - 2.8.
    const kit::Pose at{{side - 0.6f - 0.7f * (i % 2), seatY, doorZ - 1.6f - 1.2f * (i / 2)}, 0.0f};
    WaypointMover& seated =
        PassengerFigure::Build(scene, fmt::format("Passenger{0}", i), &root, at, PassengerFigure::Clothes(i + 3));
    paths.levelTwoPassengers.emplace_back(seated.gameObject());
  }
}

}  // namespace kerbside
