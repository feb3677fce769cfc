// Scenery that moves or breaks: a spinning traffic wheel and a prop broken with a tap.

#include <gtest/gtest.h>

#include "platform/engine/Prefab.h"
#include "platform/ui/PointerEvents.h"
#include "support/TestWorld.h"
#include "traffic/Destructible.h"
#include "traffic/TrafficWheel.h"

namespace kerbside {
namespace {

// The turn is per frame and not per second: 4 frames of 15 degrees make 60. The car is turned by
// 90 degrees so that the wheel's own X axis differs from the world's; a spin about the world's
// axis would swing the axle away from the car's right side.
TEST(TrafficWheelTest, SpinsAboutItsOwnXAxisBySpeedDegreesAFrame) {
  TestWorld world;
  GameObject& car = world.Create("Car");
  car.transform().SetEulerAngles({0, 90, 0});
  GameObject& wheel = world.Create("Wheel", &car.transform());
  wheel.AddComponent<TrafficWheel>().speed = 15.0f;
  world.Step(4);
  EXPECT_NEAR(Quat::Angle(wheel.transform().localRotation(), Quat::Euler(60, 0, 0)), 0.0f, 0.1f);
  EXPECT_NEAR(glm::dot(wheel.transform().right(), car.transform().right()), 1.0f, 1e-4f) << "the axle stays put";
}

// Counts the broken versions made.
int BrokenPieces() {
  int n = 0;
  for (const auto& go : Engine::Current().objects()) {
    // Entries in the object list can be empty, so the pointer is tested before the name is read.
    if (go && go->name() == "BrokenBin") ++n;
  }
  return n;
}

// Both taps arrive before the frame that removes the prop, so the second one still reaches it and
// must not make another broken version.
TEST(DestructibleTest, ATapReplacesThePropWithItsBrokenVersionOnce) {
  TestWorld world;
  GameObject& yard = world.Create("Yard");
  GameObject& bin = world.Create("Bin", &yard.transform());
  bin.transform().SetPositionAndRotation({3, 0, 4}, Quat::Euler(0, 30, 0));
  auto& prop = bin.AddComponent<Destructible>();
  prop.destroyedVersion = Prefab("BrokenBin", [](Scene& scene) -> GameObject& { return scene.CreateObject("BrokenBin"); });
  // This reference turns false once the object is destroyed, whereas bin itself must not be used
  // after the step.
  Ref<GameObject> whole(bin);
  PointerEvents::Click(bin);
  PointerEvents::Click(bin);  // a second tap before it is gone
  world.Step();
  EXPECT_FALSE(whole);
  EXPECT_EQ(BrokenPieces(), 1);
  // Finding it by this path shows that the broken version was put under the prop's own parent.
  GameObject* broken = GameObject::Find("Yard/BrokenBin");
  ASSERT_NE(broken, nullptr);
  EXPECT_LT(Vec3::Distance(broken->transform().position(), {3, 0, 4}), 1e-4f);
  EXPECT_NEAR(broken->transform().eulerAngles().y, 30.0f, 0.01f);
}

// With nothing to put in its place the prop is kept, and the log names the object so that it can
// be found in the scene.
TEST(DestructibleTest, WithoutABrokenVersionThePropStaysAndTheFaultIsLogged) {
  TestWorld world;
  GameObject& box = world.Create("Box");
  box.AddComponent<Destructible>();
  PointerEvents::Click(box);
  world.Step();
  EXPECT_TRUE(box.activeSelf());
  EXPECT_TRUE(world.LogContains("Destructible 'Box' has no broken version"));
}

}  // namespace
}  // namespace kerbside
