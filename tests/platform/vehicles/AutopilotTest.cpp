// The autopilot on flat ground: Reeds-Shepp curves that end where they should, plans that
// keep clear of obstacles and arrive the way they are asked to, and the vehicle driven onto
// a target through its input alone, in every gearbox mode, giving up when it cannot get there.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/engine/Debug.h"
#include "platform/vehicles/Autopilot.h"
#include "platform/vehicles/DrivePlanner.h"
#include "platform/vehicles/ReedsShepp.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"
#include "VehicleScene.h"

namespace kerbside {
namespace {

// Tests automatic driving from the geometry upwards: box footprints, curves between two poses,
// planned paths around obstacles, and finally a simulated car that follows such plans. The first
// three parts are plain calculation on ground coordinates x and z with yaw in radians, and need no
// world. The driving tests build a scene, hand the autopilot a target in degrees and step the
// world until its state leaves Driving. They then judge it by where the car stands, what the log
// says and whether something was touched.
constexpr double kPi = GroundPose::kPi;

// A static box standing on the ground, `size` x by z, turned by `yaw` degrees.
GameObject& Wall(const std::string& name, Vector3 at, Vector2 size, float yaw = 0.0f) {
  // The box is 1 m tall, so its centre is lifted by 0.5 to rest it on the ground. The second
  // component of size is the extent along z.
  GameObject& go = GameObject::Create(name);
  go.transform().SetPositionAndRotation(at + Vector3(0.0f, 0.5f, 0.0f), Quat::Euler(0.0f, yaw, 0.0f));
  go.AddComponent<BoxCollider>().SetSize(Vector3(size.x, 1.0f, size.y));
  return go;
}

// ---------------------------------------------------------------- footprints

TEST(GroundBoxTest, OverlapsOnlyWhereTheRectanglesMeet) {
  // The last two numbers of a GroundBox are half extents, first along its heading and then across
  // it. At yaw 0 the heading is z, so turning the long bar by a quarter puts its 6 m along x.
  const GroundBox square{0, 0, 0, 0.5, 0.5};
  const struct {
    const char* what;
    GroundBox other;
    bool overlaps;
  } cases[] = {
      {"side by side, a hair apart", {1.01, 0, 0, 0.5, 0.5}, false},
      {"side by side, a hair into it", {0.99, 0, 0, 0.5, 0.5}, true},
      {"a diamond's point just inside", {1.2, 0, kPi / 4, 0.5, 0.5}, true},
      {"a diamond's point just outside", {1.22, 0, kPi / 4, 0.5, 0.5}, false},
      {"corner to a diamond's face: near but apart", {0.95, 0.95, kPi / 4, 0.5, 0.5}, false},
      {"a long thin bar turned across", {0, 2.0, kPi / 2, 3.0, 0.1}, false},
      {"the same bar lower", {0, 0.55, kPi / 2, 3.0, 0.1}, true},
  };
  // The diamond's point reaches 0.5 * sqrt(2) = 0.707 from its centre, so it meets the square up
  // to 0.5 + 0.707 = 1.207: 1.2 overlaps and 1.22 doesn't. In the corner case the extents along x
  // and z do overlap, and only a test along the diamond's own axes shows the gap. Both directions
  // are asked because the answer mustn't depend on which box does the asking.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(square.Overlaps(c.other), c.overlaps);
    EXPECT_EQ(c.other.Overlaps(square), c.overlaps);
  }
  // Distances run from the outline, not the centre: 2 - 0.5 = 1.5 here, and from the corner at
  // (0.5, 0.5) to (1.5, 1.5) it is sqrt(2). A point inside gives exactly 0.
  EXPECT_NEAR(square.DistanceTo(2.0, 0.0), 1.5, 1e-9);
  EXPECT_NEAR(square.DistanceTo(1.5, 1.5), std::sqrt(2.0), 1e-9);
  EXPECT_EQ(square.DistanceTo(0.2, -0.3), 0.0);
  // Inflating adds 0.02 to the half extents: 0.52 + 0.5 = 1.02 now covers the centre distance of
  // 1.01 that was a miss above.
  EXPECT_TRUE(square.Inflated(0.02).Overlaps({1.01, 0, 0, 0.5, 0.5}));
}

// ---------------------------------------------------------------- Reeds-Shepp

TEST(ReedsSheppTest, EveryCandidateEndsOnTheGoalAndTheObviousOnesAreShortest) {
  // The fixed seed keeps the pairs of poses the same from run to run, so a failure can be
  // repeated.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> place(-15.0, 15.0), turn(-kPi, kPi);
  for (int i = 0; i < 2000; ++i) {
    const GroundPose a{place(rng), place(rng), turn(rng)}, b{place(rng), place(rng), turn(rng)};
    const auto paths = ReedsShepp::Candidates(a, b, 4.5);
    ASSERT_FALSE(paths.empty()) << "some curve joins any two poses";
    for (const auto& p : paths) {
      // Replays the curve from the start pose, which checks the segments themselves and not just a
      // stored end.
      const GroundPose end = p.End(a);
      ASSERT_LT(end.DistanceTo(b), 1e-3);
      ASSERT_LT(std::abs(end.YawTo(b)), 1e-3);
    }
    // The candidates come shortest first, and no curve can be shorter than the straight line
    // between the poses.
    EXPECT_GE(paths.front().Length(), a.DistanceTo(b) - 1e-6);
  }
  const struct {
    const char* what;
    GroundPose to;
    double length;
    int segments;
  } cases[] = {
      {"straight ahead", {0, 10, 0}, 10.0, 1},
      {"straight back", {0, -10, 0}, 10.0, 1},
      {"a quarter turn right", {4.5, 4.5, kPi / 2}, 4.5 * kPi / 2, 1},
      {"a quarter turn left, backwards", {4.5, -4.5, -kPi / 2}, 4.5 * kPi / 2, 1},
  };
  // A quarter circle of radius 4.5 ends 4.5 m along and 4.5 m aside and is 4.5 * pi / 2, about
  // 7.07 m, long. Besides the length, the segment count must be 1, so the obvious curve isn't
  // padded with extra pieces.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto paths = ReedsShepp::Candidates({0, 0, 0}, c.to, 4.5);
    ASSERT_FALSE(paths.empty());
    EXPECT_NEAR(paths.front().Length(), c.length, 1e-6);
    EXPECT_EQ(paths.front().count, c.segments);
  }
  // Sideways by a little: only forth and back gets there, along the shortest of the curves.
  const auto shuffle = ReedsShepp::Candidates({0, 0, 0}, {2, 0, 0}, 4.5);
  ASSERT_FALSE(shuffle.empty());
  EXPECT_GE(shuffle.front().Reversals(), 1);
  EXPECT_TRUE(ReedsShepp::Candidates({0, 0, 0}, {1, 1, 0}, 0.0).empty()) << "no radius, no curves";
}

// ---------------------------------------------------------------- the planner

class DrivePlannerTest : public ::testing::Test {
 protected:
  // A request with the same vehicle and clearance for the planner tests; obstacles and arrival
  // keep their defaults until a test sets them.
  DrivePlanner::Request Request(GroundPose start, GroundPose goal) {
    DrivePlanner::Request r;
    r.start = start;
    r.goal = goal;
    r.vehicle = {3.4, 0.8, 0.9, 5.0};
    r.clearance = 0.3;
    return r;
  }
  // Every waypoint keeps the clearance, the path ends on the goal and steps no more than it should.
  static void ExpectSound(const DrivePlanner::Request& r, const DrivePlanner::Result& result) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks still run afterwards.
    ASSERT_TRUE(result.found) << result.failure;
    ASSERT_GE(result.waypoints.size(), 2u);
    EXPECT_LT(result.waypoints.front().pose.DistanceTo(r.start), 1e-6);
    EXPECT_LT(result.waypoints.back().pose.DistanceTo(r.goal), 1e-6);
    for (size_t i = 0; i < result.waypoints.size(); ++i) {
      const GroundPose& p = result.waypoints[i].pose;
      // The clearance is reduced by a millimetre so that a path passing at exactly the allowed
      // distance doesn't fail on rounding.
      const GroundBox footprint = r.vehicle.FootprintAt(p, r.clearance - 1e-3);
      for (const GroundBox& o : r.obstacles) {
        ASSERT_FALSE(footprint.Overlaps(o)) << "waypoint " << i;
      }
      if (i > 0) {
        // Waypoints have to lie close together, because the obstacle check above looks only at the
        // waypoints and not at the ground between them.
        ASSERT_LT(p.DistanceTo(result.waypoints[i - 1].pose), 0.15);
      }
    }
    // The last metres run straight onto the goal in the arrival direction.
    const auto& wps = result.waypoints;
    // Walks back from the goal while still within the final straight. The 0.2 m taken off keeps
    // the waypoints where the curve joins the straight out of the check.
    for (size_t i = wps.size() - 1; i > 0 && wps.back().pose.DistanceTo(wps[i].pose) < r.finalStraight - 0.2; --i) {
      ASSERT_EQ(wps[i].direction, result.arrivalDirection);
      ASSERT_NEAR(wps[i].curvature, 0.0, 1e-9);
    }
  }
};

TEST_F(DrivePlannerTest, GoesAroundAWallAndArrivesAsAsked) {
  const struct {
    const char* what;
    DrivePlanner::Arrival arrival;
    int direction;
  } cases[] = {{"forwards", DrivePlanner::Arrival::Forward, 1},
               {"backwards", DrivePlanner::Arrival::Reverse, -1},
               {"either: forwards is shorter", DrivePlanner::Arrival::Either, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The goal faces the same way as the start, so arriving forwards is natural, while arriving in
    // reverse forces the car to turn round on the way.
    DrivePlanner::Request r = Request({0, 0, 0}, {2, 22, 0});
    r.arrival = c.arrival;
    r.obstacles = {{0.0, 10.0, 0.0, 0.5, 4.0}};  // a wall across the way, 8 m wide
    const DrivePlanner::Result result = DrivePlanner::Plan(r);
    ExpectSound(r, result);
    EXPECT_EQ(result.arrivalDirection, c.direction);
    EXPECT_EQ(result.waypoints.back().direction, c.direction);
    // Only a lower bound: the straight line to the goal is already sqrt(2^2 + 22^2), about 22.09
    // m.
    EXPECT_GT(result.length, 22.0);
  }
}

TEST_F(DrivePlannerTest, BacksIntoABayThatFacesTheOtherWay) {
  // A bay between two parked cars and a wall behind it, its open side towards the start.
  DrivePlanner::Request r = Request({0, 0, 0}, {0, 18, kPi});
  // The parked cars leave x from -1.7 to 1.7 free, and the wall's near face is at z = 22.3. The
  // goal's yaw of pi points the nose back towards the start.
  r.obstacles = {{-2.6, 19.0, 0.0, 2.2, 0.9}, {2.6, 19.0, 0.0, 2.2, 0.9}, {0.0, 22.5, 0.0, 0.2, 3.0}};
  const DrivePlanner::Result result = DrivePlanner::Plan(r);
  ExpectSound(r, result);
  EXPECT_EQ(result.arrivalDirection, -1) << "its rear axle is deep in the bay: it backs in";
  // The car starts facing the bay and must end facing away from it, moving backwards, so at least
  // one change of direction is needed.
  EXPECT_GE(result.legs, 2);
}

TEST_F(DrivePlannerTest, RefusesWhatCannotBeDone) {
  using F = DrivePlanner::Failure;
  // Four thin walls that meet around the goal at (0, 20): two across at z = 14 and 26, and two
  // along the sides at x = -6 and 6.
  const GroundBox box[] = {{0, 26, 0, 0.3, 6}, {0, 14, 0, 0.3, 6}, {-6, 20, 0, 6, 0.3}, {6, 20, 0, 6, 0.3}};
  const struct {
    const char* what;
    std::vector<GroundBox> obstacles;
    F why;
    const char* failure;
  } cases[] = {
      {"walled in", {box[0], box[1], box[2], box[3]}, F::NoWayThrough, "no way through"},
      {"goal inside an obstacle", {{0, 20, 0, 3, 3}}, F::GoalBlocked, "target is blocked"},
      {"start against an obstacle", {{0, 1, 0, 1, 1}}, F::StartBlocked, "too close"},
      {"no room for the straight run", {{0, 24.4, 0, 0.3, 3}, {0, 16.0, 0, 0.3, 3}}, F::NoRoomToFinish, "no room"},
      // A gap wide enough to see through but too narrow for the car: the search runs out.
      {"a gap narrower than the car", {{-30.97, 10, 0, 0.5, 30}, {30.97, 10, 0, 0.5, 30}}, F::SearchExhausted,
       "no way to the target found"},
  };
  // The cases differ in why they fail, and the reason is checked as well as the text, since
  // callers can tell the refusals apart by it. In the last case the inner wall ends lie at x =
  // -0.97 and 0.97, a gap of 1.94 m.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrivePlanner::Request r = Request({0, 0, 0}, {0, 20, 0});
    r.obstacles = c.obstacles;
    // Bounds the search so that a case with no solution ends soon instead of exploring the open
    // ground around the walls.
    r.maxExpansions = 2000;
    const DrivePlanner::Result result = DrivePlanner::Plan(r);
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.why, c.why);
    EXPECT_NE(result.failure.find(c.failure), std::string::npos) << result.failure;
    EXPECT_TRUE(result.waypoints.empty());
  }
  DrivePlanner::Request r = Request({0, 0, 0}, {0, 20, 0});
  // Without a turning radius there are no curves to plan with, so the request is refused as a bad
  // vehicle before its route matters.
  r.vehicle.turningRadius = 0.0;
  EXPECT_EQ(DrivePlanner::Plan(r).why, F::BadVehicle);
}

// ---------------------------------------------------------------- driving

class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Build([&] {
      MakeGround();
      car = &MakeCar();
    });
    // Lets the car settle on its wheels before a test begins.
    world.StepSeconds(0.3f);
  }
  // Adds a new component with each call, so a test keeps the reference. The loops destroy the
  // pilot and step the world before asking for the next one.
  Autopilot& Pilot() { return car->gameObject().AddComponent<Autopilot>(); }
  // Moving the transform alone would leave the car with the speed and spin of the previous run, so
  // both are cleared; the short wait lets the suspension settle at the new place.
  void Place(Vector3 at, float yaw) {
    car->transform().SetPositionAndRotation(at, Quat::Euler(0.0f, yaw, 0.0f));
    car->rigidbody()->SetVelocity(Vec3::zero);
    car->rigidbody()->SetAngularVelocity(Vec3::zero);
    world.StepSeconds(0.3f);
  }
  // How far the car ended from the pose: metres and degrees.
  std::pair<float, float> Off(Vector3 at, float yaw) {
    Vector3 p = car->transform().position();
    // Takes the target's height, so how the car sits on its suspension doesn't count as a parking
    // error.
    p.y = at.y;
    // DeltaAngle handles the wrap at 360: a car at 359 degrees is 1 degree off a target of 0.
    return {Vec3::Distance(p, at), std::abs(Mathf::DeltaAngle(car->transform().eulerAngles().y, yaw))};
  }

  TestWorld world;
  VehicleController* car = nullptr;
};

TEST_F(AutopilotTest, ParksOnATargetTwentyMetresAwayAtAnAngle) {
  const struct {
    const char* what;
    Vector3 at;
    float yaw;
    Autopilot::Arrival arrival;
    int direction;
  } cases[] = {
      {"ahead and to the right, turned", {12, 0, 16}, 40.0f, Autopilot::Arrival::Either, 1},
      {"to the left, facing back", {-14, 0, 14}, 180.0f, Autopilot::Arrival::Either, 0},
      {"backed in, to the right", {10, 0, 17}, 0.0f, Autopilot::Arrival::Reverse, -1},
      {"behind, forwards", {-6, 0, -19}, 270.0f, Autopilot::Arrival::Forward, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Place(Vec3::zero, 0.0f);
    Autopilot& pilot = Pilot();
    pilot.DriveTo(c.at, c.yaw, c.arrival, "Spot");
    // Stops as soon as the pilot arrives or gives up. The 60 s limit ends the wait if it does
    // neither.
    ASSERT_TRUE(world.StepUntil([&] { return pilot.state() != Autopilot::State::Driving; }, 60.0f));
    EXPECT_EQ(pilot.state(), Autopilot::State::Arrived) << pilot.problem();
    auto [metres, degrees] = Off(c.at, c.yaw);
    EXPECT_LT(metres, 0.35f);
    EXPECT_LT(degrees, 2.0f);
    EXPECT_LT(car->speed(), 1.0f);
    if (c.direction != 0) {
      EXPECT_EQ(pilot.arrivalDirection(), c.direction);
    }
    EXPECT_TRUE(world.LogContains("Autopilot: parked in Spot"));
    Destroy(pilot);
    // The destroyed pilot must be gone before the next case moves the car, or it could still work
    // the controls.
    world.Step();
  }
}

TEST_F(AutopilotTest, KeepsClearOfObstaclesOnTheWay) {
  // A wall across the way and a light box beside the target, as cones stand around bays.
  GameObject* cone = nullptr;
  world.Build([&] {
    // The wall stands across the direct line to the target and leaves open ground on both sides.
    Wall("Wall", {0, 0, 9}, {7, 0.4f});
    cone = &Wall("Cone", {2.6f, 0, 19}, {0.4f, 0.4f});
    // At 4 kg with a rigid body the cone would be pushed aside by a touch, so its position below
    // serves as a second witness besides the damage count.
    cone->AddComponent<Rigidbody>().SetMass(4.0f);
  });
  world.StepSeconds(0.3f);
  const Vector3 coneAt = cone->transform().position();
  car->useDamage = true;  // every touch counts
  // With no minimum force even a light brush counts as damage, which makes a count of 0 mean no
  // contact.
  car->minimumCollisionForce = 0.0f;
  Autopilot& pilot = Pilot();
  EXPECT_EQ(pilot.GatherObstacles().size(), 2u) << "the ground and the car itself are not obstacles";
  pilot.DriveTo({0, 0, 20}, 0.0f, Autopilot::Arrival::Forward, "Spot");
  ASSERT_TRUE(world.StepUntil([&] { return pilot.state() != Autopilot::State::Driving; }, 60.0f));
  EXPECT_EQ(pilot.state(), Autopilot::State::Arrived) << pilot.problem();
  EXPECT_EQ(car->damageCount(), 0);
  // A centimetre is allowed for the cone's own settling under physics.
  EXPECT_LT(Vec3::Distance(cone->transform().position(), coneAt), 0.01f);
  EXPECT_LT(Off({0, 0, 20}, 0.0f).second, 2.0f);
}

TEST_F(AutopilotTest, BacksAwayFromAWallItStartsAgainst) {
  // Nose against a wall (placed a hand's breadth into it; the physics pushes it back out).
  world.Build([&] { Wall("Wall", {0, 0, 2.2f}, {3, 0.4f}); });
  world.StepSeconds(0.3f);
  Autopilot& pilot = Pilot();
  pilot.DriveTo({7, 0, 12}, 0.0f, Autopilot::Arrival::Either, "Spot");
  ASSERT_TRUE(world.StepUntil([&] { return pilot.state() != Autopilot::State::Driving; }, 60.0f));
  EXPECT_EQ(pilot.state(), Autopilot::State::Arrived) << pilot.problem();
  // The car can't turn out forwards from here, so the pilot has to make room first. The log line
  // proves it took that step and didn't find some other way.
  EXPECT_TRUE(world.LogContains("Autopilot: backing away from an obstacle"));
  EXPECT_LT(Off({7, 0, 12}, 0.0f).second, 2.0f);
}

TEST_F(AutopilotTest, StartsTheEngineAndWorksEveryGearboxMode) {
  const struct {
    const char* what;
    bool automatic, autoReverse;
  } cases[] = {{"automatic", true, true}, {"semi-automatic", true, false}, {"manual", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both settings are written for each case, because the current settings are shared and keep
    // the values of the case before.
    VehicleSettings::Current().automaticGear = c.automatic;
    VehicleSettings::Current().autoReverse = c.autoReverse;
    Place(Vec3::zero, 0.0f);
    // The engine is stopped after the car has been placed, so the pilot meets a car it has to
    // start by itself.
    car->StopEngine();
    Autopilot& pilot = Pilot();
    // Backing into a spot behind and to the side takes reverse and first gear both.
    pilot.DriveTo({-8, 0, -6}, 90.0f, Autopilot::Arrival::Reverse, "Spot");
    // Long enough for the pilot to act, short enough to catch the starter still turning; the
    // finished start is checked after the drive.
    world.StepSeconds(0.1f);
    EXPECT_TRUE(car->engineStarting()) << "it turns the key";
    ASSERT_TRUE(world.StepUntil([&] { return pilot.state() != Autopilot::State::Driving; }, 60.0f));
    EXPECT_EQ(pilot.state(), Autopilot::State::Arrived) << pilot.problem();
    EXPECT_TRUE(car->engineRunning());
    EXPECT_EQ(pilot.arrivalDirection(), -1);
    auto [metres, degrees] = Off({-8, 0, -6}, 90.0f);
    EXPECT_LT(metres, 0.35f);
    EXPECT_LT(degrees, 2.0f);
    Destroy(pilot);
    world.Step();
  }
}

TEST_F(AutopilotTest, GivesUpAfterItsTimeLimitWhenTheTargetIsWalledIn) {
  // The walls stand 8 m from the target and are 16.4 m long, so they reach 8.2 m each way and
  // close the corners against the 0.4 m thickness of their neighbours.
  world.Build([&] {
    Wall("North", {0, 0, 30}, {16.4f, 0.4f});
    Wall("South", {0, 0, 14}, {16.4f, 0.4f});
    Wall("West", {-8, 0, 22}, {0.4f, 16.4f});
    Wall("East", {8, 0, 22}, {0.4f, 16.4f});
  });
  Autopilot& pilot = Pilot();
  // Shortened so that the test can look on both sides of the limit: after 4 s the pilot must still
  // be trying, after 6 s it must have given up.
  pilot.timeLimit = 5.0f;
  pilot.DriveTo({0, 0, 22}, 0.0f, Autopilot::Arrival::Either, "Pen");
  world.StepSeconds(4.0f);
  EXPECT_EQ(pilot.state(), Autopilot::State::Driving) << "it keeps trying until the time is up";
  EXPECT_LT(Vec3::Distance(car->transform().position(), Vec3::zero), 0.5f) << "with nowhere to go it stays put";
  world.StepSeconds(2.0f);
  EXPECT_EQ(pilot.state(), Autopilot::State::GaveUp);
  // The message joins the limit, the target's name and the planner's reason, so a change in the
  // planner's wording shows up here too.
  EXPECT_TRUE(world.LogContains("Autopilot: gave up after 5 s: no way to Pen: there is no way through to the target"));
  // Giving up has to release the pedals; an input left in place would keep acting on the car with
  // nobody driving.
  EXPECT_EQ(car->input().throttle, 0.0f) << "it lets go of the controls";
  EXPECT_EQ(car->input().brake, 0.0f);
}

}  // namespace
}  // namespace kerbside
