// The player-vehicle registry, the chase camera, the dashboard gear control, the on-screen
// pedals and the global settings.

#include <gtest/gtest.h>

#include "platform/engine/Resources.h"
#include "platform/vehicles/ChaseCamera.h"
#include "platform/vehicles/DashboardGearControl.h"
#include "platform/vehicles/VehiclePedalInput.h"
#include "platform/vehicles/VehicleRegistry.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"
#include "VehicleScene.h"

namespace kerbside {
namespace {

// The tests put cars into the world, mostly by spawning a prefab through VehicleRegistry, and
// check that the other parts find the active vehicle there: the chase camera as its target, the
// dashboard and the pedals without being handed a car. RegistryTest supplies only the ground.
// ChaseCameraTest builds on it with a camera and then a spawned car, in that order, so that
// registering the car points the camera. Destroyed objects and camera moves are checked after the
// world has stepped, while registration, pedals and settings are checked at once.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Build([] { MakeGround(); });
  }
  TestWorld world;
};

TEST_F(RegistryTest, SpawnMakesAControllableOrParkedPlayerVehicleAtThePlace) {
  struct Case {
    const char* what;
    bool canControl;
    bool engine;
  };
  // Three of the four combinations of control and engine; an engine running without control is
  // covered by registering car B in a later test.
  for (const Case& c : {Case{"level start", true, false}, Case{"garage", false, false}, Case{"online", true, true}}) {
    SCOPED_TRACE(c.what);
    const Quaternion heading = Quat::Euler(0.0f, 90.0f, 0.0f);
    VehicleController* car =
        VehicleRegistry::SpawnPlayerVehicle(CarPrefab("Van"), Vector3(10, 0, 5), heading, c.canControl, c.engine);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), car);
    EXPECT_EQ(car->canControl, c.canControl);
    EXPECT_EQ(car->engineRunning(), c.engine);
    // Compared before the first step, while gravity and suspension have not yet moved the car.
    EXPECT_NEAR(Vec3::Distance(car->transform().position(), Vector3(10, 0, 5)), 0.0f, 1e-4f);
    EXPECT_NEAR(car->transform().eulerAngles().y, 90.0f, 0.01f);
    world.StepSeconds(0.3f);
    EXPECT_TRUE(car->wheels[0].grounded);
    Destroy(car->gameObject());
    // The registry is asked after a step, which gives the destruction time to be carried out.
    world.Step();
    EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), nullptr) << "a destroyed vehicle is no longer registered";
  }
}

TEST_F(RegistryTest, ATemplateWithoutAVehicleIsRefused) {
  // A template that builds a plain object, so the missing controller can only be found after a
  // copy has been made.
  Prefab crate("Crate", [](Scene& s) -> GameObject& { return s.CreateObject("Crate"); });
  EXPECT_EQ(VehicleRegistry::SpawnPlayerVehicle(crate, Vec3::zero, Quat::identity, true, false), nullptr);
  EXPECT_TRUE(world.LogContains("template 'Crate' has no VehicleController"));
  // An empty prefab, with no builder at all, is refused with null in the same way.
  EXPECT_EQ(VehicleRegistry::SpawnPlayerVehicle(Prefab(), Vec3::zero, Quat::identity, true, false), nullptr);
  world.Step();
  EXPECT_EQ(GameObject::Find("Crate"), nullptr) << "the copy is taken away again";
}

TEST_F(RegistryTest, RegisteringPointsThePlayerCameraAndDeregisteringClearsIt) {
  ChaseCamera* camera = nullptr;
  VehicleController* a = nullptr;
  VehicleController* b = nullptr;
  world.Build([&] {
    camera = &GameObject::Create("Camera").AddComponent<ChaseCamera>();
    // The cars are built directly rather than spawned, so the registration calls below are tested
    // on their own.
    a = &MakeCar("A", Vector3(-5, 0, 0));
    b = &MakeCar("B", Vector3(5, 0, 0));
  });
  EXPECT_EQ(VehicleRegistry::ActivePlayerCamera(), camera);
  VehicleRegistry::RegisterPlayerVehicle(*a);
  EXPECT_EQ(camera->target(), a);
  // B replaces A without a deregistration in between, and the two flags are applied to B: no
  // control, engine running.
  VehicleRegistry::RegisterPlayerVehicle(*b, false, true);
  EXPECT_EQ(camera->target(), b);
  EXPECT_FALSE(b->canControl);
  EXPECT_TRUE(b->engineRunning());
  VehicleRegistry::DeregisterPlayerVehicle();
  EXPECT_EQ(VehicleRegistry::ActivePlayerVehicle(), nullptr);
  EXPECT_EQ(camera->target(), nullptr);
}

TEST_F(RegistryTest, ACameraSwitchedOnLaterPicksUpThePlayerVehicle) {
  // The car comes before the camera here, the reverse of ChaseCameraTest, so the camera has to
  // look up the vehicle by itself.
  VehicleController* car = VehicleRegistry::SpawnPlayerVehicle(CarPrefab(), Vec3::zero, Quat::identity, true, true);
  GameObject* cameraObject = nullptr;
  world.Build([&] {
    cameraObject = &GameObject::Create("Camera");
    // Switched off before the component is added, otherwise the camera would register itself
    // during the build.
    cameraObject->SetActive(false);
    cameraObject->AddComponent<ChaseCamera>();
  });
  EXPECT_EQ(VehicleRegistry::ActivePlayerCamera(), nullptr);
  // Activation alone does the linking: the checks follow without a world step.
  cameraObject->SetActive(true);
  EXPECT_EQ(VehicleRegistry::ActivePlayerCamera(), cameraObject->GetComponent<ChaseCamera>());
  EXPECT_EQ(cameraObject->GetComponent<ChaseCamera>()->target(), car);
}

// Adds a camera and a spawned car with a heading of 90 degrees. The car faces +x, so "behind"
// means negative x in the tests below.
class ChaseCameraTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    world.Build([&] {
      camera = &GameObject::Create("Camera").AddComponent<ChaseCamera>();
      camera->config = ChaseCameraConfig{6.0f, 2.0f, 10.0f, 0.0f};
    });
    // Spawned after the camera exists, so that registration can set the camera's target; the step
    // that follows then places the camera.
    car = VehicleRegistry::SpawnPlayerVehicle(CarPrefab(), Vec3::zero, Quat::Euler(0, 90, 0), true, true);
    world.Step();
  }
  // Works out the resting place apart from the camera's own code: a pivot above the car, then back
  // along the view direction. For distance 6, height 2 and pitch 10, with the car at the origin
  // facing +x, the pivot is (0, 2, 0) and the camera sits 6 cos 10 = 5.9 behind and 6 sin 10 = 1.0
  // higher, near (-5.9, 3.0, 0).
  Vector3 Expected(const ChaseCameraConfig& c) {
    const Quaternion r = Quat::Euler(c.pitch, car->transform().eulerAngles().y + c.yaw, 0.0f);
    const Vector3 pivot = car->transform().position() + Vec3::up * c.height;
    return pivot - r * Vec3::forward * c.distance;
  }
  ChaseCamera* camera = nullptr;
  VehicleController* car = nullptr;
};

TEST_F(ChaseCameraTest, SitsBehindAndAboveItsCarLookingAtIt) {
  const Vector3 p = camera->transform().position();
  EXPECT_NEAR(Vec3::Distance(p, Expected(camera->config)), 0.0f, 0.01f);
  EXPECT_LT(p.x, -5.0f) << "the car faces +x; the camera is behind it";
  EXPECT_GT(p.y, 2.0f);
  // The 10 degree pitch alone gives cos 10 = 0.98, so 0.9 leaves room for it but not for looking
  // sideways.
  EXPECT_GT(glm::dot(camera->transform().forward(), Vec3::right), 0.9f);
}

TEST_F(ChaseCameraTest, FollowsTheCarAsItDrives) {
  car->input().throttle = 1.0f;
  world.StepSeconds(3.0f);
  // With auto-reverse on, three seconds of braking would end in driving backwards instead of at
  // rest.
  VehicleSettings::Current().autoReverse = false;
  car->input().throttle = 0.0f;
  car->input().brake = 1.0f;
  world.StepSeconds(3.0f);
  EXPECT_GT(car->transform().position().x, 10.0f);
  EXPECT_LT(car->speed(), 0.5f);
  // Measured with the car stopped; up to a metre of lag is still accepted.
  EXPECT_LT(Vec3::Distance(camera->transform().position(), Expected(camera->config)), 1.0f);
}

TEST_F(ChaseCameraTest, AConfigurationAppliesUntilTheVehicleIsRegisteredAgain) {
  const ChaseCameraConfig towing{12.0f, 4.0f, 15.0f, 0.0f};
  camera->ApplyConfiguration(towing);
  // Time for the camera to move out to the longer distance before the tight 5 cm check.
  world.StepSeconds(3.0f);
  EXPECT_EQ(camera->config, towing);
  EXPECT_LT(Vec3::Distance(camera->transform().position(), Expected(towing)), 0.05f);
  camera->RemoveTarget();
  const Vector3 stayed = camera->transform().position();
  // The car jumps 30 m away, so a camera that still followed would have to move.
  car->transform().SetPosition(Vector3(0, 0, 30));
  world.StepSeconds(0.5f);
  EXPECT_EQ(camera->transform().position(), stayed) << "without a target the camera stays";
  VehicleRegistry::RegisterPlayerVehicle(*car);
  // One step must be enough: registering places the camera at its car directly instead of gliding
  // over from where it stayed.
  world.Step();
  EXPECT_EQ(camera->config, camera->defaultConfiguration());
  EXPECT_LT(Vec3::Distance(camera->transform().position(), Expected(camera->config)), 0.05f);
}

TEST_F(ChaseCameraTest, OcclusionPullsTheCameraInFrontOfAWall) {
  GameObject& wall = world.Create("Wall");
  // The wall is 0.5 thick, so it spans x from -3.75 to -3.25, between the car at the origin and
  // the camera near -5.9. The camera has to end up at its near face, with 5 cm of tolerance.
  wall.transform().SetPosition(Vector3(-3.5f, 2.0f, 0.0f));
  wall.AddComponent<BoxCollider>().SetSize(Vector3(0.5f, 6.0f, 6.0f));
  world.Step();
  EXPECT_GT(camera->transform().position().x, -3.3f);
  // The wall stays; only the check for it goes, and the camera returns to its full distance behind
  // the wall.
  camera->useOcclusion = false;
  world.StepSeconds(2.0f);
  EXPECT_LT(camera->transform().position().x, -5.0f);
}

TEST_F(ChaseCameraTest, TheOrbitDriftsBackBehindTheCarOnlyWithOrbitReset) {
  camera->Orbit(90.0f, 0.0f);
  world.StepSeconds(1.0f);
  EXPECT_EQ(camera->orbitYaw(), 90.0f) << "the pause before it drifts back";
  world.StepSeconds(2.5f);
  // Exact equality: 3.5 s after the orbit the angle has landed on zero, not merely come close.
  EXPECT_EQ(camera->orbitYaw(), 0.0f);
  camera->useOrbitReset = false;
  camera->Orbit(45.0f, 10.0f);
  // Longer than the 3.5 s in which the first orbit was undone, so an angle that still holds shows
  // the reset is off.
  world.StepSeconds(4.0f);
  EXPECT_EQ(camera->orbitYaw(), 45.0f);
  // Takes effect at once, for yaw and pitch alike, and works with the automatic reset off.
  camera->ResetOrbit();
  EXPECT_EQ(camera->orbitYaw(), 0.0f);
  EXPECT_EQ(camera->orbitPitch(), 0.0f);
}

TEST_F(RegistryTest, TheDashboardGearControlShiftsThePlayerVehicle) {
  VehicleController* car = VehicleRegistry::SpawnPlayerVehicle(CarPrefab(), Vec3::zero, Quat::identity, true, true);
  // The control is given no car; it reaches the vehicle through the registry.
  auto& dash = world.Create("Dashboard").AddComponent<DashboardGearControl>();
  EXPECT_EQ(dash.GearLabel(), "N");
  // Selecting and applying are separate steps: the choice is made first, and Apply then shifts the
  // car.
  dash.SelectDirection(2);
  dash.Apply();
  world.StepSeconds(0.5f);
  EXPECT_EQ(car->currentGear(), VehicleGearbox::kReverse);
  EXPECT_EQ(dash.GearLabel(), "R");
  dash.SelectDirection(0);
  dash.Apply();
  world.StepSeconds(0.5f);
  EXPECT_EQ(dash.GearLabel(), "1");
  dash.SelectDirection(7);
  // A refused value leaves the earlier choice in place, so a later Apply would still mean first
  // gear.
  EXPECT_EQ(dash.selectedDirection, 0);
  EXPECT_TRUE(world.LogContains("the direction must be 0 (first gear), 1 (neutral) or 2 (reverse), got 7"));
  VehicleRegistry::DeregisterPlayerVehicle();
  dash.Apply();  // nothing to shift
  // The car itself was last in first gear; without a registered vehicle the label falls back to
  // neutral.
  EXPECT_EQ(dash.GearLabel(), "N");
}

TEST_F(RegistryTest, PedalsPressAndReleaseThePlayerVehiclesInput) {
  VehicleController* car = VehicleRegistry::SpawnPlayerVehicle(CarPrefab(), Vec3::zero, Quat::identity, true, true);
  // Left on its default control, which is the throttle, as the check below shows.
  auto& gas = world.Create("Gas").AddComponent<VehiclePedalInput>();
  auto& left = world.Create("Left").AddComponent<VehiclePedalInput>();
  left.control = VehiclePedalInput::Control::SteerLeft;
  auto& right = world.Create("Right").AddComponent<VehiclePedalInput>();
  right.control = VehiclePedalInput::Control::SteerRight;
  gas.OnPointerDown();
  left.OnPointerDown();
  EXPECT_EQ(car->input().throttle, 1.0f);
  EXPECT_EQ(car->input().steer, -1.0f);
  right.OnPointerDown();
  // Both steering pedals are down at this point. The release may only take back left's own share,
  // or the car would straighten while right is still pressed.
  left.OnPointerUp();
  EXPECT_EQ(car->input().steer, 1.0f) << "letting go of left keeps right";
  // No pointer-up arrives for a pedal that is hidden while pressed, so switching it off has to
  // count as the release.
  gas.gameObject().SetActive(false);
  EXPECT_EQ(car->input().throttle, 0.0f) << "a pedal switched off lets go";
}

TEST_F(RegistryTest, GlobalSettingsStartFromDefaultsAndRefuseABadSteeringInput) {
  VehicleSettings& s = VehicleSettings::Current();
  EXPECT_EQ(s.controllerType, VehicleControllerType::Keyboard);
  EXPECT_TRUE(s.automaticGear);
  EXPECT_TRUE(s.autoReverse);
  s.controllerType = VehicleControllerType::Mobile;
  EXPECT_TRUE(s.SetSteeringInput(1));
  EXPECT_EQ(s.steeringInput, SteeringInput::Tilt);
  // An index out of range returns false and changes nothing: Tilt, set by index 1, stays.
  EXPECT_FALSE(s.SetSteeringInput(4));
  EXPECT_EQ(s.steeringInput, SteeringInput::Tilt);
  // -1 while no layer is called "Vehicle". The name is looked up again on the next call, so naming
  // layer 9 afterwards is picked up.
  EXPECT_EQ(s.VehicleLayer(), -1);
  Layers::SetName(9, "Vehicle");
  EXPECT_EQ(s.VehicleLayer(), 9);
  VehicleController* car = VehicleRegistry::SpawnPlayerVehicle(CarPrefab(), Vec3::zero, Quat::identity, true, true);
  EXPECT_EQ(car->gameObject().layer(), 9) << "vehicles go on the vehicle layer";
  // Child objects are moved too, here the one that carries the body's collider.
  EXPECT_EQ(car->transform().Find("Body")->gameObject().layer(), 9);
}

// A plain TEST, because it controls the lifetime of two worlds itself. The inner block destroys
// the first world before the second is made, so a setting changed in one must not reach the next.
TEST(VehicleSettingsLifetime, AFreshEngineStartsFromTheDefaults) {
  {
    TestWorld first;
    VehicleSettings::Current().autoReverse = false;
  }
  TestWorld second;
  EXPECT_TRUE(VehicleSettings::Current().autoReverse);
}

}  // namespace
}  // namespace kerbside
