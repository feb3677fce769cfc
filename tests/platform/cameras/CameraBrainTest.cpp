// The camera brain shows the highest-priority virtual camera; virtual cameras follow, aim
// and shake.

#include <gtest/gtest.h>

#include <memory>

#include "platform/cameras/CameraBrain.h"
#include "platform/cameras/CameraSystem.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/render/Camera.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

// Virtual cameras are placed in a world and given priorities, targets or noise, and after a frame
// the tests compare the pose of the brain's own object with the one expected. A change to a
// virtual camera shows in the brain after the next step, so each check follows one. The brain
// picks a camera, then takes over its pose, at once or over a blend time, and its field of view if
// there is a lens. This helper compares each axis by itself, with room for rounding.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraBrainTest : public ::testing::Test {
 protected:
  // Cameras become active in the order they are made here, which decides between equal priorities.
  VirtualCamera& Virtual(const char* name, const Vector3& at, int priority) {
    GameObject& go = world.Create(name);
    go.transform().SetPosition(at);
    VirtualCamera& c = go.AddComponent<VirtualCamera>();
    c.priority = priority;
    return c;
  }
  Vector3 CameraPosition() const { return brain.transform().position(); }

  TestWorld world;
  // The brain is added to this object, and the object comes from the world, so these three members
  // must keep their order. There is no Camera on it by default; the lens test adds one.
  GameObject& mainCamera = world.Create("Main Camera");
  CameraBrain& brain = mainCamera.AddComponent<CameraBrain>();
};

TEST_F(CameraBrainTest, TheBrainSwitchesToARaisedPriorityAndBack) {
  VirtualCamera& chase = Virtual("Chase", {0, 2, -6}, 10);
  VirtualCamera& crane = Virtual("Crane", {30, 20, 0}, 0);
  world.Step();
  EXPECT_EQ(brain.activeVirtualCamera(), &chase);
  ExpectNear(CameraPosition(), {0, 2, -6});
  crane.priority = 100;  // the crane is taken into use
  world.Step();
  EXPECT_EQ(brain.activeVirtualCamera(), &crane);
  EXPECT_TRUE(crane.isLive());
  EXPECT_FALSE(chase.isLive());
  ExpectNear(CameraPosition(), {30, 20, 0});
  crane.priority = 0;
  world.Step();
  EXPECT_EQ(brain.activeVirtualCamera(), &chase);
  EXPECT_EQ(brain.Inspect()["live"], "Chase");
}

TEST_F(CameraBrainTest, EqualPrioritiesGoToTheLastActivatedAndInactiveCamerasDoNotCount) {
  VirtualCamera& start = Virtual("Start", {1, 1, 1}, 10);
  VirtualCamera& dest = Virtual("Destination", {9, 9, 9}, 10);
  world.Step();
  EXPECT_EQ(brain.activeVirtualCamera(), &dest);
  dest.gameObject().SetActive(false);
  world.Step();
  EXPECT_EQ(brain.activeVirtualCamera(), &start);
  // Going off and on again counts as a new activation, so the order of creation no longer matters.
  dest.gameObject().SetActive(true);  // activated again, so newest again
  world.Step();
  EXPECT_EQ(brain.activeVirtualCamera(), &dest);
  Destroy(dest.gameObject());
  start.SetEnabled(false);
  // Gives the destroyed camera time to go, and leaves a frame in which the brain finds no
  // candidate.
  world.Step(2);
  // With nothing to show the camera stays where it was.
  EXPECT_EQ(brain.activeVirtualCamera(), nullptr);
  ExpectNear(CameraPosition(), {9, 9, 9});
}

TEST_F(CameraBrainTest, AFollowingCameraKeepsItsOffsetHoweverItWasPlaced) {
  GameObject& car = world.Create("Car");
  car.transform().SetPosition({10, 0, 0});
  // Placed, then told to follow (as the intro views are) ...
  VirtualCamera& placedFirst = Virtual("Intro", {13, 2, 0}, 10);
  placedFirst.follow = car.transform();
  // ... or told to follow, then placed.
  VirtualCamera& followFirst = Virtual("Other", {0, 0, 0}, 5);
  followFirst.follow = car.transform();
  world.Step();
  // The step before gave this camera the offset (-10, 0, 0). Moving it by hand replaces that with
  // (10, 5, -4) - (10, 0, 0) = (0, 5, -4).
  followFirst.transform().SetPosition({10, 5, -4});
  world.Step();
  // Adding the offsets to the car's new place gives (20, 0, 7) + (3, 2, 0) = (23, 2, 7) for the
  // first and (20, 5, 3) for the second.
  car.transform().SetPosition({20, 0, 7});
  world.Step();
  ExpectNear(placedFirst.transform().position(), {23, 2, 7});
  ExpectNear(followFirst.transform().position(), {20, 5, 3});
  ExpectNear(CameraPosition(), {23, 2, 7});
  // A new target does not move the camera; it follows that one from where it is.
  GameObject& bus = world.Create("Bus");
  bus.transform().SetPosition({-50, 0, 0});
  placedFirst.follow = bus.transform();
  world.Step();
  ExpectNear(placedFirst.transform().position(), {23, 2, 7});
  // Losing the target leaves the camera where it stood.
  Destroy(bus);
  world.Step(2);
  ExpectNear(placedFirst.transform().position(), {23, 2, 7});
}

TEST_F(CameraBrainTest, ALookAtCameraFacesItsTargetAndTheBrainCopiesItsLens) {
  Camera& lens = mainCamera.AddComponent<Camera>();
  GameObject& bay = world.Create("Bay");
  bay.transform().SetPosition({0, 0, 10});
  VirtualCamera& preview = Virtual("Preview", {0, 10, 0}, 100);
  preview.lookAt = bay.transform();
  preview.fieldOfView = 40.0f;
  world.Step();
  const Vector3 facing = brain.transform().forward();
  // From (0, 10, 0) to (0, 0, 10) is (0, -10, 10), scaled to length 1 because forward is a
  // direction.
  ExpectNear(facing, Vec3::Normalized(Vector3(0, -10, 10)));
  EXPECT_FLOAT_EQ(lens.fieldOfView(), 40.0f);
}

TEST_F(CameraBrainTest, NoiseShakesThePoseButNeverMovesTheCamerasObject) {
  VirtualCamera& cam = Virtual("Shaky", {0, 0, 0}, 10);
  auto profile = std::make_shared<NoiseProfile>(NoiseProfile::Uniform(0.5f, 2.0f, 1.3f));
  cam.AddNoise(profile);
  float largest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    world.Step();
    // The shake must stay out of the virtual camera's own transform. If it were written there, the
    // offsets would pile up from frame to frame.
    ExpectNear(cam.transform().position(), {0, 0, 0}, 1e-6f);
    const Vector3 offset = CameraPosition();
    largest = std::max(largest, glm::length(offset));
    EXPECT_LE(std::abs(offset.x), 0.5f);
    EXPECT_LE(std::abs(offset.y), 0.5f);
  }
  // The upper bounds would also hold with no shake at all, so this asks for some movement.
  EXPECT_GT(largest, 0.05f);
  // No amplitude, no shake.
  cam.noise()->amplitudeGain = 0.0f;
  world.Step();
  ExpectNear(CameraPosition(), {0, 0, 0}, 1e-6f);
  cam.RemoveNoise();
  EXPECT_EQ(cam.noise(), nullptr);
}

TEST_F(CameraBrainTest, ABlendMovesTheCameraOverItsTimeAndACutIsImmediate) {
  Virtual("A", {0, 0, 0}, 10);
  VirtualCamera& b = Virtual("B", {10, 0, 0}, 0);
  // A goes live first, so that the blend set below applies to the change from A to B and not to
  // the first camera shown.
  world.Step();
  brain.defaultBlend = 1.0f;
  b.priority = 20;
  world.StepSeconds(0.5f);
  EXPECT_TRUE(brain.isBlending());
  // Half of the 1 s blend is half of the 10 units. The wide tolerance allows for a frame or so
  // more or less.
  EXPECT_NEAR(CameraPosition().x, 5.0f, 0.6f);
  world.StepSeconds(0.6f);
  EXPECT_FALSE(brain.isBlending());
  ExpectNear(CameraPosition(), {10, 0, 0});
  brain.defaultBlend = 0.0f;
  // With a blend time of 0, a single frame is enough to be back at A.
  b.priority = 0;
  world.Step();
  ExpectNear(CameraPosition(), {0, 0, 0});
}

// Moves its object in LateUpdate, as something that runs after the brain would.
class LateMover : public Behaviour {
 public:
  void LateUpdate() override { transform().Translate({1, 0, 0}, Space::World); }
};

TEST_F(CameraBrainTest, WithACameraSystemTheBrainSeesEverythingThatMovedThisFrame) {
  GameObject& target = world.Create("Target");
  target.AddComponent<LateMover>();
  VirtualCamera& cam = Virtual("Follow", {0, 3, 0}, 10);
  cam.follow = target.transform();
  world.Step(3);
  // In LateUpdate the brain runs before the mover and trails it by a frame.
  EXPECT_NEAR(CameraPosition().x, 2.0f, 1e-4f);
  world.engine().AddSystem<CameraSystem>();
  world.Step();
  // The target is now at 4 and the camera has caught up, moving 2 units in this frame. From here
  // on it gains 1 a frame with no lag.
  EXPECT_NEAR(CameraPosition().x, 4.0f, 1e-4f);
  world.Step();
  EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-4f);
}

}  // namespace
}  // namespace kerbside
