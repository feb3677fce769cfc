// The spline follower: percent advancing by follow speed over the spline's length, 0 speed
// standing, direction, motion offset, ends of the spline, and junction notices.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/splines/SplineFollower.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// These tests drive a car object along a spline by stepping the world, then compare its percent
// and its transform with distances worked out by hand. The fixture lays a straight road of 100
// units along +x, so a percent p puts the car at x = 100p and a speed of 10 covers a tenth of the
// road each second. Most tests step once first, since that step places the follower, and only then
// measure. Later tests add nodes, whose notices reach listeners through onNode while the follower
// moves.
class SplineFollowerTest : public ::testing::Test {
 protected:
  // The world is declared first because the members below are created in it.
  TestWorld world;
  GameObject& road = world.Create("Spline_A");
  SplinePath& spline = road.AddComponent<SplinePath>();
  GameObject& car = world.Create("Car");
  SplineFollower& follower = car.AddComponent<SplineFollower>();

  void SetUp() override {
    spline.SetPoints({{0, 0, 0}, {25, 0, 0}, {50, 0, 0}, {75, 0, 0}, {100, 0, 0}});
    follower.SetSpline(&spline);
    follower.SetFollowSpeed(10.0f);
  }
  // Steps the world 90 times for each second. Adding 0.5 rounds to the nearest whole step, so 2.0
  // seconds is 180 steps.
  void Run(float seconds) { world.Step(static_cast<int>(seconds * 90.0f + 0.5f)); }
};

TEST_F(SplineFollowerTest, PercentAdvancesByTheFollowSpeedOverTheSplinesLength) {
  world.Step();  // first run places it at its start position
  const double start = follower.percent();
  Run(2.0f);
  // 10 units a second for 2 seconds is 20 of the road's 100 units.
  EXPECT_NEAR(follower.percent() - start, 20.0 / 100.0, 1e-3);
  EXPECT_NEAR(car.transform().position().x, 100.0f * static_cast<float>(follower.percent()), 1e-3f);
  EXPECT_NEAR(Vec3::Angle(car.transform().forward(), Vec3::right), 0.0f, 0.05f);
}

TEST_F(SplineFollowerTest, StandsStillAtZeroSpeedAndNeverGoesBelowIt) {
  world.Step();
  follower.SetFollowSpeed(0.0f);
  // The exact comparison below works because a speed of 0 adds nothing at all, not even rounding
  // error.
  const double p = follower.percent();
  Run(1.0f);
  EXPECT_DOUBLE_EQ(follower.percent(), p);
  follower.SetFollowSpeed(-4.0f);
  EXPECT_FLOAT_EQ(follower.followSpeed(), 0.0f);
  Run(1.0f);
  EXPECT_DOUBLE_EQ(follower.percent(), p);
  // A NaN speed is refused with a log line and the old speed of 0 stays.
  follower.SetFollowSpeed(std::nanf(""));
  EXPECT_FLOAT_EQ(follower.followSpeed(), 0.0f);
  EXPECT_TRUE(world.LogContains("the follow speed must be a number"));
}

TEST_F(SplineFollowerTest, StartsAtItsStartPositionAndGoesBackwardFacingItsWay) {
  GameObject& other = world.Create("Oncoming");
  SplineFollower* back = nullptr;
  world.Build([&] {
    back = &other.AddComponent<SplineFollower>();
    back->SetSpline(&spline);
    back->SetDirection(SplineDirection::Backward);
    // The start position is set before the first step, which is when the follower takes its place.
    back->startPosition = 0.5;
    back->SetFollowSpeed(10.0f);
    back->motion.offset = {-2.5f, 0.0f};
  });
  world.Step();
  Run(1.0f);
  // One second backward at speed 10 goes from 0.5 to 0.4. The tolerance is wider than one step,
  // which is about 0.0011 of the road.
  EXPECT_NEAR(back->percent(), 0.4, 2e-3);
  EXPECT_NEAR(Vec3::Angle(other.transform().forward(), Vec3::left), 0.0f, 0.05f);
  // The lane offset is in the spline's frame: negative is left of the spline's forward (+x),
  // which is the right-hand side for a car driving backward.
  EXPECT_NEAR(other.transform().position().z, 2.5f, 1e-3f);
}

TEST_F(SplineFollowerTest, SetPercentPlacesAtOnceAndIsClamped) {
  world.Step();
  follower.SetPercent(0.75);
  // No step has run since SetPercent, so the transform must have been moved by the call itself.
  EXPECT_NEAR(car.transform().position().x, 75.0f, 1e-3f);
  follower.SetPercent(3.0);
  EXPECT_DOUBLE_EQ(follower.percent(), 1.0);
  follower.motion.offset = {7.0f, 1.0f};
  // Changing the offset field doesn't move the car by itself; Rebuild applies it. Right of +x is
  // -z, so 7 to the right and 1 up at the road's end gives (100, 1, -7).
  follower.Rebuild();
  EXPECT_NEAR(Vec3::Distance(car.transform().position(), {100, 1, -7}), 0.0f, 1e-3f);
}

TEST_F(SplineFollowerTest, AtTheEndItStopsLoopsOrTurnsRound) {
  world.Step();
  follower.SetPercent(0.95);
  // One second covers 0.1 of the road, so each of the three runs overshoots the end by 0.05. This
  // one, in the default mode, is held at 1.0.
  Run(1.0f);
  EXPECT_DOUBLE_EQ(follower.percent(), 1.0);

  follower.wrapMode = SplineWrap::Loop;
  follower.SetPercent(0.95);
  // The overshoot carries on from the start of the spline: 0.95 + 0.1 = 1.05 wraps to 0.05.
  Run(1.0f);
  EXPECT_NEAR(follower.percent(), 0.05, 2e-3);

  follower.wrapMode = SplineWrap::PingPong;
  follower.SetPercent(0.95);
  Run(1.0f);
  // Going 0.05 up to the end and 0.05 back lands where the run began, so the direction check is
  // what proves the car moved and turned.
  EXPECT_NEAR(follower.percent(), 0.95, 2e-3);
  EXPECT_EQ(follower.direction(), SplineDirection::Backward);
}

TEST_F(SplineFollowerTest, ADisabledFollowerStaysPut) {
  world.Step();
  follower.SetEnabled(false);
  const double p = follower.percent();
  Run(1.0f);
  EXPECT_DOUBLE_EQ(follower.percent(), p);
}

// Counts the notices a follower raises, as a traffic car listens to them.
struct JunctionLog {
  std::vector<std::string> passes;
  // Held as a member so that the subscription lasts as long as the log.
  Subscription sub;
  void Listen(SplineFollower& f) {
    // The handler captures this log's address, so the log must not be moved or copied while it is
    // subscribed.
    sub = f.onNode.Subscribe([this](std::span<const SplineNode::Passed> passed) {
      for (const auto& p : passed) passes.push_back(p.node->gameObject().name() + "@" + std::to_string(p.pointIndex));
    });
  }
};

TEST_F(SplineFollowerTest, JunctionNoticesFireOncePerPass) {
  GameObject& nodeObject = world.Create("Node_2");
  auto& node = nodeObject.AddComponent<SplineNode>();
  ASSERT_TRUE(node.AddConnection(spline, 2));
  JunctionLog log;
  log.Listen(follower);
  world.Step();
  // 45 units in, the car is still short of the node at 50, so nothing may have fired.
  Run(4.5f);
  EXPECT_TRUE(log.passes.empty());
  Run(1.0f);  // over point 2 at 50 units
  EXPECT_EQ(log.passes, (std::vector<std::string>{"Node_2@2"}));
  // The car runs on from about 55 to 85 with the node behind it, and no second notice may come.
  Run(3.0f);
  EXPECT_EQ(log.passes.size(), 1u);

  // Round a closed spline: once a lap.
  spline.SetClosed(true);
  follower.SetFollowSpeed(100.0f);
  log.passes.clear();
  // At speed 100, the length divided by 100 is one lap in seconds. Three full laps pass the node
  // three times, and the run starts and ends well away from it, so rounding can't change the
  // count.
  const double lap = spline.CalculateLength() / 100.0;
  Run(static_cast<float>(lap * 3.0));
  EXPECT_EQ(log.passes.size(), 3u);
}

TEST_F(SplineFollowerTest, NodeConnectionsRefuseMissingOrRepeatedPoints) {
  GameObject& nodeObject = world.Create("Node");
  auto& node = nodeObject.AddComponent<SplineNode>();
  // The road has five control points, numbered 0 to 4.
  EXPECT_FALSE(node.AddConnection(spline, 9));
  EXPECT_TRUE(world.LogContains("spline 'Spline_A' has no control point 9"));
  EXPECT_TRUE(node.AddConnection(spline, 0));
  EXPECT_FALSE(node.AddConnection(spline, 0));
  EXPECT_EQ(node.connectionCount(), 1);
  node.RemoveConnection(spline, 0);
  // Removing the connection also clears the spline's own record of the node, so both sides must be
  // kept in step.
  EXPECT_TRUE(spline.nodes().empty());
}

TEST_F(SplineFollowerTest, ACarSwitchesSplinesAtAJunction) {
  // A crossing road joined to ours at its point 1 (x = 50), running along +z.
  GameObject& crossObject = world.Create("Spline_B");
  auto& cross = crossObject.AddComponent<SplinePath>();
  cross.SetPoints({{50, 0, -40}, {50, 0, 0}, {50, 0, 40}, {50, 0, 80}});
  GameObject& nodeObject = world.Create("Junction");
  auto& node = nodeObject.AddComponent<SplineNode>();
  node.AddConnection(spline, 2);
  node.AddConnection(cross, 1);

  // What a junction-taking traffic car does on a notice: move the car over by the same
  // distance past the joined point on the other spline.
  int switches = 0;
  Subscription sub = follower.onNode.Subscribe([&](std::span<const SplineNode::Passed> passed) {
    const SplineNode::Passed& at = passed.front();
    auto connections = at.node->GetConnections();
    // The connections are told apart by comparing splines, so the handler works whichever was
    // added first.
    const auto& from = connections[0].spline.get() == follower.spline() ? connections[0] : connections[1];
    const auto& to = &from == &connections[0] ? connections[1] : connections[0];
    // The notice comes after the car has moved past the point, so d is the small overshoot. It
    // must be measured before SetSpline, while percent still refers to the old spline.
    const double d =
        follower.spline()->CalculateLength(follower.spline()->GetPointPercent(from.pointIndex), follower.percent());
    follower.SetSpline(to.spline.get());
    follower.Rebuild();
    const double p = to.spline->GetPointPercent(to.pointIndex);
    // Equal percents mean different distances on the two splines, so the overshoot is carried over
    // as a length and Travel turns it into a percent on the new one.
    follower.SetPercent(to.spline->Travel(p, d, follower.direction()));
    ++switches;
  });
  world.Step();
  Run(6.0f);
  // The node is also joined to the new spline, so placing the car just past that point must not
  // raise a second notice.
  EXPECT_EQ(switches, 1);
  EXPECT_EQ(follower.spline(), &cross);
  EXPECT_NEAR(car.transform().position().x, 50.0f, 1e-3f);
  // Six seconds at speed 10 is 60 units: 50 to the junction and about 10 along +z.
  EXPECT_GT(car.transform().position().z, 5.0f);
  EXPECT_NEAR(Vec3::Angle(car.transform().forward(), Vec3::forward), 0.0f, 0.5f);
}

TEST_F(SplineFollowerTest, AFollowerWhoseSplineIsGoneStandsStill) {
  world.Step();
  Run(0.5f);
  Destroy(road);
  world.Step();  // destruction takes effect at the end of the frame
  const Vector3 p = car.transform().position();
  Run(0.5f);
  // The follower reports null once its spline is destroyed, instead of keeping a dangling pointer.
  EXPECT_EQ(follower.spline(), nullptr);
  EXPECT_EQ(car.transform().position(), p);
}

}  // namespace
}  // namespace kerbside
