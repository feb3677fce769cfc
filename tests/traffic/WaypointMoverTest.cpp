// The passenger walker: loop modes, waits, the follow modes, roll, the obstacle ray, the
// bus walker's stop at a waypoint trigger, the 8 s life of other walkers and re-pointing.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/WalkerScene.h"

namespace kerbside {
namespace {

using Follow = WaypointMover::FollowType;
using Loop = WaypointMover::LoopType;

// False if any component is NaN or infinite, as a division by a zero length would leave it.
bool Finite(const Quaternion& q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

// ---------------------------------------------------------------- loops

struct LoopCase {
  const char* name;
  Loop loop;
  // Passed on as numberOfLoops; the rows that do not use SeveralTimes leave it at 0.
  int laps;
  std::vector<int> arrivals;  // the first arrivals, in order
  bool ends;                  // the walk has ended after them
};
std::ostream& operator<<(std::ostream& os, const LoopCase& c) { return os << c.name; }

class WalkerLoops : public ::testing::TestWithParam<LoopCase> {};

// The 110 units are enough for the longest walk that ends: two laps take 30 units to the last
// waypoint, 20 back to the first and 20 more to the last, 70 in all. What is left over would
// reveal a walker that fails to stop.
TEST_P(WalkerLoops, VisitTheWaypointsInTheirOrder) {
  const LoopCase& c = GetParam();
  TestWorld world;
  // Three waypoints 10 apart; the walker starts 10 before the first.
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 10}, {0, 0, 20}, {0, 0, 30}});
  WaypointMover& walker = MakeWalker(world, &path);
  walker.loopingType = c.loop;
  walker.numberOfLoops = c.laps;
  world.StepSeconds(22.0f);  // 110 units at speed 5
  std::vector<int> arrivals = LogOf(walker).Arrivals();
  // An endless walk logs more arrivals than the case lists, so the log is cut to the listed
  // length. Taking the smaller size matters: resizing a log that is too short would pad it with
  // zeros, which look like arrivals at waypoint 0.
  if (!c.ends) arrivals.resize(std::min(arrivals.size(), c.arrivals.size()));
  EXPECT_EQ(arrivals, c.arrivals);
  // A current waypoint of -1 marks a walk that has ended.
  EXPECT_EQ(walker.currentWaypoint == -1, c.ends);
  if (c.ends) {
    EXPECT_FALSE(walker.isMoving());
    // Waypoint i stands at z = 10 * i + 10, so a walk that ends at waypoint 2 ends near 30.
    EXPECT_NEAR(walker.transform().position().z, c.arrivals.back() * 10.0f + 10.0f, 1.0f) << "stands where it ended";
  }
}

// SeveralTimes with 0 laps still walks the path once, the same as Once.
INSTANTIATE_TEST_SUITE_P(
    Modes, WalkerLoops,
    ::testing::Values(LoopCase{"Once", Loop::Once, 0, {0, 1, 2}, true},
                      LoopCase{"Cycled", Loop::Cycled, 0, {0, 1, 2, 0, 1}, false},
                      // The end waypoint is reached twice in a row at each turn.
                      LoopCase{"PingPong", Loop::PingPong, 0, {0, 1, 2, 2, 1, 0, 0, 1}, false},
                      LoopCase{"TwoLaps", Loop::SeveralTimes, 2, {0, 1, 2, 0, 1, 2}, true},
                      LoopCase{"SeveralTimesWithNoLaps", Loop::SeveralTimes, 0, {0, 1, 2}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The three waypoints form a right angle, so the straight way back runs along x = z. One second
// after the last arrival the walker has covered 5 units and is near (6.5, 0, 6.5), about 7.4 from
// the second waypoint. Going back by way of that waypoint would put it near (10, 0, 5), where x
// and z differ by 5.
TEST(WaypointMoverTest, CycledGoesFromTheLastWaypointStraightToTheFirst) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  WaypointMover& walker = MakeWalker(world, &path);
  walker.loopingType = Loop::Cycled;
  ASSERT_TRUE(world.StepUntil([&] { return LogOf(walker).Arrivals().size() == 3; }, 10.0f));
  world.StepSeconds(1.0f);
  // On the way back to the first waypoint, across the diagonal, not by the second one.
  const Vector3 p = walker.transform().position();
  EXPECT_EQ(walker.currentWaypoint, 0);
  EXPECT_NEAR(p.x, p.z, 1.0f);
  EXPECT_GT(Vec3::Distance(p, {10, 0, 0}), 4.0f);
}

// ---------------------------------------------------------------- waiting

TEST(WaypointMoverTest, AWaypointsDelayHoldsTheWalkerForItsSecondsOfGameTime) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
  PointOf(path, 1).delay = 2.0f;
  WaypointMover& walker = MakeWalker(world, &path);
  ASSERT_TRUE(world.StepUntil([&] { return LogOf(walker).Arrivals().size() == 3; }, 10.0f));
  const WalkLog& log = LogOf(walker);
  // 10 units between the arrivals, at 5 a second, plus the 2 s wait.
  EXPECT_NEAR(log.times[2] - log.times[1], 2.0 + 2.0, 0.05);
}

TEST(WaypointMoverTest, APausedGameHoldsTheWalkerLonger) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
  PointOf(path, 1).delay = 2.0f;
  WaypointMover& walker = MakeWalker(world, &path);
  ASSERT_TRUE(world.StepUntil([&] { return LogOf(walker).Arrivals().size() == 2; }, 10.0f));
  // Read in the frame of the arrival, when the 2 s wait has only just begun.
  const double arrived = Time::unscaledTime;
  const float z = walker.transform().position().z;
  Time::timeScale = 0.0f;
  world.StepSeconds(1.5f);
  EXPECT_FLOAT_EQ(walker.transform().position().z, z);
  EXPECT_FALSE(walker.isMoving());
  Time::timeScale = 1.0f;
  ASSERT_TRUE(world.StepUntil([&] { return LogOf(walker).Arrivals().size() == 3; }, 10.0f));
  // 1.5 s paused, the full 2 s wait and 2 s of walking make 5.5 s of real time. If the wait ran on
  // during the pause, only 0.5 s of it would remain afterwards and the total would be 4 s.
  EXPECT_NEAR(Time::unscaledTime - arrived, 1.5 + 2.0 + 2.0, 0.05);
}

// The walk is over after 2 s, and the walker then stands at its last waypoint for the other 6 s.
// An arrival sent again in each of those frames would show up in the log.
TEST(WaypointMoverTest, ArrivalAndExitOperationsAreSentOnceEach) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {0, 0, 10}});
  PointOf(path, 0).callExitFunction = "Left0";
  // Arriving here replaces the cruising speed of 5. Both the speed in use and the initial speed
  // must change, or the obstacle check would bring the old one back.
  PointOf(path, 1).newMoverSpeed = 2.0f;
  WaypointMover& walker = MakeWalker(world, &path);
  walker.preventCollisionDistance = 3.0f;  // the obstacle check returns to the new cruising speed
  world.StepSeconds(8.0f);
  EXPECT_EQ(LogOf(walker).events, (std::vector<std::string>{"at 0", "left 0", "at 1"}));
  EXPECT_FLOAT_EQ(walker.initialMovementSpeed, 2.0f);
  EXPECT_FLOAT_EQ(walker.movementSpeed, 2.0f);
}

// The waypoint is 20 away and the two walking seconds cover 10, so the walker is still on its way
// throughout and a standstill can only come from Pause().
TEST(WaypointMoverTest, SuspendedItStandsAndThenGoesOn) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 20}});
  WaypointMover& walker = MakeWalker(world, &path);
  world.StepSeconds(1.0f);
  walker.Pause();
  const float z = walker.transform().position().z;
  world.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(walker.transform().position().z, z);
  EXPECT_FALSE(walker.isMoving());
  walker.Unpause();
  world.StepSeconds(1.0f);
  EXPECT_NEAR(walker.transform().position().z, z + 5.0f, 0.2f);
}

// ---------------------------------------------------------------- starting

TEST(WaypointMoverTest, StartsAtTheNearestWaypointWhenAskedAndJumpsOntoItWhenAsked) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
  // The walker is about 3.2 from the third waypoint and 9.5 from the second, so the nearest one
  // has index 2.
  WaypointMover& walker = MakeWalker(world, &path, {3, 0, 19});
  // Both options are set before the first frame, in time for the walker's start.
  walker.StartFromNearestWaypoint = true;
  walker.MoveOnWayImmediately = true;
  world.Step();
  // Walking for one frame could not cover the 3.2 units, so an exact match means that the walker
  // was placed there.
  EXPECT_EQ(walker.transform().position(), Vector3(0, 0, 20));
  EXPECT_EQ(LogOf(walker).Arrivals(), std::vector<int>{2});
}

// The waypoints are 5 above the walker, which stays at height 0. The arrival check must leave out
// the ignored axis too: with height counted, the walker would never come nearer than 5 and neither
// arrival would be logged.
TEST(WaypointMoverTest, KeepsItsOwnCoordinateOnIgnoredAxes) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 5, 10}, {0, 5, 20}});
  WaypointMover& walker = MakeWalker(world, &path);
  walker.ignorePositionAtAxis.y = true;
  world.StepSeconds(5.0f);
  EXPECT_EQ(LogOf(walker).Arrivals(), (std::vector<int>{0, 1}));
  EXPECT_FLOAT_EQ(walker.transform().position().y, 0.0f);
}

// A missing holder and a holder without waypoints must end alike. The walker starts away from the
// origin, so a jump to a default position would be noticed.
TEST(WaypointMoverTest, WithoutAPathItLogsOnceAndStandsStill) {
  TestWorld world;
  GameObject& empty = world.Create("EmptyPath");
  WaypointsHolder& none = empty.AddComponent<WaypointsHolder>();
  // The cast gives both entries the same type; a bare nullptr beside a pointer would leave the
  // list's type undeducible.
  for (WaypointsHolder* path : {static_cast<WaypointsHolder*>(nullptr), &none}) {
    // Otherwise the first walker's message would satisfy the check for the second.
    world.ClearLog();
    WaypointMover& walker = MakeWalker(world, path, {1, 0, 1});
    world.StepSeconds(1.0f);
    EXPECT_TRUE(world.LogContains("No WaypointsHolder attached to Walker")) << (path ? "empty holder" : "no holder");
    EXPECT_EQ(walker.transform().position(), Vector3(1, 0, 1));
    EXPECT_FALSE(walker.isMoving());
  }
}

// The holder's list does not shrink by itself when a waypoint goes: Clean() drops the dead entry,
// and the later ones move down, so Path_2 goes from index 2 to index 1. Indices kept from before a
// Clean() can therefore point at another waypoint.
TEST(WaypointMoverTest, AHolderTakesItsChildrensWaypointsInOrderAndForgetsDestroyedOnes) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 10}, {0, 0, 20}, {0, 0, 30}});
  ASSERT_EQ(path.waypoints.size(), 3u);
  EXPECT_EQ(path.waypoints[1]->gameObject().name(), "Path_1");
  Destroy(PointOf(path, 1).gameObject());
  // The destruction is complete after this frame, so Clean() can see the reference as empty.
  world.Step();
  path.Clean();
  ASSERT_EQ(path.waypoints.size(), 2u);
  EXPECT_EQ(path.waypoints[1]->gameObject().name(), "Path_2");
  // A new waypoint goes to the end of the list and under the holder, at the position given in
  // world space.
  Waypoint& added = path.CreateWaypoint({0, 0, 40}, "Extra");
  EXPECT_EQ(path.waypoints.back().get(), &added);
  EXPECT_EQ(added.transform().parent(), &path.transform());
  EXPECT_EQ(added.transform().position(), Vector3(0, 0, 40));
}

// The third waypoint is destroyed while the walker is on its way to the second. The 10 units take
// about 2 s, so 4 s leave time for it to arrive and find nothing to go on to.
TEST(WaypointMoverTest, AWaypointThatVanishesOnTheWayIsReportedAndNotWalkedTo) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
  WaypointMover& walker = MakeWalker(world, &path);
  world.Step(2);  // walking to the second waypoint
  Destroy(PointOf(path, 2).gameObject());
  world.StepSeconds(4.0f);
  EXPECT_TRUE(world.LogContains("Waypoint is missed in Walker"));
  // The index stays at the last waypoint reached instead of moving on to the missing one or to -1.
  EXPECT_EQ(walker.currentWaypoint, 1);
  EXPECT_NEAR(walker.transform().position().z, 10.0f, 1.0f) << "it waits at the last waypoint it has";
}

// ---------------------------------------------------------------- follow modes

struct FollowCase {
  const char* name;
  Follow mode;
  // Given to the walker as movementSpeed; the SmoothDamping modes read it as a time instead.
  float speed;
  Vector3 end;
  float facing;  // cosine between forward and the way to the end: 1 faces it, -1 away, 0 unchecked
};
std::ostream& operator<<(std::ostream& os, const FollowCase& c) { return os << c.name; }

class WalkerFollowModes : public ::testing::TestWithParam<FollowCase> {};

// The middle waypoint lies on the straight line from the origin to the end, so the direction of
// travel does not change on the way and one facing check early in the walk is enough.
TEST_P(WalkerFollowModes, ReachTheEndOfThePath) {
  const FollowCase& c = GetParam();
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {c.end * 0.5f, c.end});
  WaypointMover& walker = MakeWalker(world, &path);
  walker.followingType = c.mode;
  walker.movementSpeed = c.speed;
  world.StepSeconds(0.5f);
  if (c.facing != 0.0f) {
    // Both vectors have length 1, so the dot product is the cosine of the angle between them: 1
    // means facing the end and -1 means walking backwards to it.
    const float cosine = glm::dot(walker.transform().forward(), Vec3::Normalized(c.end - walker.transform().position()));
    EXPECT_NEAR(cosine, c.facing, 0.05f);
  }
  EXPECT_TRUE(world.StepUntil([&] { return walker.currentWaypoint == -1; }, 10.0f));
  EXPECT_LT(Vec3::Distance(walker.transform().position(), c.end), 1.1f);
  // Close to a waypoint the direction to it shrinks towards zero length, where a look rotation can
  // turn into NaN.
  EXPECT_TRUE(Finite(walker.transform().rotation()));
}

// The SmoothFacing path runs straight ahead of the walker's starting rotation, so a slow turn
// cannot spoil its facing check. The 2D rows stay in the XY plane and leave facing unchecked,
// because those modes turn the right side, not the forward one, towards the goal.
INSTANTIATE_TEST_SUITE_P(
    Modes, WalkerFollowModes,
    ::testing::Values(FollowCase{"Simple", Follow::Simple, 5.0f, {8, 0, 14}, 0.0f},
                      FollowCase{"Facing", Follow::Facing, 5.0f, {8, 0, 14}, 1.0f},
                      FollowCase{"SmoothFacing", Follow::SmoothFacing, 5.0f, {0, 0, 20}, 1.0f},
                      // The speed is the smoothing time: 0 is clamped, not a division by 0.
                      FollowCase{"SmoothDampingWithNoSmoothingTime", Follow::SmoothDamping, 0.0f, {8, 0, 14}, 0.0f},
                      FollowCase{"SmoothDamping", Follow::SmoothDamping, 0.3f, {8, 0, 14}, 0.0f},
                      FollowCase{"Teleport", Follow::Teleport, 5.0f, {8, 0, 14}, 0.0f},
                      FollowCase{"InvertedFacing", Follow::InvertedFacing, 5.0f, {8, 0, 14}, -1.0f},
                      FollowCase{"Simple2D", Follow::Simple2D, 5.0f, {12, 9, 0}, 0.0f},
                      FollowCase{"Facing2D", Follow::Facing2D, 5.0f, {-12, 9, 0}, 0.0f},
                      FollowCase{"SmoothFacing2D", Follow::SmoothFacing2D, 5.0f, {12, -9, 0}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The path goes straight up, so the walker's right side must end up pointing up. One second at
// speed 5 brings it to a height of 5.
TEST(WaypointMoverTest, The2DModesLeadWithTheirRightSide) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 20, 0}});
  WaypointMover& walker = MakeWalker(world, &path);
  walker.followingType = Follow::Facing2D;
  world.StepSeconds(1.0f);
  EXPECT_NEAR(glm::dot(walker.transform().right(), Vec3::up), 1.0f, 1e-3f);
  EXPECT_NEAR(walker.transform().position().y, 5.0f, 0.2f);
}

// The waypoint moves when the walker is about 5 along the way. A walker that kept the old target
// would end near (0, 0, 20), which is 25 from the new place, far outside the 1 allowed.
TEST(WaypointMoverTest, FollowsAWaypointThatMovesWhenAsked) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 20}});
  WaypointMover& walker = MakeWalker(world, &path);
  walker.dynamicWaypointsUpdate = true;
  world.StepSeconds(1.0f);
  PointOf(path, 0).transform().SetPosition({20, 0, 5});
  ASSERT_TRUE(world.StepUntil([&] { return walker.currentWaypoint == -1; }, 10.0f));
  EXPECT_LT(Vec3::Distance(walker.transform().position(), {20, 0, 5}), 1.0f);
}

// ---------------------------------------------------------------- roll

TEST(WaypointMoverTest, LeansBetweenTheRollAnglesOfItsWaypoints) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {0, 0, 20}});
  PointOf(path, 1).angle = 30.0f;
  WaypointMover& walker = MakeWalker(world, &path);
  world.StepSeconds(0.1f);  // at the first waypoint
  // Halfway along the 20 units the roll should be halfway from 0 to 30 degrees, so 15. Stepping
  // stops at the first frame at or past z = 10; at 1.5 degrees a unit, the tolerance of 0.5 leaves
  // room for an overshoot of a third of a unit.
  ASSERT_TRUE(world.StepUntil([&] { return walker.transform().position().z >= 10.0f; }, 5.0f));
  EXPECT_NEAR(walker.transform().localEulerAngles().z, 15.0f, 0.5f);
}

TEST(WaypointMoverTest, ATurnOnTheSpotKeepsTheRotationANumber) {
  // Teleporting ping-pong: the walker stands exactly on the waypoint it turns at, where
  // the segment from the previous waypoint has no length.
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {0, 0, 5}});
  PointOf(path, 0).angle = 10.0f;
  PointOf(path, 1).angle = 20.0f;
  WaypointMover& walker = MakeWalker(world, &path);
  walker.followingType = Follow::Teleport;
  walker.loopingType = Loop::PingPong;
  // Every frame is checked because a later teleport could overwrite a rotation that was broken for
  // one frame only.
  for (int i = 0; i < 12; ++i) {
    world.Step();
    ASSERT_TRUE(Finite(walker.transform().rotation())) << "frame " << i;
  }
  // Shows that the walker really kept turning between the two waypoints while the rotation was
  // being checked.
  EXPECT_GE(LogOf(walker).Arrivals().size(), 6u);
}

// ---------------------------------------------------------------- obstacle ray

struct ObstacleCase {
  const char* name;
  float distance;  // of the obstacle's near face ahead
  // Passed on as smoothCollisionPreventing: slow down with the distance rather than stop at once.
  bool smooth;
  bool trigger;
  // Whether the walker must stand still, which is checked separately from its speed.
  bool blocked;
  float speed;  // movementSpeed after one frame
};
std::ostream& operator<<(std::ostream& os, const ObstacleCase& c) { return os << c.name; }

class WalkerObstacles : public ::testing::TestWithParam<ObstacleCase> {};

// The state is checked after one frame, while the distance is still close to the one given. The
// position is then compared over half a second, so that a walker reported as blocked is also seen
// not to creep forward.
TEST_P(WalkerObstacles, SlowOrStopTheWalkWithinTheRay) {
  const ObstacleCase& c = GetParam();
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 40}});
  WaypointMover& walker = MakeWalker(world, &path);
  walker.preventCollisionDistance = 4.0f;
  walker.smoothCollisionPreventing = c.smooth;
  // The walker's own body: the ray starts inside it and must look past it.
  walker.gameObject().AddComponent<BoxCollider>().SetSize({0.6f, 1.8f, 0.6f});
  GameObject& box = world.Create("Obstacle");
  // The box is 1 deep, so its centre goes half a unit beyond the near face.
  box.transform().SetPosition({0, 0, c.distance + 0.5f});
  auto& collider = box.AddComponent<BoxCollider>();
  collider.SetSize({2, 2, 1});
  collider.SetTrigger(c.trigger);
  world.Step();
  EXPECT_EQ(walker.isMoving(), !c.blocked);
  EXPECT_NEAR(walker.movementSpeed, c.speed, 0.05f);
  const float z = walker.transform().position().z;
  world.StepSeconds(0.5f);
  EXPECT_EQ(walker.transform().position().z > z, !c.blocked);
}

// With smoothing the speed is 5 * distance / 4: 2 ahead gives 2.5, and 0.5 ahead gives 0.625,
// which counts as blocked although it is not zero. Without smoothing an obstacle within the ray
// blocks but leaves movementSpeed at 5. An obstacle 5 ahead is beyond the ray of 4, and a trigger
// is passed over even at 1.
INSTANTIATE_TEST_SUITE_P(
    Distances, WalkerObstacles,
    ::testing::Values(ObstacleCase{"SmoothTwoAheadHalvesTheSpeed", 2.0f, true, false, false, 2.5f},
                      ObstacleCase{"SmoothHalfAUnitAheadBlocks", 0.5f, true, false, true, 0.625f},
                      ObstacleCase{"WithoutSmoothingAnyObstacleBlocks", 3.0f, false, false, true, 5.0f},
                      ObstacleCase{"BeyondTheRayIsNoObstacle", 5.0f, true, false, false, 5.0f},
                      ObstacleCase{"ATriggerIsNoObstacle", 1.0f, false, true, false, 5.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaypointMoverTest, ABlockedWalkGoesOnOnceTheObstacleMovesAway) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 40}});
  WaypointMover& walker = MakeWalker(world, &path);
  walker.preventCollisionDistance = 4.0f;
  GameObject& box = world.Create("Obstacle");
  box.transform().SetPosition({0, 0, 2});
  box.AddComponent<BoxCollider>();
  world.StepSeconds(1.0f);
  EXPECT_LT(walker.transform().position().z, 0.1f);
  // 10 to the side is well clear of the ray, which points along z.
  box.transform().SetPosition({10, 0, 2});
  world.StepSeconds(1.0f);
  // A full second at speed 5 from near z = 0, so the walk resumes at once and at the full cruising
  // speed.
  EXPECT_NEAR(walker.transform().position().z, 5.0f, 0.2f);
  EXPECT_FLOAT_EQ(walker.movementSpeed, 5.0f);
}

// ---------------------------------------------------------------- direction operations

TEST(WaypointMoverTest, DirectionOperationsWrapAroundThePath) {
  // Apart from the first frame the world is not stepped, so the checks show that these operations
  // change the walker's state at once and do not wait for the next frame.
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
  WaypointMover& walker = MakeWalker(world, &path);
  world.Step();  // at waypoint 0, walking to 1
  ASSERT_EQ(walker.currentWaypoint, 1);

  // Reversing flips the direction and also changes the target, so the walker turns back to the
  // waypoint it came from. Doing it twice restores both.
  walker.ReverseDirection();
  EXPECT_EQ(walker.direction, -1);
  EXPECT_EQ(walker.currentWaypoint, 0);
  walker.ReverseDirection();
  EXPECT_EQ(walker.currentWaypoint, 1);
  // The argument is a step along the path, counted from the current waypoint: from 1, one step
  // back gives 0, and another wraps to 2.
  walker.SetDirection(-1);
  walker.SetDirection(-1);  // below 0: the last one
  EXPECT_EQ(walker.currentWaypoint, 2);
  EXPECT_EQ(walker.direction, 1) << "SetDirection leaves the walking direction alone";
  EXPECT_EQ(walker.targetPosition, Vector3(0, 0, 20));
  walker.SetDirection(1);  // past the last: the first
  EXPECT_EQ(walker.currentWaypoint, 0);
  // The waypoint just left becomes the previous one, which the next operation relies on.
  EXPECT_EQ(walker.previousWaypoint, 2);

  // This also moves the walker onto the previous waypoint and does not merely aim at it.
  walker.ReturnToPreviousWaypoint();
  EXPECT_EQ(walker.currentWaypoint, 2);
  EXPECT_EQ(walker.transform().position(), Vector3(0, 0, 20));
}

// ---------------------------------------------------------------- bus walkers and waypoint triggers

// A waypoint whose collider is the trigger at the end of a walk.
Waypoint& TriggerPoint(TestWorld& world, Vector3 at) {
  GameObject& go = world.Create("TriggerPoint");
  go.transform().SetPosition(at);
  // The collider is added before the Waypoint so that it is there to be turned into a trigger.
  go.AddComponent<BoxCollider>().SetSize({2, 2, 2});
  return go.AddComponent<Waypoint>();
}

// The stop is not on the walker's path, which leads on to z = 30, so only the contact with the
// trigger can end this walk. In 4 s the walker would otherwise cover 20 units and be well past it.
TEST(WaypointMoverTest, ABusWalkerStopsAtAWaypointTriggerAndFiresItsHookOnce) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 30}});
  Waypoint& stop = TriggerPoint(world, {0, 0, 10});
  WaypointMover& bus = MakeWalker(world, &path, Vec3::zero, /*isBus=*/true);
  bus.gameObject().AddComponent<BoxCollider>().SetSize({1, 1, 1});
  int fired = 0;
  bus.toCallWhenBusOnDesination.AddListener([&] { ++fired; });
  world.StepSeconds(4.0f);
  EXPECT_TRUE(stop.GetComponent<BoxCollider>()->isTrigger()) << "a waypoint's collider is made a trigger";
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(bus.enabled());
  EXPECT_TRUE(bus.gameObject().activeSelf()) << "a bus walker stays where it stopped";
  // The trigger's near face is at 10 - 1 = 9 and the walker's box reaches 0.5 ahead of its centre,
  // so they first touch at 8.5.
  EXPECT_NEAR(bus.transform().position().z, 8.5f, 0.3f);
}

// The contact comes after about 1.7 s. Checking at 3 s keeps well clear of the 8 s life, which
// would switch the object off too.
TEST(WaypointMoverTest, APassengerWalkingIntoAWaypointTriggerIsSwitchedOff) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 30}});
  TriggerPoint(world, {0, 0, 10});
  WaypointMover& passenger = MakeWalker(world, &path, Vec3::zero, /*isBus=*/false);
  passenger.gameObject().AddComponent<BoxCollider>().SetSize({1, 1, 1});
  world.StepSeconds(3.0f);
  EXPECT_FALSE(passenger.gameObject().activeSelf());
}

// After 3 s the bus is at about z = 15, past the second waypoint. Starting the path afresh on
// enabling would send it back to waypoint 0.
TEST(WaypointMoverTest, ABusWalkerSwitchedOffAndOnWalksOnFromWhereItWas) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 0}, {0, 0, 10}, {0, 0, 60}});
  WaypointMover& bus = MakeWalker(world, &path, Vec3::zero, /*isBus=*/true);
  world.StepSeconds(3.0f);
  ASSERT_EQ(bus.currentWaypoint, 2);
  const float z = bus.transform().position().z;
  bus.SetEnabled(false);
  bus.SetEnabled(true);
  // Together with the first 3 s this makes 10 s, beyond the life of other walkers. The 35 units
  // walked end near z = 50, still short of the waypoint at 60.
  world.StepSeconds(7.0f);
  EXPECT_EQ(bus.currentWaypoint, 2);
  EXPECT_NEAR(bus.transform().position().z, z + 35.0f, 0.3f);
  EXPECT_TRUE(bus.enabled() && bus.gameObject().activeSelf()) << "bus walkers have no 8 s life";
}

// ---------------------------------------------------------------- the 8 s life and re-pointing

TEST(WaypointMoverTest, APassengerVanishesEightSecondsAfterItIsEnabledWhereverItIs) {
  TestWorld world;
  WaypointsHolder& path = MakePath(world, "Path", {{0, 0, 100}});
  WaypointMover& passenger = MakeWalker(world, &path, Vec3::zero, /*isBus=*/false);
  // 7.9 s and then 8.1 s lie either side of the limit. The waypoint is 100 away and the walker
  // covers 40 by then, so it cannot have been switched off for arriving.
  world.StepSeconds(7.9f);
  EXPECT_TRUE(passenger.gameObject().activeSelf());
  world.StepSeconds(0.2f);
  EXPECT_FALSE(passenger.gameObject().activeSelf());
  EXPECT_FALSE(passenger.enabled());
  EXPECT_NEAR(passenger.transform().position().z, 40.0f, 0.5f);
}

struct RepointCase {
  const char* name;
  bool nearest;
  // Index of the waypoint the walker should head for after the change of path.
  int start;
};
std::ostream& operator<<(std::ostream& os, const RepointCase& c) { return os << c.name; }

class WalkerRepointed : public ::testing::TestWithParam<RepointCase> {};

// The walker has gone 15 units when its path is changed. It must forget its old index, and the 8 s
// must count from the new enabling, with the earlier countdown dropped.
TEST_P(WalkerRepointed, StartsTheNewPathFromItsStartAndLivesEightSecondsFromThen) {
  TestWorld world;
  WaypointsHolder& first = MakePath(world, "First", {{0, 0, 10}, {0, 0, 20}, {0, 0, 30}});
  // From (0, 0, 15) the middle waypoint is 3 away and the two ends about 33.5, so the nearest
  // start and the first start differ.
  WaypointsHolder& boarding = MakePath(world, "Boarding", {{30, 0, 0}, {3, 0, 15}, {30, 0, 30}});
  WaypointMover& passenger = MakeWalker(world, &first, Vec3::zero, /*isBus=*/false);
  passenger.StartFromNearestWaypoint = GetParam().nearest;
  world.StepSeconds(3.0f);
  ASSERT_EQ(passenger.currentWaypoint, 1);

  // As a passenger stop does it: new path, object off and on, walker off and on.
  passenger.waypointsHolder = Ref<WaypointsHolder>(boarding);
  passenger.gameObject().SetActive(false);
  passenger.gameObject().SetActive(true);
  passenger.SetEnabled(false);
  passenger.SetEnabled(true);
  // No frame has passed since the walker was switched on, so enabling it must itself choose the
  // new start and target.
  EXPECT_EQ(passenger.currentWaypoint, GetParam().start);
  EXPECT_EQ(passenger.targetPosition, PointOf(boarding, GetParam().start).transform().position());
  EXPECT_EQ(passenger.direction, 1);

  world.StepSeconds(7.5f);  // 10.5 s after the first enabling: that one's switch-off is gone
  EXPECT_TRUE(passenger.gameObject().activeSelf());
  // 7.5 + 0.6 = 8.1 s after the second enabling, just past the new limit.
  world.StepSeconds(0.6f);
  EXPECT_FALSE(passenger.gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Starts, WalkerRepointed,
                         ::testing::Values(RepointCase{"FromTheFirstWaypoint", false, 0},
                                           RepointCase{"FromTheNearestWaypoint", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kerbside
