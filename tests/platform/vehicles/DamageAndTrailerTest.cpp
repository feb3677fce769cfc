// Damage reports from collisions, and trailers hitched to and unhitched from a car.

#include <gtest/gtest.h>

#include "platform/physics/Physics.h"
#include "platform/vehicles/TruckTrailer.h"
#include "platform/vehicles/VehicleDamageReceiver.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"
#include "VehicleScene.h"

namespace kerbside {
namespace {

// Stands in for the game's hit counter.
class HitCounter : public Behaviour, public VehicleDamageReceiver {
 public:
  // Counts calls over the whole test and is never set back, so a test with several collisions sees
  // their sum.
  int hits = 0;
  void TakeDamage() override { ++hits; }
};

// Gives each test a settled car and a hit counter on a separate object. The fixture never hands
// the counter to the car, so a counted hit also shows that the car found its receiver.
class DamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name must exist before tests build a mask from "TrafficAI"; it stands for layer 8.
    Layers::SetName(8, "TrafficAI");
    world.Build([&] {
      MakeGround();
      car = &MakeCar();
      counter = &GameObject::Create("Damage").AddComponent<HitCounter>();
    });
    world.StepSeconds(0.3f);
    car->useDamage = true;
    // The threshold of 5 separates the two test speeds: ramming at 12 counts as a hit, touching
    // the wall at 3 does not.
    car->minimumCollisionForce = 5.0f;
  }
  // A wall 10 m ahead on `layer`; the car runs into it at `speed` m/s.
  void RamWall(float speed, int layer = 0) {
    GameObject& wall = world.Create("Wall");
    wall.SetLayer(layer);
    wall.transform().SetPosition(Vector3(0.0f, 1.0f, 10.0f));
    // The wall is 1 m deep around z = 10, so its near face is at 9.5.
    wall.AddComponent<BoxCollider>().SetSize(Vector3(6.0f, 2.0f, 1.0f));
    // With control off, the speed set next is what carries the car to the wall.
    car->canControl = false;
    car->rigidbody()->SetVelocity(Vector3(0.0f, 0.0f, speed));
    // Allows the time to cover 8 m plus half a second for the impact: about 1.17 s at 12 m/s and
    // 3.17 s at 3 m/s.
    world.StepSeconds(8.0f / speed + 0.5f);
  }

  TestWorld world;
  VehicleController* car = nullptr;
  HitCounter* counter = nullptr;
};

// Checks both records of a hit, the receiver's count and the car's own, then that Repair clears
// the car's.
TEST_F(DamageTest, AHardCollisionCallsTheDamageReceiverOnce) {
  RamWall(12.0f);
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(car->damageCount(), 1);
  EXPECT_LT(car->transform().position().z, 8.0f) << "the wall stopped it";
  car->Repair();
  EXPECT_EQ(car->damageCount(), 0);
}

TEST_F(DamageTest, AWallOfSeveralCollidersHitAtOnceIsOneHit) {
  GameObject& wall = world.Create("Wall");
  wall.transform().SetPosition(Vector3(0.0f, 1.0f, 10.0f));
  // The two boxes are 2 m wide and centred at -1 and 1, so they meet at x = 0, right in front of
  // the car, and are struck together.
  for (float x : {-1.0f, 1.0f}) {
    GameObject& part = world.Create("Part", &wall.transform());
    part.transform().SetLocalPosition(Vector3(x, 0.0f, 0.0f));
    part.AddComponent<BoxCollider>().SetSize(Vector3(2.0f, 2.0f, 1.0f));
  }
  car->canControl = false;
  car->rigidbody()->SetVelocity(Vector3(0.0f, 0.0f, 12.0f));
  world.StepSeconds(1.5f);
  // Unhindered, 1.5 s at 12 m/s would take the car to about 18, so staying below 8 proves the
  // impact.
  EXPECT_LT(car->transform().position().z, 8.0f) << "it did hit the wall";
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(car->damageCount(), 1);
}

TEST_F(DamageTest, ASoftCollisionDoesNot) {
  RamWall(3.0f);
  // Without this check the test would also pass if the car never got near the wall.
  EXPECT_GT(car->transform().position().z, 5.0f) << "it did reach the wall";
  EXPECT_EQ(counter->hits, 0);
}

// Both cases repeat the hard impact that normally counts. The wall stands on layer 0, which the
// "TrafficAI" mask leaves out.
TEST_F(DamageTest, NothingWithDamageOffOrAgainstALayerOutsideTheFilter) {
  struct Case {
    const char* what;
    bool useDamage;
    LayerMask filter;
  };
  for (const Case& c : {Case{"damage off", false, LayerMask::Everything()},
                        Case{"layer filtered out", true, LayerMask::GetMask({"TrafficAI"})}}) {
    SCOPED_TRACE(c.what);
    car->useDamage = c.useDamage;
    car->damageFilter = c.filter;
    RamWall(12.0f);
    EXPECT_EQ(counter->hits, 0);
    // Clears the wall and puts the car back at rest, so the second case has the same run-up as the
    // first.
    Destroy(GameObject::Find("Wall"));
    car->transform().SetPositionAndRotation(Vec3::zero, Quat::identity);
    car->rigidbody()->SetVelocity(Vec3::zero);
    world.StepSeconds(0.5f);
  }
}

// The counterpart of the filtered case above: same mask, but the wall is on layer 8, so the hit
// counts.
TEST_F(DamageTest, AFilteredLayerThatIsListedCounts) {
  car->damageFilter = LayerMask::GetMask({"TrafficAI"});
  RamWall(12.0f, 8);
  EXPECT_EQ(counter->hits, 1);
}

class TrailerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Build([&] {
      MakeGround();
      car = &MakeCar("Truck");
      // A two-wheeled trailer behind the truck, its hitch at the truck's tail.
      GameObject& t = GameObject::Create("Trailer");
      t.SetTag("Trailer");
      t.transform().SetPosition(Vector3(0.0f, 0.0f, -5.0f));
      t.AddComponent<Rigidbody>().SetMass(800.0f);
      GameObject& box = GameObject::Create("Bed", &t.transform());
      box.transform().SetLocalPosition(Vector3(0.0f, 0.9f, 0.0f));
      box.AddComponent<BoxCollider>().SetSize(Vector3(1.8f, 0.8f, 3.6f));
      trailer = &t.AddComponent<TruckTrailer>();
      // Given in the trailer's own space: with the trailer at z = -5, the hitch lies at -2.5 in
      // the world.
      trailer->hitchPoint = Vector3(0.0f, 0.6f, 2.5f);
      for (float x : {-0.8f, 0.8f}) {
        GameObject& wheel = GameObject::Create("Wheel", &t.transform());
        wheel.transform().SetLocalPosition(Vector3(x, 0.35f, -0.6f));
        // Each wheel entry only points to the transform of its child object; both count as rear
        // wheels.
        VehicleWheel w;
        w.model = &wheel.transform();
        w.axle = WheelAxle::Rear;
        trailer->wheels.push_back(w);
      }
    });
    world.StepSeconds(0.5f);
  }
  // Measured between the two origins, not from bumper to bed: about 5 m with the truck at the
  // world's origin.
  float Gap() { return Vec3::Distance(car->transform().position(), trailer->transform().position()); }

  TestWorld world;
  VehicleController* car = nullptr;
  TruckTrailer* trailer = nullptr;
};

TEST_F(TrailerTest, AnUnhitchedTrailerStandsStill) {
  EXPECT_FALSE(trailer->attached());
  const Vector3 parked = trailer->transform().position();
  world.StepSeconds(1.0f);
  EXPECT_LT(Vec3::Distance(trailer->transform().position(), parked), 0.05f);
}

// Runs one trailer through towing, stopping and release. The gap is taken before hitching, as the
// measure for both halves.
TEST_F(TrailerTest, AHitchedTrailerFollowsAndAnUnhitchedOneStays) {
  const float gap = Gap();
  ASSERT_TRUE(trailer->Attach(*car));
  EXPECT_TRUE(trailer->attached());
  EXPECT_EQ(trailer->towingVehicle(), car);
  EXPECT_EQ(car->attachedTrailer(), trailer);
  car->input().throttle = 1.0f;
  world.StepSeconds(2.5f);
  EXPECT_GT(car->transform().position().z, 5.0f);
  EXPECT_NEAR(Gap(), gap, 0.3f) << "the trailer kept its distance";
  EXPECT_NEAR(trailer->transform().position().x, 0.0f, 0.3f);

  car->input().throttle = 0.0f;
  car->input().brake = 1.0f;
  // Set before the brake is held for two seconds, so that holding it does not turn into reversing.
  VehicleSettings::Current().autoReverse = false;
  world.StepSeconds(2.0f);
  // Released after braking, so the trailer has little speed left to roll on with and the 0.3 limit
  // below can hold.
  trailer->Detach();
  EXPECT_FALSE(trailer->attached());
  EXPECT_EQ(car->attachedTrailer(), nullptr);
  const Vector3 left = trailer->transform().position();
  car->input().brake = 0.0f;
  car->input().throttle = 1.0f;
  world.StepSeconds(2.0f);
  EXPECT_GT(Gap(), gap + 3.0f) << "the truck drove away";
  EXPECT_LT(Vec3::Distance(trailer->transform().position(), left), 0.3f) << "the trailer stayed";
}

TEST_F(TrailerTest, ATrailerPlacedUnderTheTruckAsAChildIsReleasedOnUnhitching) {
  // The towing job parents the trailer to the truck, places it, then hitches it.
  trailer->transform().SetParent(&car->transform(), true);
  trailer->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -5.0f));
  ASSERT_TRUE(trailer->Attach(*car));
  car->input().throttle = 1.0f;
  world.StepSeconds(1.5f);
  trailer->Detach();
  // Detach must clear the parent as well as the hitch; as a child, the trailer would still be
  // carried along by the truck's transform.
  EXPECT_EQ(trailer->transform().parent(), nullptr);
  const Vector3 left = trailer->transform().position();
  world.StepSeconds(1.5f);
  // This trailer is let go while moving, without braking first, so it may roll further than the
  // 0.3 allowed above.
  EXPECT_LT(Vec3::Distance(trailer->transform().position(), left), 0.6f);
  EXPECT_GT(Gap(), 8.0f);
}

// A refused hitch must not block a later one: the same pair hitches once the body is back.
TEST_F(TrailerTest, HitchingNeedsBothBodiesInTheWorld) {
  trailer->rigidbody()->SetEnabled(false);
  EXPECT_FALSE(trailer->Attach(*car));
  EXPECT_TRUE(world.LogContains("cannot hitch"));
  trailer->rigidbody()->SetEnabled(true);
  ASSERT_TRUE(trailer->Attach(*car));
  // The trailer's body leaving the world ends the hitch.
  trailer->rigidbody()->SetEnabled(false);
  // Checked without a step in between: switching the body off must clear the link on both sides at
  // once.
  EXPECT_FALSE(trailer->attached());
  EXPECT_EQ(car->attachedTrailer(), nullptr);
}

}  // namespace
}  // namespace kerbside
