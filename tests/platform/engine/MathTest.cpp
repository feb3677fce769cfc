// Transforms, rotations, layers and the seeded random generator.

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Compares vectors component by component within a tolerance, since rotations leave small rounding
// errors. The tests built on it fix the conventions of the math code: the directions in which yaw,
// pitch and roll turn, how angles wrap, and how a child's pose follows from its parent's. Integer
// results such as saturated sums, layer masks and seeded draws are compared exactly. Tests that
// touch transforms, layers or random numbers create a TestWorld first.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, YawTurnsForwardTowardsRight) {
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right);
  ExpectNear(Quat::Euler(90, 0, 0) * Vec3::forward, Vec3::down);  // positive pitch looks down
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3::right, Vec3::up);
}

TEST(MathTest, EulerAnglesRoundTripInto0To360) {
  for (Vector3 e : {Vector3(10, 20, 30), Vector3(350, 270, 5), Vector3(0, 359, 0), Vector3(45, 180, 300)}) {
    ExpectNear(Quat::ToEuler(Quat::Euler(e)), e, 1e-2f);
  }
  // Negative input comes back in the 0 to 360 range: -90 + 360 = 270.
  ExpectNear(Quat::ToEuler(Quat::Euler(0, -90, 0)), Vector3(0, 270, 0), 1e-3f);
}

TEST(MathTest, AnglesWrap) {
  // The result is the shorter signed way round: from 359 to 1 is +2 rather than -358, and a half
  // turn comes out as +180.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(359, 1), 2);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(1, 359), -2);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
  EXPECT_NEAR(Quat::Angle(Quat::Euler(0, 359, 0), Quat::Euler(0, 1, 0)), 2.0f, 1e-2f);
  EXPECT_NEAR(Vec3::SignedAngle(Vec3::forward, Vec3::right, Vec3::up), 90.0f, 1e-3f);
}

TEST(MathTest, SaturatingAddHoldsAtTheEndsOfTheIntRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int a, b, sum;
  };
  // Sums past either end stop there: (kMax - 1000) + 2000 would be 1000 too high and gives kMax.
  // Operands of opposite sign cannot overflow, so kMax + kMin is simply -1.
  for (Case c : {Case{5000, 2000, 7000}, Case{kMax - 1000, 2000, kMax}, Case{kMax, 1, kMax}, Case{kMax, kMax, kMax},
                 Case{kMin + 5, -10, kMin}, Case{kMin, -1, kMin}, Case{kMax, kMin, -1}, Case{-3, 1, -2}}) {
    EXPECT_EQ(Mathf::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
  }
}

TEST(MathTest, HierarchyComposesPoses) {
  TestWorld world;
  GameObject& parent = world.Create("Parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  GameObject& child = world.Create("Child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 2});
  // The parent's yaw of 90 turns the child's local +z into world +x, so the child stands at 10 + 2
  // = 12 on x.
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), Vec3::right);
  // The version lets a reader notice a pose change without comparing poses, so it must also rise
  // when a parent moves.
  uint64_t before = child.transform().changeVersion();
  parent.transform().SetPosition({0, 0, 0});
  EXPECT_GT(child.transform().changeVersion(), before);  // moving a parent moves the child
  ExpectNear(child.transform().position(), {2, 0, 0});

  child.transform().SetParent(nullptr);  // keeps its world pose
  ExpectNear(child.transform().position(), {2, 0, 0});
  ExpectNear(child.transform().eulerAngles(), {0, 90, 0}, 1e-3f);

  child.transform().LookAt(Vector3(2, 0, 10));
  ExpectNear(child.transform().forward(), Vec3::forward);
  // The parent is at the origin with a yaw of 90. Undoing that turn takes world forward to local
  // left, so (0, 0, 5) becomes (-5, 0, 0).
  ExpectNear(parent.transform().InverseTransformPoint({0, 0, 5}), {-5, 0, 0});
}

TEST(MathTest, LayersAndMasks) {
  TestWorld world;
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  ASSERT_TRUE(Layers::SetName(8, "TrafficAI"));
  // A mask has bits 0 to 31, so index 32 has no place in it.
  EXPECT_FALSE(Layers::SetName(32, "Nope"));
  LayerMask mask = LayerMask::GetMask({"TrafficAI", "Default", "Unknown"});
  // Bit 8 plus bit 0 gives 257; the unknown name adds no bit.
  EXPECT_EQ(mask.value, (1u << 8) | 1u);
  EXPECT_TRUE(mask.Contains(8));
  EXPECT_FALSE(mask.Contains(9));
  EXPECT_EQ(Layers::NameToLayer("Unknown"), -1);
}

TEST(MathTest, RandomIsInclusiveAndRepeatableBySeed) {
  TestWorld world(7);
  std::set<int> seen;
  std::vector<int> first;
  for (int i = 0; i < 200; ++i) {
    int v = Random::Int(1, 3);
    seen.insert(v);
    first.push_back(v);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  // The world was seeded with 7 too, so this replays the sequence. Any extra draw between creating
  // the world and the first loop would shift it.
  Random::InitState(7);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Random::Int(1, 3), first[i]);
  for (int i = 0; i < 100; ++i) {
    float f = Random::Float(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
}

}  // namespace
}  // namespace kerbside
