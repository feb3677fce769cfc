// Trigger and collision contacts: which pairs report, how often, to whom, and how contacts
// end when an object is deactivated or destroyed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Records the contacts its object receives as "<kind> <other object>".
class ContactLog : public Behaviour {
 public:
  // One line per callback in the order they arrive, so a test that compares the whole vector
  // checks the count, the order and the other object's name at once.
  std::vector<std::string> events;
  // Copies of the collisions, kept so that a test can read contact points and speeds after the
  // callback has returned.
  std::vector<Collision> collisions;
  // Trigger and collision callbacks share these two counters; the strings in `events` tell them
  // apart.
  int enters = 0, exits = 0;

  void OnTriggerEnter(Collider& other) override {
    ++enters;
    events.push_back("TriggerEnter " + other.gameObject().name());
  }
  void OnTriggerExit(Collider& other) override {
    ++exits;
    events.push_back("TriggerExit " + other.gameObject().name());
  }
  void OnCollisionEnter(const Collision& c) override {
    ++enters;
    collisions.push_back(c);
    events.push_back("CollisionEnter " + c.gameObject->name());
  }
  void OnCollisionExit(const Collision& c) override {
    ++exits;
    events.push_back("CollisionExit " + c.gameObject->name());
  }
};

// Base for the contact tests: it owns the world and builds the two usual partners, a static
// trigger and a kinematic box. With the default sizes they overlap while their centres are less
// than 1 + 0.5 = 1.5 apart on each axis, which is where the start and end positions in the tests
// come from.
class ContactTest : public ::testing::Test {
 protected:
  // A static trigger box of edge 2 at the origin.
  GameObject& Trigger(const std::string& name, Vector3 at = Vec3::zero) {
    GameObject& go = world.Create(name);
    go.transform().SetPosition(at);
    auto& box = go.AddComponent<BoxCollider>();
    // The size is the full edge, so the box reaches 1 to each side of its centre.
    box.SetSize(Vector3(2.0f));
    box.SetTrigger(true);
    return go;
  }
  // A kinematic unit box.
  GameObject& Mover(const std::string& name, Vector3 at) {
    GameObject& go = world.Create(name);
    go.transform().SetPosition(at);
    // Kinematic, so gravity leaves it alone and it stays where a test puts its transform.
    go.AddComponent<Rigidbody>().SetKinematic(true);
    go.AddComponent<BoxCollider>();
    return go;
  }
  // Moves an object along x in small steps, one physics step each, from `from` to `to`.
  void Sweep(GameObject& go, float from, float to, float step = 0.25f) {
    // The sign of the step picks the end test, so a negative step sweeps towards smaller x. The
    // default of 0.25 is exact in binary, so x lands on `to` itself and that position is stepped
    // too: -5 to 5 gives 41 steps. The position is written whole, so any y or z the object had
    // becomes 0.
    for (float x = from; step > 0 ? x <= to : x >= to; x += step) {
      go.transform().SetPosition(Vector3(x, 0.0f, 0.0f));
      world.StepSeconds(0.02f);
    }
  }

  // GoogleTest builds a new fixture object for each test, so objects and contacts do not carry
  // over from one test to the next.
  TestWorld world;
};

// The null check has to come before any collider is added, since adding the first one is what
// creates the physics world. It also relies on no physics world being left over from an earlier
// test.
TEST_F(ContactTest, TheFirstColliderBringsThePhysicsWorldIntoTheEngine) {
  EXPECT_EQ(PhysicsWorld::Find(), nullptr);
  world.Create("Box").AddComponent<BoxCollider>();
  ASSERT_NE(PhysicsWorld::Find(), nullptr);
  EXPECT_EQ(PhysicsWorld::Find()->colliderCount(), 1u);
}

TEST_F(ContactTest, KinematicMoverPassingAStaticTriggerEntersAndExitsOnceEach) {
  GameObject& zone = Trigger("Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& car = Mover("Car", Vector3(-5.0f, 0.0f, 0.0f));
  auto& carLog = car.AddComponent<ContactLog>();

  // The overlap lasts from about x = -1.5 to 1.5, so both ends of the sweep are well clear of the
  // zone. The many steps spent inside must add no events.
  Sweep(car, -5.0f, 5.0f);

  EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"TriggerEnter Car", "TriggerExit Car"}));
  EXPECT_EQ(carLog.events, (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone"}));
}

TEST_F(ContactTest, ColliderMovedThroughItsTransformReachesAStaticTrigger) {
  GameObject& zone = Trigger("Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& walker = world.Create("Walker");  // no rigid body: a collider moved by its transform
  walker.transform().SetPosition(Vector3(-5.0f, 0.0f, 0.0f));
  walker.AddComponent<SphereCollider>().SetRadius(0.3f);
  // Steps once with the walker still at its start, so that the sweep moves a collider the
  // simulation has already stepped.
  world.Step();

  Sweep(walker, -5.0f, 5.0f);
  EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"TriggerEnter Walker", "TriggerExit Walker"}));
}

TEST_F(ContactTest, StaticCollidersThatNeverMoveDoNotReport) {
  GameObject& zone = Trigger("Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& post = world.Create("Post");  // placed inside the zone and never moved
  post.AddComponent<BoxCollider>();
  // Both boxes sit at the origin and overlap the whole time, so silence here comes from neither of
  // them moving and not from a lack of contact.
  world.StepSeconds(0.5f);
  EXPECT_TRUE(zoneLog.events.empty());
}

TEST_F(ContactTest, TwoMoversThroughATriggerCountOneEnterAndOneExitEach) {
  GameObject& zone = Trigger("Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& a = Mover("A", Vector3(-5.0f, 0.0f, 0.0f));
  GameObject& b = Mover("B", Vector3(-6.5f, 0.0f, 0.0f));
  // A runs 1.5 ahead of B, which leaves a gap of 0.5 between the two unit boxes, so they never
  // touch each other. B enters when it passes -1.5, with A at about 0, and A leaves at 1.5, with B
  // at about 0. Both are therefore inside for a while, and the order is enter A, enter B, exit A,
  // exit B.
  for (float x = -6.5f; x <= 6.0f; x += 0.25f) {
    a.transform().SetPosition(Vector3(x + 1.5f, 0.0f, 0.0f));
    b.transform().SetPosition(Vector3(x, 0.0f, 0.0f));
    world.StepSeconds(0.02f);
  }
  EXPECT_EQ(zoneLog.enters, 2);
  EXPECT_EQ(zoneLog.exits, 2);
  EXPECT_EQ(zoneLog.events, (std::vector<std::string>{"TriggerEnter A", "TriggerEnter B", "TriggerExit A",
                                                       "TriggerExit B"}));
}

TEST_F(ContactTest, DeactivatingOrDestroyingAnObjectInsideATriggerEndsItsContact) {
  struct Case {
    const char* what;
    bool destroy;
  };
  for (const Case& c : {Case{"deactivate", false}, Case{"destroy", true}}) {
    SCOPED_TRACE(c.what);
    GameObject& zone = Trigger(std::string("Zone-") + c.what);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& car = Mover("Car", Vector3(0.0f, 0.0f, 0.0f));
    // The car starts at the centre of the zone, so these steps are enough to begin the contact
    // that the case then ends.
    world.StepSeconds(0.04f);
    ASSERT_EQ(zoneLog.enters, 1);

    if (c.destroy) {
      Destroy(car);
    } else {
      car.SetActive(false);
      // Checked before any further step: the exit is delivered from within SetActive. For Destroy
      // the exit is only checked after the steps below.
      EXPECT_EQ(zoneLog.exits, 1) << "the exit comes at once";
    }
    // Runs on to show that the exit is not repeated and that the absent car does not enter again.
    world.StepSeconds(0.1f);
    EXPECT_EQ(zoneLog.exits, 1);
    EXPECT_EQ(zoneLog.enters, 1);
    // The next case puts its own zone and car at the origin as well, so this zone is switched off
    // to keep it out of that case.
    zone.SetActive(false);
  }
}

TEST_F(ContactTest, ReactivatedObjectEntersAgain) {
  GameObject& zone = Trigger("Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& car = Mover("Car", Vector3(0.0f, 0.0f, 0.0f));
  world.StepSeconds(0.04f);
  car.SetActive(false);
  // No step runs between the two calls. The exit belongs to the switch-off itself, so the overlap
  // found by the next step counts as a new contact, although the car never left the zone.
  car.SetActive(true);
  world.StepSeconds(0.04f);
  EXPECT_EQ(zoneLog.events,
            (std::vector<std::string>{"TriggerEnter Car", "TriggerExit Car", "TriggerEnter Car"}));
}

TEST_F(ContactTest, EventsReachTheRigidBodysObjectForAChildCollider) {
  GameObject& zone = Trigger("Zone");
  GameObject& truck = world.Create("Truck");
  truck.transform().SetPosition(Vector3(-5.0f, 0.0f, 0.0f));
  truck.AddComponent<Rigidbody>().SetKinematic(true);
  auto& truckLog = truck.AddComponent<ContactLog>();
  GameObject& cab = world.Create("Cab", &truck.transform());
  cab.AddComponent<BoxCollider>();
  auto& cabLog = cab.AddComponent<ContactLog>();
  (void)zone;

  // Ends at the centre of the zone, so one enter and no exit is expected. Both logs get it: the
  // truck because it holds the body, the cab because it holds the collider.
  Sweep(truck, -5.0f, 0.0f);
  EXPECT_EQ(truckLog.events, (std::vector<std::string>{"TriggerEnter Zone"}));
  EXPECT_EQ(cabLog.events, (std::vector<std::string>{"TriggerEnter Zone"}));
}

TEST_F(ContactTest, ATriggerRidingOnABodyReportsAndIgnoresItsOwnBody) {
  // The endless drive puts a trigger box around the player's car to see overtakes.
  GameObject& car = world.Create("Car");
  car.transform().SetPosition(Vector3(-6.0f, 0.0f, 0.0f));
  car.AddComponent<Rigidbody>().SetKinematic(true);
  car.AddComponent<BoxCollider>();
  auto& around = car.AddComponent<BoxCollider>();
  // Reaches 3.5 to each side and so encloses the car's own unit box all the time; that pair must
  // not show up in the log.
  around.SetSize(Vector3(7.0f));
  around.SetTrigger(true);
  auto& carLog = car.AddComponent<ContactLog>();
  GameObject& other = world.Create("Other");
  other.transform().SetPosition(Vector3(0.0f, 0.0f, 3.0f));  // out of the body's way, in the trigger's
  other.AddComponent<BoxCollider>();

  // The trigger meets the other box while the car's x is between about -4 and 4 (3.5 + 0.5), so
  // the sweep starts and ends outside. The car's solid box stays 2 away in z and adds no collision
  // events.
  Sweep(car, -6.0f, 6.0f);
  EXPECT_EQ(carLog.events, (std::vector<std::string>{"TriggerEnter Other", "TriggerExit Other"}));
}

TEST_F(ContactTest, ADynamicBodyLandingOnTheGroundReportsItsImpactSpeed) {
  GameObject& ground = world.Create("Ground");
  ground.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
  // With its centre at -0.5 and a height of 1, the top face lies at y = 0, the height expected of
  // the contact point below.
  ground.AddComponent<BoxCollider>().SetSize(Vector3(20.0f, 1.0f, 20.0f));
  auto& groundLog = ground.AddComponent<ContactLog>();
  GameObject& crate = world.Create("Crate");
  crate.transform().SetPosition(Vector3(0.0f, 5.5f, 0.0f));  // falls 5 m: about 9.9 m/s at impact
  crate.AddComponent<Rigidbody>().SetMass(10.0f);
  crate.AddComponent<BoxCollider>();
  auto& crateLog = crate.AddComponent<ContactLog>();

  // The fall takes about 1 s (the square root of 2 * 5 / 9.81), which leaves about another second
  // at rest to show that the contact neither ends nor starts again.
  world.StepSeconds(2.0f);
  // Asserted and not just expected, because the next line reads element 0.
  ASSERT_EQ(crateLog.collisions.size(), 1u);
  const Collision& hit = crateLog.collisions[0];
  EXPECT_EQ(hit.gameObject.get(), &ground);
  // The ground has no rigid body, so the crate sees none. In the other direction the ground's
  // record must name the crate's body.
  EXPECT_EQ(hit.rigidbody.get(), nullptr);
  ASSERT_FALSE(hit.contacts.empty());
  EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
  EXPECT_GT(hit.contacts[0].normal.y, 0.9f) << "the normal points from the ground to the crate";
  EXPECT_NEAR(hit.MaxContactSpeed(), 9.9f, 0.8f);
  // Negative y: in the crate's own record the relative velocity points the way the crate was
  // falling.
  EXPECT_NEAR(hit.relativeVelocity.y, -9.9f, 0.8f);
  ASSERT_EQ(groundLog.collisions.size(), 1u);
  EXPECT_EQ(groundLog.collisions[0].rigidbody.get(), crate.GetComponent<Rigidbody>());
  EXPECT_EQ(crateLog.exits, 0) << "resting on the ground keeps the contact";
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(ContactTest, LayerMatrixAndIgnoredPairsStopContacts) {
  Layers::SetName(8, "TrafficAI");
  struct Case {
    const char* what;
    bool ignoreLayers;
    bool ignorePair;
    int enters;
  };
  for (const Case& c : {Case{"plain", false, false, 1}, Case{"layers ignored", true, false, 0},
                        Case{"pair ignored", false, true, 0}}) {
    SCOPED_TRACE(c.what);
    GameObject& zone = Trigger("Zone");
    zone.SetLayer(8);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& car = Mover("Car", Vector3(-5.0f, 0.0f, 0.0f));
    // Set as (8, 0) and read back below as (0, 8), since the order of the two layers must not
    // matter. The zone is on layer 8 and the car on the default layer 0.
    Physics::IgnoreLayerCollision(8, 0, c.ignoreLayers);
    Physics::IgnoreCollision(*zone.GetComponent<Collider>(), *car.GetComponent<Collider>(), c.ignorePair);
    Sweep(car, -5.0f, 0.0f);
    EXPECT_EQ(zoneLog.enters, c.enters);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(0, 8), c.ignoreLayers);
    // Clears the setting after each case, so that it does not stay on past the loop if a case that
    // ignores layers comes last.
    Physics::IgnoreLayerCollision(8, 0, false);
    Destroy(zone);
    Destroy(car);
    // Steps after both Destroy calls and before the next case creates a zone and a car in the same
    // places.
    world.Step();
  }
}

TEST_F(ContactTest, IgnoringATouchingPairEndsItsContactAndUnignoringStartsItAgain) {
  GameObject& zone = Trigger("Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  GameObject& car = Mover("Car", Vector3(0.0f, 0.0f, 0.0f));
  world.StepSeconds(0.04f);
  // Without a third argument the pair becomes ignored. Nothing moves in this test, so the exit and
  // the second enter come from the switch alone.
  Physics::IgnoreCollision(*zone.GetComponent<Collider>(), *car.GetComponent<Collider>());
  world.StepSeconds(0.04f);
  Physics::IgnoreCollision(*zone.GetComponent<Collider>(), *car.GetComponent<Collider>(), false);
  world.StepSeconds(0.04f);
  EXPECT_EQ(zoneLog.events,
            (std::vector<std::string>{"TriggerEnter Car", "TriggerExit Car", "TriggerEnter Car"}));
}

TEST_F(ContactTest, ACallbackThatDeactivatesTheOtherObjectGetsItsExitAfterTheEnter) {
  // A box that is collected on entry: the pick-up switches the box off from its callback.
  struct Collector : Behaviour {
    std::vector<std::string> seen;
    void OnTriggerEnter(Collider& other) override {
      // Recorded before the switch-off, because deactivating an object can deliver its exit at
      // once; the other way round the exit could be logged first.
      seen.push_back("enter " + other.gameObject().name());
      other.gameObject().SetActive(false);
    }
    void OnTriggerExit(Collider& other) override { seen.push_back("exit " + other.gameObject().name()); }
  };
  GameObject& box = Trigger("Box");
  GameObject& car = Mover("Car", Vector3(-5.0f, 0.0f, 0.0f));
  auto& collector = car.AddComponent<Collector>();
  // The car goes on to the centre of the box after collecting it, so a box that still took part
  // would show up as extra events.
  Sweep(car, -5.0f, 0.0f);
  EXPECT_EQ(collector.seen, (std::vector<std::string>{"enter Box", "exit Box"}));
  EXPECT_FALSE(box.activeSelf());
}

TEST_F(ContactTest, DisabledBehavioursReceiveNothing) {
  GameObject& zone = Trigger("Zone");
  auto& zoneLog = zone.AddComponent<ContactLog>();
  // Only the behaviour is disabled. The zone's collider stays active and the car passes right
  // through it, so both an enter and an exit are held back.
  zoneLog.SetEnabled(false);
  GameObject& car = Mover("Car", Vector3(-5.0f, 0.0f, 0.0f));
  Sweep(car, -5.0f, 5.0f);
  EXPECT_TRUE(zoneLog.events.empty());
}

}  // namespace
}  // namespace kerbside
