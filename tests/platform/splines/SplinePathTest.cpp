// Spline paths: the curve through its points, lengths, travel and point percents, open
// and closed, following the spline object's transform.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/splines/SplinePath.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// These tests check the geometry that followers rely on: where a percent lies on the curve, how
// long a stretch is, and which percent lies a given distance further on. Percent is shared evenly
// between the segments, not by length, so CalculateLength and Travel are needed to convert between
// percent and distance, and they are checked against each other. The fixture's spline starts
// without points, and each test sets its own.
class SplinePathTest : public ::testing::Test {
 protected:
  TestWorld world;
  GameObject& road = world.Create("Spline_Main");
  SplinePath& spline = road.AddComponent<SplinePath>();
};

TEST_F(SplinePathTest, AStraightSplineIsEvenlyParameterised) {
  spline.SetPoints({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
  EXPECT_NEAR(spline.CalculateLength(), 30.0, 1e-3);
  // On this road of 30 units the percents stand for x = 7.5 and x = 22.5, which are 15 apart.
  EXPECT_NEAR(spline.CalculateLength(0.25, 0.75), 15.0, 1e-3);
  EXPECT_NEAR(spline.CalculateLength(0.75, 0.25), 15.0, 1e-3) << "either order";
  const SplineSample mid = spline.Evaluate(0.5);
  EXPECT_NEAR(Vec3::Distance(mid.position, {15, 0, 0}), 0.0f, 1e-4f);
  EXPECT_NEAR(Vec3::Angle(mid.forward, Vec3::right), 0.0f, 0.01f);
  EXPECT_NEAR(Vec3::Angle(mid.up, Vec3::up), 0.0f, 0.01f);
  EXPECT_NEAR(Vec3::Angle(mid.right, Vec3::back), 0.0f, 0.01f) << "right of a spline running along +x";
  // Four points make three segments when the spline is open, so point 1 is at 1/3 and the last
  // point at exactly 1.
  EXPECT_DOUBLE_EQ(spline.GetPointPercent(1), 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(spline.GetPointPercent(3), 1.0);
}

TEST_F(SplinePathTest, TheCurvePassesThroughItsControlPoints) {
  const std::vector<Vector3> points = {{0, 0, 0}, {10, 0, 5}, {15, 2, 20}, {0, 0, 30}, {-10, 0, 25}};
  spline.SetPoints(points);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(Vec3::Distance(spline.EvaluatePosition(spline.GetPointPercent(i)), points[i]), 0.0f, 1e-4f) << i;
  }
}

TEST_F(SplinePathTest, TravelCoversDistancesAlongTheCurveAndStopsAtTheEnds) {
  spline.SetPoints({{0, 0, 0}, {4, 0, 0}, {30, 0, 0}});  // uneven spacing: percent is not distance
  const double total = spline.CalculateLength();
  EXPECT_NEAR(total, 30.0, 0.05);
  // Point 1 is at percent 0.5 but only 4 units along, so 10 units lies in the second segment.
  // Treating percent as distance would give 1/3, which is still in the first.
  const double p = spline.Travel(0.0, 10.0);
  EXPECT_NEAR(spline.CalculateLength(0.0, p), 10.0, 0.02);
  EXPECT_NEAR(spline.EvaluatePosition(p).x, 10.0f, 0.05f);
  double moved = 0.0;
  // Going 10 forward and 3 back must match going 7 forward.
  EXPECT_NEAR(spline.Travel(p, 3.0, SplineDirection::Backward, &moved), spline.Travel(0.0, 7.0), 1e-4);
  EXPECT_NEAR(moved, 3.0, 1e-9);
  EXPECT_DOUBLE_EQ(spline.Travel(0.9, 100.0, SplineDirection::Forward, &moved), 1.0);
  // When the end cuts the trip short, moved gives the distance really covered, not the 100 asked
  // for.
  EXPECT_NEAR(moved, total - spline.CalculateLength(0.0, 0.9), 1e-6);
  EXPECT_DOUBLE_EQ(spline.Travel(0.1, 100.0, SplineDirection::Backward), 0.0);
}

TEST_F(SplinePathTest, AClosedSplineRunsRoundThroughItsFirstPoint) {
  spline.SetPoints({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
  spline.SetClosed(true);
  // Closing adds a segment from the last point back to the first, so four points make four
  // segments and point 2 is at 2/4.
  EXPECT_DOUBLE_EQ(spline.GetPointPercent(2), 0.5);
  // The straight square measures 40 round. Without the closing side it would be near 30, so this
  // bound shows that the side is counted.
  EXPECT_GT(spline.CalculateLength(), 38.0);
  EXPECT_NEAR(Vec3::Distance(spline.EvaluatePosition(1.0), spline.EvaluatePosition(0.0)), 0.0f, 1e-4f);
  const double quarter = spline.CalculateLength() / 4.0;
  const double p = spline.Travel(0.9, quarter);
  EXPECT_LT(p, 0.2) << "wrapped round";
  // The trip crosses the join, so its length is summed in two parts, from 0.9 to the end and from
  // the start to p.
  EXPECT_NEAR(spline.CalculateLength(0.9, 1.0) + spline.CalculateLength(0.0, p), quarter, 1e-3);
  // Backward travel wraps too: 0.1 less about a quarter comes out near 0.85.
  EXPECT_GT(spline.Travel(0.1, quarter, SplineDirection::Backward), 0.8);
}

TEST_F(SplinePathTest, FollowsItsTransformAndItsPointChanges) {
  spline.SetPoints({{0, 0, 0}, {10, 0, 0}});
  road.transform().SetPosition({0, 0, 100});
  // Points are given in the object's own space and positions come back in world space, so the
  // midpoint (5, 0, 0) moves with the road to z = 100.
  EXPECT_NEAR(Vec3::Distance(spline.EvaluatePosition(0.5), {5, 0, 100}), 0.0f, 1e-4f);
  spline.SetPoint(1, {20, 0, 0});
  // The spline has already been evaluated with its old points, so a length of 20 instead of 10
  // shows that SetPoint refreshes what was worked out before.
  EXPECT_NEAR(spline.CalculateLength(), 20.0, 1e-3);
  spline.SetPoint(5, {0, 0, 0});
  EXPECT_TRUE(world.LogContains("SplinePath 'Spline_Main' has no control point 5"));
}

TEST_F(SplinePathTest, TooFewPointsAndBadIndicesAreHandled) {
  EXPECT_DOUBLE_EQ(spline.CalculateLength(), 0.0);
  // With no curve to move along, Travel returns the percent it was given.
  EXPECT_DOUBLE_EQ(spline.Travel(0.3, 5.0), 0.3);
  spline.SetPoints({{3, 0, 0}});
  // A single point is the position for every percent.
  EXPECT_EQ(spline.EvaluatePosition(0.7), Vector3(3, 0, 0));
  // A bad index gives 0 and a log line, so the return value alone can't be told from that of point
  // 0.
  EXPECT_DOUBLE_EQ(spline.GetPointPercent(4), 0.0);
  EXPECT_TRUE(world.LogContains("has no control point 4"));
}

}  // namespace
}  // namespace kerbside
