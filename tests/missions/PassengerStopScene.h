#pragma once
// A small passenger-mission scene: flat ground, a car carrying its passenger paths (in at
// its right-hand door, out the same way), a door animator, a fixed camera and two seated
// passengers, and stops along +z built as the level scene builds them. Tests roll the car
// through the stops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/PassengerPickupController.h"
#include "missions/PassengerSelector.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicles/VehicleScene.h"
#include "support/TestWorld.h"
#include "traffic/VehicleWaypoints.h"
#include "traffic/Waypoint.h"
#include "traffic/WaypointMover.h"
#include "traffic/WaypointsHolder.h"

namespace kerbside {

class PassengerStopTest : public ::testing::Test {
 protected:
  // A path under `parent` through local points.
  static WaypointsHolder& LocalPath(const std::string& name, Transform& parent, const std::vector<Vector3>& points) {
    GameObject& root = GameObject::Create(name, &parent);
    for (size_t i = 0; i < points.size(); ++i) {
      GameObject& p = GameObject::Create("Point" + std::to_string(i), &root.transform());
      p.transform().SetLocalPosition(points[i]);
      p.AddComponent<Waypoint>();
    }
    return root.AddComponent<WaypointsHolder>();
  }

  // A passenger standing at `at`, its walker waiting switched off.
  static WaypointMover& Passenger(const std::string& name, Vector3 at, Transform* parent = nullptr) {
    GameObject& go = GameObject::Create(name, parent);
    go.transform().SetPosition(at);
    go.AddComponent<Animator>();
    auto& walker = go.AddComponent<WaypointMover>();
    walker.movementSpeed = 2.0f;
    walker.SetEnabled(false);
    return walker;
  }

  void SetUp() override {
    world.Build([&] {
      MakeGround();
      car = &MakeCar("Car");
      Transform& c = car->transform();
      door = &GameObject::Create("Door", &c).AddComponent<Animator>();
      paths = &car->gameObject().AddComponent<VehicleWaypoints>();
      paths->waypointIn = Ref<WaypointsHolder>(LocalPath("In", c, {{3, 0, 0}, {1.2f, 0, 0}, {0.3f, 0, 0}}));
      paths->wayPointOut = Ref<WaypointsHolder>(LocalPath("Out", c, {{0.3f, 0, 0}, {1.2f, 0, 0}, {3, 0, 0}, {5, 0, 3}}));
      paths->staticCam = Ref<GameObject>(GameObject::Create("StaticCam", &c));
      for (const char* seat : {"SeatedA", "SeatedB"}) {
        WaypointMover& seated = Passenger(seat, Vec3::zero, &c);
        seated.transform().SetLocalPosition({0.2f, 0.6f, -0.5f});
        paths->levelTwoPassengers.emplace_back(seated.gameObject());
      }
      hud = &GameObject::Create("HUD");
      fader = &GameObject::Create("Fader");
      fader->SetActive(false);
    });
    world.Step();
    car->canControl = false;
  }

  // A stop at z across the car's way; a pick-up stop gets a selector of three candidates
  // standing on the kerb to its right.
  PassengerPickupController& Stop(float z, bool dropOff, bool forBus = false) {
    PassengerPickupController* stop = nullptr;
    world.Build([&] {
      GameObject& go = GameObject::Create(dropOff ? "DropOff" : "PickUp");
      go.transform().SetPosition({0, 0, z});
      auto& box = go.AddComponent<BoxCollider>();
      box.SetSize({4, 2, 4});
      box.SetCenter({0, 1, 0});
      box.SetTrigger(true);
      go.AddComponent<MeshFilter>().mesh = Mesh::Box({4, 0.03f, 4});
      go.AddComponent<MeshRenderer>();
      stop = &go.AddComponent<PassengerPickupController>();
      stop->isDropOff = dropOff;
      stop->isForBus = forBus;
      stop->gameplayUI = Ref<GameObject>(hud);
      stop->fader = Ref<GameObject>(fader);
      stop->busStopRenderer = Ref<GameObject>(GameObject::Create("Shelter", &go.transform()));
      if (forBus) {
        GameObject& last = GameObject::Create("LastWaypoint", &go.transform());
        last.transform().SetLocalPosition({3, 0, 0});
        auto& lastBox = last.AddComponent<BoxCollider>();
        last.AddComponent<Waypoint>();
        stop->busLastWaypointCollider = Ref<Collider>(lastBox);
      }
      if (!dropOff) {
        auto& selector = go.AddComponent<PassengerSelector>();
        selector.pickUpController = Ref<PassengerPickupController>(*stop);
        for (int i = 0; i < 3; ++i) {
          WaypointMover& candidate = Passenger("Candidate" + std::to_string(i), {3.0f, 0, z - 1.0f + i});
          selector.passengers.emplace_back(candidate.gameObject());
        }
      }
    });
    world.Step();
    return *stop;
  }

  // Rolls the car from where it is along +z at `speed` until it drives into `stop`.
  void RollInto(PassengerPickupController& stop, float speed = 6.0f) {
    car->rigidbody()->SetVelocity({0, 0, speed});
    ASSERT_TRUE(world.StepUntil([&] { return stop.entered(); }, 30.0f / speed + 2.0f));
    entered = Time::unscaledTime;
  }
  // Runs until `seconds` of real time after the entry.
  void RunTo(double seconds) {
    while (Time::unscaledTime - entered < seconds - 1e-6) world.Step();
  }
  void RunToTheEnd(PassengerPickupController& stop) {
    ASSERT_TRUE(world.StepUntil([&] { return stop.finished(); }, 12.0f));
  }
  int DoorCount(const std::string& trigger) const {
    int n = 0;
    for (const std::string& e : door->history()) n += e == "SetTrigger " + trigger;
    return n;
  }
  std::vector<std::string> Aboard() const {
    std::vector<std::string> names;
    for (const auto& p : paths->vehiclePassengers) names.push_back(p->gameObject().name());
    return names;
  }
  static std::vector<std::string> Names(const std::vector<Ref<WaypointMover>>& walkers) {
    std::vector<std::string> names;
    for (const auto& p : walkers) names.push_back(p->gameObject().name());
    return names;
  }

  TestWorld world;
  VehicleController* car = nullptr;
  Animator* door = nullptr;
  VehicleWaypoints* paths = nullptr;
  GameObject* hud = nullptr;
  GameObject* fader = nullptr;
  double entered = 0.0;
};

}  // namespace kerbside
