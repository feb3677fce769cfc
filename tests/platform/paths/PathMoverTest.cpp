// The path mover: driving through the waypoints in order at the path speed, turning along
// the way, the waypoint hooks, start/stop/pause/hold/resume with their notices, and the
// path switch that waypoint cars make at the end of a path.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Time.h"
#include "platform/paths/PathMover.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Records every notice of a mover, the way a car's components listen to it.
class NoticeLog : public Behaviour {
 public:
  // Kept in the order of arrival, so tests can compare whole histories, including notices that
  // should not have come.
  std::vector<std::string> seen;
  // The callbacks write into this component, so they must not outlive it; the kept subscriptions
  // see to that.
  void Listen(PathMover& mover) {
    subs.push_back(mover.onStarted.Subscribe([this] { seen.push_back("started"); }));
    subs.push_back(mover.onStopped.Subscribe([this] { seen.push_back("stopped"); }));
    subs.push_back(mover.onPaused.Subscribe([this] { seen.push_back("paused"); }));
    subs.push_back(mover.onHeld.Subscribe([this] { seen.push_back("held"); }));
    subs.push_back(mover.onResumed.Subscribe([this] { seen.push_back("resumed"); }));
  }

 private:
  // Destroying the component drops these and with them its place on the mover's lists.
  std::vector<Subscription> subs;
};

// Puts one car on a straight path with a log listening. The world comes first because the path,
// car and components are references to things created in it.
class PathMoverTest : public ::testing::Test {
 protected:
  TestWorld world;
  GameObject& pathObject = world.Create("Path1");
  WaypointPath& path = pathObject.AddComponent<WaypointPath>();
  GameObject& car = world.Create("Car");
  PathMover& mover = car.AddComponent<PathMover>();
  NoticeLog& log = car.AddComponent<NoticeLog>();

  void SetUp() override {
    // Four waypoints 10 apart along x.
    for (int i = 0; i < 4; ++i) path.CreateWaypoint("Waypoint " + std::to_string(i), {10.0f * i, 0, 0});
    mover.pathContainer = path;
    // With waypoints 10 apart this gives one waypoint a second, the base of the timings below.
    mover.speed = 10.0f;
    log.Listen(mover);
  }
  // Turns seconds into frames at 90 a second. Adding a half rounds to the nearest, so 0.3 s gives
  // 27 frames even if the product falls slightly short.
  void Run(float seconds) { world.Step(static_cast<int>(seconds * 90.0f + 0.5f)); }
  float X() const { return car.transform().position().x; }
};

TEST_F(PathMoverTest, ReachesTheWaypointsInOrderAtThePathSpeedFiringEachHookOnce) {
  std::vector<std::pair<int, double>> arrivals;
  // The index is captured by value because the loop variable is gone when the hook fires.
  for (int i = 0; i < 4; ++i) mover.GetEvent(i)->AddListener([&, i] { arrivals.push_back({i, Time::time}); });
  mover.StartMove();
  // The path takes three seconds; the other two would reveal a hook firing again.
  Run(5.0f);
  ASSERT_EQ(arrivals.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(arrivals[i].first, i);
    EXPECT_NEAR(arrivals[i].second, i * 1.0, 0.03) << "10 units at 10 units a second";
  }
  EXPECT_EQ(mover.state(), PathMoverState::Idle);
  EXPECT_EQ(mover.currentPoint(), 3);
  EXPECT_FLOAT_EQ(X(), 30.0f);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"started"})) << "reaching the end is not a stop";
}

TEST_F(PathMoverTest, ManyWaypointsInOneFrameAreAllReachedInOrder) {
  std::vector<int> arrivals;
  for (int i = 0; i < 4; ++i) mover.GetEvent(i)->AddListener([&, i] { arrivals.push_back(i); });
  // One frame now covers about 111 units, far more than the whole path of 30, so the distance left
  // at each waypoint must carry on to the next.
  mover.speed = 10000.0f;
  mover.StartMove();
  world.Step();
  EXPECT_EQ(arrivals, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(PathMoverTest, TurnsTheObjectAlongItsWay) {
  path.waypoints.clear();
  path.CreateWaypoint("A", {0, 0, 0});
  path.CreateWaypoint("B", {10, 0, 0});
  path.CreateWaypoint("C", {10, 0, 10});
  mover.StartMove();
  // Halfway along the first leg, facing x. The second run ends halfway along the other leg, facing
  // z.
  Run(0.5f);
  EXPECT_NEAR(Vec3::Angle(car.transform().forward(), Vec3::right), 0.0f, 0.1f);
  Run(1.0f);
  EXPECT_NEAR(Vec3::Angle(car.transform().forward(), Vec3::forward), 0.0f, 0.1f);
  EXPECT_NEAR(car.transform().eulerAngles().y, 0.0f, 0.1f);
}

TEST_F(PathMoverTest, APushedCarTurnsBackTowardsItsWaypoint) {
  mover.StartMove();
  Run(0.3f);
  // From about (3, 0, 5) the way to (10, 0, 0) points to roughly -0.58 in z, so the heading must
  // come from the present position and not from the path's leg.
  car.transform().SetPosition(car.transform().position() + Vector3(0, 0, 5));  // shoved aside
  world.Step();
  const Vector3 toGoal = Vec3::Normalized(Vector3(10, 0, 0) - car.transform().position());
  EXPECT_NEAR(Vec3::Angle(car.transform().forward(), toGoal), 0.0f, 0.5f);
  EXPECT_LT(car.transform().forward().z, -0.3f);
}

TEST_F(PathMoverTest, MoveToPathDrivesToTheStartWaypointInsteadOfJumping) {
  std::vector<int> arrivals;
  for (int i = 0; i < 4; ++i) mover.GetEvent(i)->AddListener([&, i] { arrivals.push_back(i); });
  car.transform().SetPosition({20, 0, -10});
  // Waypoint 1 is about 14.1 units away, or 1.4 seconds, so nothing is reached in the first half
  // second. Waypoint 0 is never visited.
  mover.startPoint = 1;
  mover.moveToPath = true;
  mover.StartMove();
  EXPECT_EQ(car.transform().position(), Vector3(20, 0, -10));
  Run(0.5f);
  EXPECT_GT(car.transform().position().z, -10.0f);
  EXPECT_TRUE(arrivals.empty());
  Run(4.0f);
  EXPECT_EQ(arrivals, (std::vector<int>{1, 2, 3}));

  // Without the switch the mover jumps onto its start waypoint.
  arrivals.clear();
  mover.moveToPath = false;
  mover.startPoint = 2;
  // The jump happens inside StartMove, before any frame, and the start waypoint's own hook still
  // fires.
  mover.StartMove();
  EXPECT_EQ(car.transform().position(), Vector3(20, 0, 0));
  Run(1.1f);
  EXPECT_EQ(arrivals, (std::vector<int>{2, 3}));
}

TEST_F(PathMoverTest, APauseResumesByItselfAfterItsTime) {
  mover.StartMove();
  Run(0.5f);
  mover.Pause(1.0f);
  const float x = X();
  // Ends a tenth of a second before the pause does; the next run carries on past it.
  Run(0.9f);
  EXPECT_FLOAT_EQ(X(), x);
  EXPECT_EQ(mover.state(), PathMoverState::Paused);
  Run(0.2f);
  EXPECT_GT(X(), x);
  EXPECT_TRUE(mover.isMoving());
  EXPECT_EQ(log.seen, (std::vector<std::string>{"started", "paused", "resumed"}));
}

TEST_F(PathMoverTest, AHoldForZeroSecondsWaitsForResumeAndRepeatedHoldsNotifyOnce) {
  mover.StartMove();
  Run(0.2f);
  for (int i = 0; i < 10; ++i) {
    // Zero means no time limit. Repeating the hold changes nothing, so listeners hear of it once.
    mover.Hold(0.0f);  // a car in front, checked every frame
    world.Step();
  }
  const float x = X();
  Run(2.0f);
  EXPECT_FLOAT_EQ(X(), x);
  mover.Resume();
  // The second call finds the mover already moving and gives no notice.
  mover.Resume();
  Run(0.2f);
  EXPECT_GT(X(), x);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"started", "held", "resumed"}));
}

TEST_F(PathMoverTest, StopCancelsThePendingResumeAndResumeDoesNotRestartAStoppedMover) {
  mover.StartMove();
  Run(0.5f);
  mover.Pause(0.5f);
  mover.Stop();
  const float x = X();
  // Three times as long as the pause, so a resume still pending would have shown.
  Run(1.5f);
  EXPECT_FLOAT_EQ(X(), x);
  mover.Resume();  // a crashed car's forward check still asks for this
  // On a stopped mover these must neither give a notice nor leave a timer that would set it
  // moving.
  mover.Pause(0.2f);
  mover.Hold(0.2f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(X(), x);
  EXPECT_EQ(mover.state(), PathMoverState::Idle);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"started", "paused", "stopped"}));

  mover.StartMove();
  EXPECT_FLOAT_EQ(X(), 0.0f) << "starts again from its start waypoint";
}

TEST_F(PathMoverTest, APauseAfterAHoldSwitchesTheKindAndTheLatestTimeCounts) {
  mover.StartMove();
  Run(0.2f);
  mover.Hold(5.0f);
  // The pause replaces the hold's five seconds with its own 0.3, so the car moves by 0.4 s. Both
  // kinds are announced, but only one resume follows.
  mover.Pause(0.3f);
  Run(0.4f);
  EXPECT_TRUE(mover.isMoving());
  EXPECT_EQ(log.seen, (std::vector<std::string>{"started", "held", "paused", "resumed"}));
}

TEST_F(PathMoverTest, GameTimeStandsTheMoverAndItsPauseStill) {
  mover.StartMove();
  Run(0.2f);
  mover.Pause(0.5f);
  // Frames still run but no game time passes, so two seconds of them use up none of the
  // half-second pause.
  Time::timeScale = 0.0f;
  Run(2.0f);
  EXPECT_EQ(mover.state(), PathMoverState::Paused);
  Time::timeScale = 1.0f;
  Run(0.6f);
  EXPECT_TRUE(mover.isMoving());
}

TEST_F(PathMoverTest, ChangeSpeedRefusesBadSpeeds) {
  mover.ChangeSpeed(24.0f);
  EXPECT_FLOAT_EQ(mover.speed, 24.0f);
  // A negative speed becomes zero, while NaN below leaves the previous speed in place.
  mover.ChangeSpeed(-3.0f);
  EXPECT_FLOAT_EQ(mover.speed, 0.0f);
  EXPECT_TRUE(world.LogContains("a path speed cannot be negative"));
  mover.ChangeSpeed(5.0f);
  mover.ChangeSpeed(std::nanf(""));
  EXPECT_FLOAT_EQ(mover.speed, 5.0f);
  EXPECT_TRUE(world.LogContains("the speed must be a number"));
}

TEST_F(PathMoverTest, ListenersThatGoAwayAreNotCalled) {
  GameObject& wheels = world.Create("Wheels");
  auto& other = wheels.AddComponent<NoticeLog>();
  other.Listen(mover);
  mover.StartMove();
  EXPECT_EQ(other.seen, (std::vector<std::string>{"started"}));
  Destroy(wheels);
  world.Step();
  mover.Stop();  // would reach freed memory if the subscription had stayed
  // The one left is the fixture's own log.
  EXPECT_EQ(mover.onStopped.subscriberCount(), 1u);
}

TEST_F(PathMoverTest, HooksGiveNothingOutsideThePathAndTheWaypointPositionsAreReadable) {
  // An index just past the end or below zero gives null, so a caller can ask without checking the
  // count first.
  EXPECT_EQ(mover.GetEvent(4), nullptr);
  EXPECT_EQ(mover.GetEvent(-1), nullptr);
  EXPECT_NE(mover.GetEvent(3), nullptr);
  EXPECT_EQ(mover.eventCount(), 4u);
  const auto& positions = mover.WaypointPositions();
  ASSERT_EQ(positions.size(), 4u);
  EXPECT_EQ(positions[2], Vector3(20, 0, 0));
  EXPECT_EQ(mover.WaypointCount(), 4);
}

TEST_F(PathMoverTest, AtTheLastWaypointAHookMovesTheCarOntoTheNextPath) {
  // The next segment's path, as waypoint cars chain from one road segment to the next.
  GameObject& nextObject = world.Create("Path2");
  auto& next = nextObject.AddComponent<WaypointPath>();
  for (int i = 0; i < 5; ++i) {
    std::string name = "W";
    name += std::to_string(i);  // not "W" + ...: GCC 12 warns falsely about that in Release
    next.CreateWaypoint(name, {40.0f + 10.0f * i, 0, 5});
  }
  int oldPathEnds = 0;
  std::vector<int> newArrivals;
  // Runs while the mover is calling this very hook. The listener still uses its captures after
  // ResetEvents, so it must stay alive until it returns even though its hook is being replaced.
  mover.GetEvent(3)->AddListener([&] {
    ++oldPathEnds;
    mover.Stop();
    mover.SetPath(next);
    mover.startOnFirstRun = false;
    mover.moveToPath = true;
    mover.startPoint = 1;
    // Comes after SetPath, so that there are hooks for five waypoints, and before the new
    // listeners, which it would otherwise remove.
    mover.ResetEvents();
    for (int i = 0; i < 5; ++i) mover.GetEvent(i)->AddListener([&, i] { newArrivals.push_back(i); });
    mover.StartMove();
  });
  mover.StartMove();
  // Three seconds for the old path, about two for the 20.6 units to the new waypoint 1 and three
  // more to the end make roughly eight.
  Run(10.0f);
  EXPECT_EQ(oldPathEnds, 1);
  EXPECT_EQ(newArrivals, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(mover.eventCount(), 5u);
  EXPECT_EQ(car.transform().position(), Vector3(80, 0, 5));
  EXPECT_EQ(mover.GetEvent(3)->listenerCount(), 1u) << "the old path's listeners are gone";
}

TEST_F(PathMoverTest, StartsOnFirstRunWhenAsked) {
  GameObject& other = world.Create("Other car");
  PathMover* second = nullptr;
  // The settings are made inside Build so that they are in place before the component's first run,
  // which comes with the next step.
  world.Build([&] {
    second = &other.AddComponent<PathMover>();
    second->pathContainer = path;
    second->startOnFirstRun = true;
    second->speed = 10.0f;
    second->startPoint = 1;
  });
  EXPECT_EQ(second->state(), PathMoverState::Idle);
  world.Step();
  EXPECT_TRUE(second->isMoving());
  // Waypoint 1 is at x = 10, so the first frame both places the car there and drives it on.
  EXPECT_GT(other.transform().position().x, 10.0f);
}

TEST_F(PathMoverTest, BadPathsAndStartPointsGiveClearErrors) {
  GameObject& lost = world.Create("Lost car");
  auto& orphan = lost.AddComponent<PathMover>();
  orphan.StartMove();
  EXPECT_TRUE(world.LogContains("PathMover.StartMove on 'Lost car': no waypoint path"));
  EXPECT_EQ(orphan.state(), PathMoverState::Idle);

  mover.startPoint = 9;
  mover.StartMove();
  // An index past the end falls back to the last waypoint instead of refusing to start.
  EXPECT_TRUE(world.LogContains("start waypoint 9 is outside the path of 4; starting at 3"));
  EXPECT_EQ(mover.currentPoint(), 3);

  GameObject& emptyObject = world.Create("Empty");
  // The same mover now has a path, but one without waypoints, which gets a different message from
  // having no path.
  orphan.pathContainer = emptyObject.AddComponent<WaypointPath>();
  orphan.StartMove();
  EXPECT_TRUE(world.LogContains("the path 'Empty' has no waypoints"));
}

TEST_F(PathMoverTest, ADestroyedWaypointIsLeftOutWithAnError) {
  Destroy(path.waypoints[1]->gameObject());
  // The destroy takes effect with this step, before StartMove reads the waypoints.
  world.Step();
  mover.StartMove();
  EXPECT_TRUE(world.LogContains("waypoint 1 no longer exists and is skipped"));
  EXPECT_EQ(mover.WaypointPositions().size(), 3u);
  // The remaining points lie on the same line, so the way is still 30 units and three seconds.
  Run(4.0f);
  EXPECT_FLOAT_EQ(X(), 30.0f);
}

TEST_F(PathMoverTest, BoundOperationsForSceneHooks) {
  // Scene hooks reach the mover by operation name with a list of values. An empty result goes with
  // a call that worked, as the state after the pause confirms.
  EXPECT_FALSE(BindingTable::Call(mover, "StartMove", {}).has_value());
  const BoundValue pause[] = {BoundValue(0.5f)};
  EXPECT_FALSE(BindingTable::Call(mover, "Pause", pause).has_value());
  EXPECT_EQ(mover.state(), PathMoverState::Paused);
  EXPECT_FALSE(BindingTable::Call(mover, "Stop", {}).has_value());
  EXPECT_EQ(mover.Inspect()["state"], "Idle");
}

}  // namespace
}  // namespace kerbside
