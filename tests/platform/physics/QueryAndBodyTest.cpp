// Rays (nearest hit, masks, triggers, moved colliders), collision ignoring between bodies,
// and the rigid body's switches: constraints, kinematic, gravity.

#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Base for the ray tests, and for the body tests further down. It names the layers that the masks
// look up and owns a fresh world for each test, with a helper for static boxes.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names have to be set before a test calls GetMask, which finds layers by these strings.
    Layers::SetName(8, "TrafficAI");
    Layers::SetName(9, "Vehicle");
  }
  // A unit box centred at `at` on `layer`.
  GameObject& Box(const std::string& name, Vector3 at, int layer = 0) {
    // Without a rigid body the box is static. Its faces lie 0.5 from `at`, so a ray along z from
    // the origin meets a box at z = 5 after 4.5.
    GameObject& go = world.Create(name);
    go.SetLayer(layer);
    go.transform().SetPosition(at);
    go.AddComponent<BoxCollider>();
    return go;
  }
  TestWorld world;
};

TEST_F(QueryTest, RaycastReturnsTheNearestHitOnTheMaskedLayers) {
  Box("Near", Vector3(0, 0, 5), 8);
  Box("Far", Vector3(0, 0, 10), 9);
  struct Case {
    const char* what;
    LayerMask mask;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
  };
  // The boxes at z = 5 and z = 10 have their near faces at 4.5 and 9.5. A reach of 4 stops short
  // of the first face, and a mask without the near box's layer lets the ray pass through it to the
  // far one. The distance in the rows without a hit is not read.
  const Case cases[] = {
      {"everything", LayerMask::Everything(), Physics::kInfinity, "Near", 4.5f},
      {"only the far layer", LayerMask::GetMask({"Vehicle"}), Physics::kInfinity, "Far", 9.5f},
      {"both layers by name", LayerMask::GetMask({"TrafficAI", "Vehicle"}), 100.0f, "Near", 4.5f},
      {"too short", LayerMask::Everything(), 4.0f, nullptr, 0.0f},
      {"a layer with nothing on it", LayerMask::Of(3), 100.0f, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool found = Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1), hit, c.maxDistance, c.mask);
    ASSERT_EQ(found, c.expected != nullptr);
    // After a miss there is no hit to examine, so the checks below are skipped.
    if (!found) continue;
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at the origin and runs along z, so the z of the hit point equals the
    // distance. The normal points back towards the start of the ray.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
}

TEST_F(QueryTest, RaysHitTriggersUnlessToldNot) {
  GameObject& zone = Box("Zone", Vector3(0, 0, 3));
  zone.GetComponent<BoxCollider>()->SetTrigger(true);
  Box("Wall", Vector3(0, 0, 8));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3::zero, Vec3::forward, hit));
  EXPECT_EQ(hit.gameObject(), &zone);
  // Leaves triggers out for this call only, so the ray passes the zone at z = 3 and reaches the
  // wall behind it.
  ASSERT_TRUE(Physics::Raycast(Vec3::zero, Vec3::forward, hit, 100.0f, LayerMask::Everything(),
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  // Changes the default for rays that do not say how to treat triggers: the call below is the same
  // as the first one, yet now it finds the wall.
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast(Vec3::zero, Vec3::forward, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
}

TEST_F(QueryTest, RaysSeeCollidersWhereTheirTransformsAreNowWithoutAStep) {
  GameObject& box = Box("Box", Vector3(0, 0, 5));
  // This first ray sees the box in its old place, so the next one can only miss if the query
  // itself picks up the move. No step runs anywhere in this test.
  ASSERT_TRUE(Physics::Raycast(Vec3::zero, Vec3::forward, 10.0f));
  box.transform().SetPosition(Vector3(3, 0, 5));
  EXPECT_FALSE(Physics::Raycast(Vec3::zero, Vec3::forward, 10.0f));
  box.SetActive(false);
  // Aimed at the box's new place, so the miss is due to the deactivation. The same ray must hit
  // again once the box is active.
  EXPECT_FALSE(Physics::Raycast(Vector3(3, 0, 0), Vec3::forward, 10.0f));
  box.SetActive(true);
  EXPECT_TRUE(Physics::Raycast(Vector3(3, 0, 0), Vec3::forward, 10.0f));
}

// Between steps a ray brings up to date only what moved since the last query or step; each
// case moves things between rays in a way that must still be seen.
TEST_F(QueryTest, RaysBetweenStepsFollowEveryKindOfMove) {
  // Gives the name of the first object straight ahead within 20, or "-" for none. The test keeps
  // its unit boxes in lanes at least 10 apart in x, so each ray can meet only what stands in its
  // own lane.
  auto hitName = [](Vector3 from) {
    RaycastHit hit;
    return Physics::Raycast(from, Vec3::forward, hit, 20.0f) ? hit.gameObject()->name() : std::string("-");
  };
  // A box under a parent that moves: the child's pose changes with it.
  GameObject& holder = world.Create("Holder");
  GameObject& held = world.Create("Held", &holder.transform());
  held.transform().SetLocalPosition(Vector3(0, 0, 5));
  held.AddComponent<BoxCollider>();
  // A kinematic body with a child collider, moved by its root.
  GameObject& car = world.Create("Car");
  car.transform().SetPosition(Vector3(10, 0, 5));
  car.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& cab = world.Create("Cab", &car.transform());
  cab.AddComponent<BoxCollider>();
  GameObject& stray = Box("Stray", Vector3(20, 0, 5));
  // These rays bring the three objects up to date in their first places, so that everything after
  // them is a move the next ray has to notice.
  ASSERT_EQ(hitName(Vector3(0, 0, 0)), "Held");
  ASSERT_EQ(hitName(Vector3(10, 0, 0)), "Cab");
  ASSERT_EQ(hitName(Vector3(20, 0, 0)), "Stray");

  // Only the parent is written. The held box keeps its local z of 5 and so ends at (30, 0, 5).
  holder.transform().SetPosition(Vector3(30, 0, 0));
  car.transform().SetPosition(Vector3(40, 0, 5));
  car.transform().SetPosition(Vector3(50, 0, 5));  // twice before the next ray: the last place counts
  stray.transform().SetPosition(Vector3(60, 0, 5));
  stray.SetActive(false);  // moved and then taken out before any ray saw the move
  EXPECT_EQ(hitName(Vector3(0, 0, 0)), "-");
  EXPECT_EQ(hitName(Vector3(30, 0, 0)), "Held");
  EXPECT_EQ(hitName(Vector3(10, 0, 0)), "-");
  // The place in between was never seen by a ray and must leave no trace.
  EXPECT_EQ(hitName(Vector3(40, 0, 0)), "-");
  EXPECT_EQ(hitName(Vector3(50, 0, 0)), "Cab");
  EXPECT_EQ(hitName(Vector3(60, 0, 0)), "-");

  // Moved and destroyed before the next ray; then a move after a step.
  stray.SetActive(true);
  stray.transform().SetPosition(Vector3(70, 0, 5));
  // The move to x = 70 is still waiting to be picked up when the object goes, so neither the step
  // nor the ray after it may bring the box back.
  Destroy(stray);
  world.Step();
  EXPECT_EQ(hitName(Vector3(70, 0, 0)), "-");
  // Moves the holder again after a step: a step also takes in pending moves, and a change made
  // after it must be noticed anew.
  holder.transform().SetPosition(Vector3(80, 0, 0));
  EXPECT_EQ(hitName(Vector3(80, 0, 0)), "Held");
  EXPECT_EQ(hitName(Vector3(30, 0, 0)), "-");
}

TEST_F(QueryTest, RaysReportTheChildColliderOfABodyAndItsBody) {
  GameObject& car = world.Create("Car");
  car.transform().SetPosition(Vector3(0, 0, 10));
  auto& body = car.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  GameObject& cab = world.Create("Cab", &car.transform());
  cab.SetLayer(9);
  // The cab ends at z = 10 - 2 = 8 with its near face at 7.5, and the bed at z = 12 with its near
  // face at 11.5. The car has no collider of its own, so each hit names a child as the object and
  // the car's as the body.
  cab.transform().SetLocalPosition(Vector3(0, 0, -2));
  cab.AddComponent<BoxCollider>();
  GameObject& bed = world.Create("Bed", &car.transform());
  bed.SetLayer(8);
  bed.transform().SetLocalPosition(Vector3(0, 0, 2));
  bed.AddComponent<BoxCollider>();

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3::zero, Vec3::forward, hit, 100.0f, LayerMask::Everything()));
  EXPECT_EQ(hit.gameObject(), &cab);
  EXPECT_EQ(hit.rigidbody.get(), &body);
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  // The mask is tested against the layer of the child that holds the collider. The cab on layer 9
  // is skipped although it shares its body with the bed.
  ASSERT_TRUE(Physics::Raycast(Vec3::zero, Vec3::forward, hit, 100.0f, LayerMask::GetMask({"TrafficAI"})));
  EXPECT_EQ(hit.gameObject(), &bed) << "a child on another layer is looked through";
  EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
}

TEST_F(QueryTest, BadRaysHitNothing) {
  Box("Box", Vector3(0, 0, 5));
  // The box's near face is at 4.5, within a reach of 10, so the misses come from the zero
  // direction and from the reach of 0 or less.
  EXPECT_FALSE(Physics::Raycast(Vec3::zero, Vec3::zero, 10.0f));
  EXPECT_FALSE(Physics::Raycast(Vec3::zero, Vec3::forward, 0.0f));
  EXPECT_FALSE(Physics::Raycast(Vec3::zero, Vec3::forward, -1.0f));
  EXPECT_TRUE(Physics::Raycast(Vec3::zero, Vector3(0, 0, 7), 10.0f)) << "the direction need not be unit length";
}

TEST_F(QueryTest, IgnoredBodiesFallThroughEachOtherAndOthersDoNot) {
  GameObject& floor = Box("Floor", Vector3(0, -0.5f, 0));
  floor.GetComponent<BoxCollider>()->SetSize(Vector3(10, 1, 10));
  // The sphere starts with its lowest point 0.5 above the floor's top at y = 0. The two drops are
  // 4 apart in x and both lie over the floor, which reaches 5 to each side, so they differ only in
  // the ignored pair.
  auto drop = [&](const std::string& name, float x) -> GameObject& {
    GameObject& go = world.Create(name);
    go.transform().SetPosition(Vector3(x, 1.0f, 0));
    go.AddComponent<Rigidbody>();
    go.AddComponent<SphereCollider>().SetRadius(0.5f);
    return go;
  };
  GameObject& ghost = drop("Ghost", -2.0f);
  GameObject& ball = drop("Ball", 2.0f);
  Physics::IgnoreCollision(*ghost.GetComponent<Collider>(), *floor.GetComponent<Collider>());
  // Asked with the colliders in the opposite order to the call above, since an ignored pair has no
  // order.
  EXPECT_TRUE(Physics::GetIgnoreCollision(*floor.GetComponent<Collider>(), *ghost.GetComponent<Collider>()));
  world.StepSeconds(1.0f);
  // In 1 s of free fall the ghost drops about 4.9, to around -3.9, while the ball comes to rest
  // with its centre one radius above the floor.
  EXPECT_LT(ghost.transform().position().y, -1.0f);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

// Adds a falling crate to the query fixture. The tests below rely on a new Rigidbody being dynamic
// and having gravity on.
class BodyTest : public QueryTest {
 protected:
  GameObject& Crate(Vector3 at) {
    GameObject& go = world.Create("Crate");
    go.transform().SetPosition(at);
    go.AddComponent<Rigidbody>();
    go.AddComponent<BoxCollider>();
    return go;
  }
};

TEST_F(BodyTest, GravityPullsADynamicBodyAndWritesItsPoseBack) {
  GameObject& crate = Crate(Vector3(0, 10, 0));
  auto& body = *crate.GetComponent<Rigidbody>();
  world.StepSeconds(1.0f);
  // Free fall for about 1 s: v = g t, y = 10 - g t² / 2.
  EXPECT_NEAR(body.velocity().y, -9.81f, 0.5f);
  EXPECT_NEAR(crate.transform().position().y, 10.0f - 0.5f * 9.81f, 0.4f);
  // The simulated pose is written back to the transform, so the two must agree after the step.
  EXPECT_NEAR(body.position().y, crate.transform().position().y, 1e-4f);
  body.SetUseGravity(false);
  // Turning gravity off does not stop a body that is already moving. Without this line the crate
  // would keep its 9.8 m/s and drop almost 5 more in the half second below.
  body.SetVelocity(Vec3::zero);
  const float y = crate.transform().position().y;
  world.StepSeconds(0.5f);
  EXPECT_NEAR(crate.transform().position().y, y, 1e-4f);
}

TEST_F(BodyTest, ConstraintsFreezeTheChosenAxes) {
  struct Case {
    const char* what;
    RigidbodyConstraints constraints;
    bool movesX, movesY, turns;
  };
  // The flags name what may still change after half a second. Unhindered, the crate moves 2 * 0.5
  // = 1 in x, falls about 1.2 to y = 8.8 and turns 3 * 0.5 = 1.5 rad, about 86 degrees. The limits
  // below (0.5, 9 and 10 degrees) lie between these values and no movement.
  const Case cases[] = {
      {"none", RigidbodyConstraints::None, true, true, true},
      {"vertical position only", RigidbodyConstraints::FreezePositionY, true, false, true},
      {"rotation", RigidbodyConstraints::FreezeRotation, true, true, false},
      {"all", RigidbodyConstraints::FreezeAll, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& crate = Crate(Vector3(0, 10, 0));
    auto& body = *crate.GetComponent<Rigidbody>();
    body.SetConstraints(c.constraints);
    body.SetVelocity(Vector3(2, 0, 0));
    body.SetAngularVelocity(Vector3(0, 3, 0));
    world.StepSeconds(0.5f);
    const Vector3 p = crate.transform().position();
    EXPECT_EQ(std::abs(p.x) > 0.5f, c.movesX);
    EXPECT_EQ(p.y < 9.0f, c.movesY);
    EXPECT_EQ(Quat::Angle(crate.transform().rotation(), Quat::identity) > 10.0f, c.turns);
    Destroy(crate);
    // Takes the old crate out before the next case creates one at the same place, where the two
    // would collide.
    world.Step();
  }
}

TEST_F(BodyTest, TheKinematicSwitchFreezesTheBodyAndReleasesItAtRest) {
  GameObject& crate = Crate(Vector3(0, 10, 0));
  auto& body = *crate.GetComponent<Rigidbody>();
  world.StepSeconds(0.5f);
  body.SetKinematic(true);
  // The crate was falling at about 4.9 m/s; the switch to kinematic drops that speed at once,
  // without a step.
  EXPECT_EQ(body.velocity(), Vec3::zero);
  const float y = crate.transform().position().y;
  world.StepSeconds(0.5f);
  EXPECT_NEAR(crate.transform().position().y, y, 1e-5f) << "kinematic: gravity does nothing";

  // Moved while kinematic, it is where its transform says, and pushes a dynamic body aside.
  crate.transform().SetPosition(Vector3(0, 3, 0));
  world.StepSeconds(0.05f);
  EXPECT_NEAR(body.position().y, 3.0f, 1e-4f);

  body.SetKinematic(false);
  // Neither the old fall nor the jump to y = 3 made while kinematic may come back as speed on
  // release.
  EXPECT_EQ(body.velocity(), Vec3::zero);
  // From rest, 0.3 s of falling covers about 0.44, to around y = 2.56, which is below the limit of
  // 2.8.
  world.StepSeconds(0.3f);
  EXPECT_LT(crate.transform().position().y, 2.8f) << "dynamic again: it falls";
}

TEST_F(BodyTest, AKinematicBodyPushesADynamicOne) {
  GameObject& floor = world.Create("Floor");
  floor.transform().SetPosition(Vector3(0, -0.5f, 0));
  floor.AddComponent<BoxCollider>().SetSize(Vector3(40, 1, 40));
  GameObject& crate = Crate(Vector3(0, 0.5f, 0));
  GameObject& pusher = world.Create("Pusher");
  pusher.transform().SetPosition(Vector3(-2, 0.5f, 0));
  pusher.AddComponent<Rigidbody>().SetKinematic(true);
  pusher.AddComponent<BoxCollider>();
  // The pusher starts with a gap of 1 to the crate and closes it after 20 moves of 0.05. Its last
  // position is -2 + 59 * 0.05 = 0.95, which puts the crate's centre at about 1.95 or beyond.
  // Moves far smaller than the boxes let it press on the crate and not jump past it.
  for (int i = 0; i < 60; ++i) {
    pusher.transform().SetPosition(Vector3(-2 + i * 0.05f, 0.5f, 0));
    world.StepSeconds(0.02f);
  }
  EXPECT_GT(crate.transform().position().x, 1.0f);
}

TEST_F(BodyTest, CollidersJoinTheBodyAddedAfterThemAndLeaveItWhenItGoes) {
  GameObject& crate = world.Create("Crate");
  crate.transform().SetPosition(Vector3(0, 5, 0));
  auto& box = crate.AddComponent<BoxCollider>();
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  auto& body = crate.AddComponent<Rigidbody>();
  EXPECT_EQ(box.attachedRigidbody(), &body);
  EXPECT_EQ(body.colliders().size(), 1u);
  // Disabling the body releases its colliders but does not remove them: the box stays in the world
  // as a static collider, so nothing is left to make it fall.
  body.SetEnabled(false);
  EXPECT_EQ(box.attachedRigidbody(), nullptr);
  EXPECT_TRUE(box.inWorld());
  world.StepSeconds(0.3f);
  EXPECT_NEAR(crate.transform().position().y, 5.0f, 1e-5f) << "without its body it stays put";
}

TEST_F(BodyTest, ChildCollidersFollowLocalMovesAndChangeBodiesWhenReparented) {
  // A forklift's forks: a collider under a body that moves against the body.
  GameObject& lift = world.Create("Lift");
  lift.transform().SetPosition(Vector3(0, 0, 10));
  lift.AddComponent<Rigidbody>().SetKinematic(true);
  GameObject& forks = world.Create("Forks", &lift.transform());
  forks.AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3::zero, Vec3::forward, hit, 100.0f));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  // Only the child moves, from z = 10 to 7, while the body stays still. The ray must find the near
  // face at 6.5 without a step.
  forks.transform().SetLocalPosition(Vector3(0, 0, -3));
  ASSERT_TRUE(Physics::Raycast(Vec3::zero, Vec3::forward, hit, 100.0f));
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);

  GameObject& truck = world.Create("Truck");
  truck.transform().SetPosition(Vector3(5, 0, 0));
  auto& truckBody = truck.AddComponent<Rigidbody>();
  truckBody.SetKinematic(true);
  // With `false` the forks keep their local offset of (0, 0, -3) and not their place in the world,
  // so they jump to (5, 0, -3). That is why the ray from the origin misses below and the one along
  // x = 5 hits.
  forks.transform().SetParent(&truck.transform(), false);
  world.StepSeconds(0.05f);  // the next step (or query) notices the new parent
  EXPECT_EQ(forks.GetComponent<Collider>()->attachedRigidbody(), &truckBody);
  // The forks were the lift's only collider, so its list must be empty once they belong to the
  // truck.
  EXPECT_TRUE(lift.GetComponent<Rigidbody>()->colliders().empty());
  EXPECT_FALSE(Physics::Raycast(Vec3::zero, Vec3::forward, 100.0f));
  ASSERT_TRUE(Physics::Raycast(Vector3(5, 0, -10), Vec3::forward, hit, 100.0f));
  EXPECT_EQ(hit.rigidbody.get(), &truckBody);
}

TEST_F(BodyTest, CapsuleStandsOnItsEnd) {
  GameObject& floor = world.Create("Floor");
  floor.transform().SetPosition(Vector3(0, -0.5f, 0));
  floor.AddComponent<BoxCollider>().SetSize(Vector3(10, 1, 10));
  GameObject& person = world.Create("Person");
  person.transform().SetPosition(Vector3(0, 3, 0));
  auto& body = person.AddComponent<Rigidbody>();
  // Keeps the capsule upright; free to turn, it could tip over and come to rest at a different
  // height.
  body.SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto& capsule = person.AddComponent<CapsuleCollider>();
  capsule.SetRadius(0.3f);
  capsule.SetHeight(1.8f);
  world.StepSeconds(2.0f);
  // Half the height of 1.8 above the floor's top at y = 0. Lying on its side, its centre would be
  // at the radius, 0.3.
  EXPECT_NEAR(person.transform().position().y, 0.9f, 0.05f);
}

TEST_F(BodyTest, BadSettingsAreRefusedWithAnError) {
  GameObject& crate = Crate(Vector3(0, 1, 0));
  auto& body = *crate.GetComponent<Rigidbody>();
  // A valid mass comes first, so the check below shows that a refused value leaves the last good
  // one in place and does not reset it to a default.
  body.SetMass(50.0f);
  body.SetMass(0.0f);
  body.SetMass(-3.0f);
  EXPECT_EQ(body.mass(), 50.0f);
  EXPECT_TRUE(world.LogContains("the mass must be above 0"));
  auto& box = *crate.GetComponent<BoxCollider>();
  // One negative component is enough to refuse the whole vector: the box keeps its size of 1 on
  // every axis.
  box.SetSize(Vector3(-1, 1, 1));
  EXPECT_EQ(box.size(), Vector3(1.0f));
  EXPECT_TRUE(world.LogContains("a size must be finite and not negative"));
}

}  // namespace
}  // namespace kerbside
