// Pedestrians: struck by a vehicle faster than 3.5 units per second they die and their path
// goes 3 s later; slower, nothing happens; zones on their path change the walk.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicles/VehicleScene.h"
#include "traffic/CivilianController.h"
#include "traffic/HoldSpeed.h"
#include "traffic/WalkerScene.h"

namespace kerbside {
namespace {

struct Pedestrian {
  GameObject* path = nullptr;  // the grandparent, removed when the pedestrian dies
  CivilianController* civilian = nullptr;
  WaypointMover* walker = nullptr;
  Animator* anim = nullptr;

  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(anim->history().begin(), anim->history().end(), entry));
  }
};

// A pedestrian at `at` under Path/Walkers, walking its path as the town's do (bus walkers
// have no 8 s life) at the walking pace.
Pedestrian MakePedestrian(TestWorld& world, Vector3 at, const std::vector<Vector3>& way, bool withGrandparent = true) {
  WaypointsHolder& holder = MakePath(world, "Way", way);
  Pedestrian p;
  world.Build([&] {
    p.path = &GameObject::Create("PedestrianPath");
    GameObject& walkers = GameObject::Create("Walkers", withGrandparent ? &p.path->transform() : nullptr);
    GameObject& body = GameObject::Create("Pedestrian", &walkers.transform());
    body.transform().SetPosition(at);
    auto& rb = body.AddComponent<Rigidbody>();
    rb.SetMass(70.0f);
    rb.SetUseGravity(false);
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter({0, 0.9f, 0});
    p.anim = &body.AddComponent<Animator>();
    p.walker = &body.AddComponent<WaypointMover>();
    p.walker->waypointsHolder = Ref<WaypointsHolder>(holder);
    p.walker->isBus = true;
    p.walker->movementSpeed = CivilianController::kWalkSpeed;
    p.civilian = &body.AddComponent<CivilianController>();
  });
  return p;
}

struct HitCase {
  const char* name;
  float speed;
  bool dies;
};
std::ostream& operator<<(std::ostream& os, const HitCase& c) { return os << c.name; }

class PedestrianHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(PedestrianHit, DiesOnlyWhenTheVehicleIsFasterThanThreeAndAHalf) {
  const HitCase& c = GetParam();
  TestWorld world;
  world.Build([] { MakeGround(); });
  Pedestrian p = MakePedestrian(world, {0, 0, 6}, {{0, 0, 6}, {0, 0, 7}});
  p.walker->Pause();
  Ref<GameObject> path(p.path);
  VehicleController& car = MakeCar("Car");
  car.canControl = false;
  // A second collider on the car: one contact is still one death.
  GameObject& bumper = world.Create("Bumper", &car.transform());
  bumper.transform().SetLocalPosition({0, 0.6f, 2.0f});  // flush with the body: both touch at once
  bumper.AddComponent<BoxCollider>().SetSize({1.8f, 0.3f, 0.2f});
  car.gameObject().AddComponent<HoldSpeed>().metresPerSecond = c.speed;
  // The car's nose reaches the pedestrian within a second and a half.
  world.StepUntil([&] { return p.civilian->dead(); }, 2.0f);

  EXPECT_EQ(p.civilian->dead(), c.dies);
  EXPECT_EQ(p.walker->enabled(), !c.dies);
  EXPECT_EQ(p.walker->GetComponent<Rigidbody>()->isKinematic(), c.dies);
  EXPECT_EQ(p.walker->GetComponent<CapsuleCollider>()->enabled(), !c.dies);
  world.StepSeconds(0.5f);  // the car pushes on
  EXPECT_EQ(p.Count("SetTrigger Die"), c.dies ? 1 : 0);
  Time::timeScale = 0.0f;  // the removal runs on real time
  world.StepSeconds(2.3f);
  EXPECT_TRUE(path) << "still there within 3 s of the hit";
  world.StepSeconds(0.3f);
  EXPECT_EQ(static_cast<bool>(path), !c.dies);
  Time::timeScale = 1.0f;
}

INSTANTIATE_TEST_SUITE_P(Speeds, PedestrianHit,
                         ::testing::Values(HitCase{"ThreeUnitsASecondLeavesItStanding", 3.0f, false},
                                           HitCase{"FourUnitsASecondKillsIt", 4.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CivilianTest, APedestrianWithoutAGrandparentTakesOnlyItselfAway) {
  TestWorld world;
  world.Build([] { MakeGround(); });
  Pedestrian p = MakePedestrian(world, {0, 0, 6}, {{0, 0, 6}}, /*withGrandparent=*/false);
  Ref<GameObject> parent(p.civilian->transform().parent()->gameObject());
  Ref<CivilianController> self(p.civilian);
  VehicleController& car = MakeCar("Car");
  car.gameObject().AddComponent<HoldSpeed>().metresPerSecond = 6.0f;
  world.StepSeconds(5.0f);
  EXPECT_FALSE(self);
  EXPECT_TRUE(parent);
  EXPECT_TRUE(p.path) << "an unrelated object of the same name stays";
}

TEST(CivilianTest, ZonesOnThePathChangeTheWalk) {
  TestWorld world;
  Pedestrian p = MakePedestrian(world, {0, 0, 0}, {{0, 0, 40}});
  // The obstacle check, which returns to the cruising speed every frame, is on: the zones
  // change that speed too, and they are no obstacles.
  p.walker->preventCollisionDistance = 1.5f;
  const char* tags[] = {"Yawn", "Stretch", "Untagged", "Call", "Run", "StopRun"};
  for (int i = 0; i < 6; ++i) {
    GameObject& zone = world.Create(std::string("Zone") + tags[i]);
    zone.SetTag(tags[i]);
    zone.transform().SetPosition({0, 1, 3.0f + 5.0f * i});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({3, 3, 0.5f});
    box.SetTrigger(true);
  }
  ASSERT_TRUE(world.StepUntil([&] { return p.walker->transform().position().z > 24.0f; }, 12.0f));
  EXPECT_FLOAT_EQ(p.walker->movementSpeed, CivilianController::kRunSpeed) << "running from the Run zone on";
  EXPECT_TRUE(p.anim->GetBool("Run"));
  ASSERT_TRUE(world.StepUntil([&] { return p.walker->transform().position().z > 29.0f; }, 5.0f));
  EXPECT_FLOAT_EQ(p.walker->movementSpeed, CivilianController::kWalkSpeed);
  EXPECT_FALSE(p.anim->GetBool("Run"));
  std::vector<std::string> set(p.anim->history().begin(), p.anim->history().end());
  EXPECT_EQ(set, (std::vector<std::string>{"SetTrigger Yawn", "SetTrigger Stretch", "SetTrigger Call",
                                           "SetBool Run true", "SetBool Run false"}));
  p.civilian->PlayAnimation("Wave");
  EXPECT_EQ(p.Count("SetTrigger Wave"), 1);
}

}  // namespace
}  // namespace kerbside
