// The tuning operations: each reads back what it set, bad values change nothing, and the
// stats storage saves, loads and resets them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/SceneQueries.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicles/VehicleCustomization.h"
#include "platform/vehicles/VehicleDemoList.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"
#include "VehicleScene.h"

namespace kerbside {
namespace {

using VC = VehicleCustomization;

// Drives the tuning calls on one car in a small simulated world and checks what each leaves
// behind. Each test begins with fresh ground and a car named "Coupe", makes its changes through
// VC, then reads the result from the car's stats, its transforms or the log. Tests of ride height,
// camber and the customization hold also step the world, since they look at how the car moves or
// sits rather than at stored numbers. The storage tests share one key in the world's store, built
// from the car's name, so that name matters.
class CustomizationTest : public ::testing::Test {
 protected:
  // The scene is built first and stepped once, so a test body never meets a car that has not yet
  // been through a simulation step.
  void SetUp() override {
    world.Build([&] {
      MakeGround();
      car = &MakeCar("Coupe");
    });
    world.Step();
  }
  TestWorld world;
  // Points at the car made inside Build; the fixture does not delete it.
  VehicleController* car = nullptr;
};

// Walks one table on a single car, so changes pile up from row to row and the order matters.
// "front camber" expects the rear camber to be 0, which holds only because "rear camber" comes
// after it.
TEST_F(CustomizationTest, EveryOperationReadsBackWhatItSet) {
  struct Case {
    const char* what;
    std::function<bool(VehicleController&)> set;
    // Takes a const car, so a read-back can only look and cannot repair a setting that failed to
    // stick.
    std::function<bool(const VehicleController&)> readBack;
  };
  // Front rows also check that the rear axle kept its starting value: 0.2 for suspension distance
  // and 0.5 for target position. Keep each of them ahead of the rear row for the same setting.
  // Floats are compared exactly because the same literal is set and read back.
  const Case cases[] = {
      {"front camber", [](auto& v) { return VC::SetFrontCambers(v, 3.0f); },
       [](auto& v) { return v.stats.front.camber == 3.0f && v.stats.rear.camber == 0.0f; }},
      {"rear camber", [](auto& v) { return VC::SetRearCambers(v, -2.0f); },
       [](auto& v) { return v.stats.rear.camber == -2.0f; }},
      {"front suspension distance", [](auto& v) { return VC::SetFrontSuspensionsDistances(v, 0.3f); },
       [](auto& v) { return v.stats.front.suspensionDistance == 0.3f && v.stats.rear.suspensionDistance == 0.2f; }},
      {"rear suspension distance", [](auto& v) { return VC::SetRearSuspensionsDistances(v, 0.25f); },
       [](auto& v) { return v.stats.rear.suspensionDistance == 0.25f; }},
      {"front spring", [](auto& v) { return VC::SetFrontSuspensionsSpringForce(v, 50000.0f); },
       [](auto& v) { return v.stats.front.springForce == 50000.0f; }},
      {"rear spring", [](auto& v) { return VC::SetRearSuspensionsSpringForce(v, 45000.0f); },
       [](auto& v) { return v.stats.rear.springForce == 45000.0f; }},
      {"front damper", [](auto& v) { return VC::SetFrontSuspensionsSpringDamper(v, 4000.0f); },
       [](auto& v) { return v.stats.front.springDamper == 4000.0f; }},
      {"rear damper", [](auto& v) { return VC::SetRearSuspensionsSpringDamper(v, 4500.0f); },
       [](auto& v) { return v.stats.rear.springDamper == 4500.0f; }},
      {"front target", [](auto& v) { return VC::SetFrontSuspensionsTargetPos(v, 0.3f); },
       [](auto& v) { return v.stats.front.targetPosition == 0.3f && v.stats.rear.targetPosition == 0.5f; }},
      {"rear target", [](auto& v) { return VC::SetRearSuspensionsTargetPos(v, 0.7f); },
       [](auto& v) { return v.stats.rear.targetPosition == 0.7f; }},
      {"all targets", [](auto& v) { return VC::SetAllSuspensionsTargetPos(v, 0.4f); },
       [](auto& v) { return v.stats.front.targetPosition == 0.4f && v.stats.rear.targetPosition == 0.4f; }},
      {"wheel offset", [](auto& v) { return VC::SetWheelOffset(v, 0.05f); },
       [](auto& v) { return v.stats.wheelOffset == 0.05f; }},
      {"maximum speed", [](auto& v) { return VC::SetMaximumSpeed(v, 150.0f); },
       [](auto& v) { return v.stats.maxSpeed == 150.0f; }},
      {"maximum torque", [](auto& v) { return VC::SetMaximumTorque(v, 450.0f); },
       [](auto& v) { return v.stats.maxEngineTorque == 450.0f; }},
      {"maximum brake", [](auto& v) { return VC::SetMaximumBrake(v, 2500.0f); },
       [](auto& v) { return v.stats.maxBrakeTorque == 2500.0f; }},
      {"steering sensitivity", [](auto& v) { return VC::SetSteeringSensitivity(v, 0.7f); },
       [](auto& v) { return v.stats.steeringSensitivity == 0.7f; }},
      {"drivetrain", [](auto& v) { return VC::SetDrivetrainMode(v, 2); },
       [](auto& v) { return v.stats.wheelDrive == WheelDrive::AWD; }},
      {"gear threshold", [](auto& v) { return VC::SetGearShiftingThreshold(v, 0.6f); },
       [](auto& v) { return v.stats.gearShiftingThreshold == 0.6f; }},
      {"clutch threshold", [](auto& v) { return VC::SetClutchThreshold(v, 0.4f); },
       [](auto& v) { return v.stats.clutchThreshold == 0.4f; }},
      {"counter-steering", [](auto& v) { return VC::SetCounterSteering(v, false); },
       [](auto& v) { return !v.stats.useCounterSteering; }},
      {"nitrous", [](auto& v) { return VC::SetNOS(v, true); }, [](auto& v) { return v.stats.useNOS; }},
      {"turbo", [](auto& v) { return VC::SetTurbo(v, true); }, [](auto& v) { return v.stats.useTurbo; }},
      {"exhaust flame", [](auto& v) { return VC::SetUseExhaustFlame(v, true); },
       [](auto& v) { return v.stats.useExhaustFlame; }},
      {"rev limiter", [](auto& v) { return VC::SetRevLimiter(v, false); },
       [](auto& v) { return !v.stats.useRevLimiter; }},
      {"clutch margin", [](auto& v) { return VC::SetClutchMargin(v, true); },
       [](auto& v) { return v.stats.useClutchMargin; }},
      {"ESP", [](auto& v) { return VC::SetESP(v, false); }, [](auto& v) { return !v.stats.useESP; }},
      {"ABS", [](auto& v) { return VC::SetABS(v, false); }, [](auto& v) { return !v.stats.useABS; }},
      {"TCS", [](auto& v) { return VC::SetTCS(v, false); }, [](auto& v) { return !v.stats.useTCS; }},
      {"steering assist", [](auto& v) { return VC::SetSH(v, false); },
       [](auto& v) { return !v.stats.useSteeringHelper; }},
      {"steering assist strength", [](auto& v) { return VC::SetSHStrength(v, 0.8f); },
       [](auto& v) { return v.stats.steeringHelperStrength == 0.8f; }},
      {"smoke colour", [](auto& v) { return VC::SetSmokeColor(v, 0, Color::Red()); },
       [](auto& v) { return v.stats.wheelSmokeColors[0] == Color::Red(); }},
      {"headlight colour", [](auto& v) { return VC::SetHeadlightsColor(v, Color::Blue()); },
       [](auto& v) { return v.stats.headlightColor == Color::Blue(); }},
      {"preview smoke",
       [](auto& v) {
         // This row ignores any result of the call and returns true to fit the table's signature;
         // the read-back does the real check.
         VC::SetPreviewSmoke(v, true);
         return true;
       },
       [](auto& v) { return v.previewSmoke(); }},
      {"preview flame",
       [](auto& v) {
         VC::SetPreviewExhaustFlame(v, true);
         return true;
       },
       [](auto& v) { return v.previewExhaustFlame(); }},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message. The checks are EXPECT, so one bad row does not hide the
    // rows after it.
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.set(*car));
    EXPECT_TRUE(c.readBack(*car));
  }
  // Checked once for the whole table: no accepted value may log a refusal, even if its call
  // returned true.
  EXPECT_FALSE(world.LogContains("refused"));
}

// Takes a copy of the stats, makes every bad call, then compares once at the end, so a call that
// returns false but still stores something is caught too.
TEST_F(CustomizationTest, ValuesOutOfRangeAreRefusedAndChangeNothing) {
  const VehicleStats before = car->stats;
  EXPECT_FALSE(VC::SetFrontSuspensionsSpringForce(*car, -10.0f));
  // Zero itself is refused here, as it is for maximum speed below, so the lower bound is
  // exclusive.
  EXPECT_FALSE(VC::SetRearSuspensionsDistances(*car, 0.0f));
  EXPECT_FALSE(VC::SetAllSuspensionsTargetPos(*car, 1.5f));
  EXPECT_FALSE(VC::SetMaximumSpeed(*car, 0.0f));
  // NaN compares false with everything, so a plain "value <= 0" check would let it through; this
  // call makes sure it is refused.
  EXPECT_FALSE(VC::SetMaximumTorque(*car, std::nanf("")));
  // Modes run from 0 to 2, which makes 3 the first value past the end.
  EXPECT_FALSE(VC::SetDrivetrainMode(*car, 3));
  EXPECT_FALSE(VC::SetGearShiftingThreshold(*car, 1.5f));
  EXPECT_FALSE(VC::SetSmokeColor(*car, 4, Color::Red()));
  // Index 0 is refused only while changeableWheels has no entries, so nothing may fill the list
  // before this test's check.
  EXPECT_FALSE(VC::ChangeWheels(*car, 0)) << "the wheels list is empty";
  EXPECT_EQ(car->stats, before);
  // The message must carry the operation, the car's name and the broken rule, so that a refusal
  // can be traced from the log alone.
  EXPECT_TRUE(world.LogContains("SetFrontSuspensionsSpringForce on 'Coupe' refused: front spring force must be above 0"));
  EXPECT_TRUE(world.LogContains("the mode must be 0, 1 or 2, got 3"));
}

// Compares three resting heights: standard, target position at 1.0, and soft springs. Each change
// must lower the body by more than 0.05.
TEST_F(CustomizationTest, TheSuspensionSettingsChangeTheRideHeight) {
  // Lets the car settle first, otherwise the standard height would be the one it was placed at.
  world.StepSeconds(1.0f);
  const float standard = car->transform().position().y;
  VC::SetAllSuspensionsTargetPos(*car, 1.0f);  // rides low
  world.StepSeconds(1.5f);
  const float low = car->transform().position().y;
  // Puts the target back to its starting 0.5, so the second drop comes from the springs and not
  // from the earlier setting.
  VC::SetAllSuspensionsTargetPos(*car, 0.5f);
  VC::SetFrontSuspensionsSpringForce(*car, 15000.0f);
  VC::SetRearSuspensionsSpringForce(*car, 15000.0f);  // soft springs sag
  world.StepSeconds(1.5f);
  EXPECT_LT(low, standard - 0.05f);
  EXPECT_LT(car->transform().position().y, standard - 0.05f);
}

TEST_F(CustomizationTest, CamberLeansTheWheelModels) {
  VC::SetFrontCambers(*car, 10.0f);
  // The wheel models are checked after some simulated time, since setting the camber and posing
  // the models need not happen together.
  world.StepSeconds(0.2f);
  // The second argument of Wheel picks the side: true is left, false is right.
  const Transform& fl = *car->Wheel(WheelAxle::Front, true)->model;
  const Transform& fr = *car->Wheel(WheelAxle::Front, false)->model;
  const Transform& rl = *car->Wheel(WheelAxle::Rear, true)->model;
  // Tops lean inwards: the left wheel's up points right, the right wheel's left.
  EXPECT_NEAR(fl.up().x, std::sin(10.0f * Mathf::Deg2Rad), 0.01f);
  // The sine of 10 degrees is about 0.174, so the left wheel gives +0.174 and the right -0.174.
  // The rear wheel stays near 0 because only the front camber was set.
  EXPECT_NEAR(fr.up().x, -std::sin(10.0f * Mathf::Deg2Rad), 0.01f);
  EXPECT_NEAR(rl.up().x, 0.0f, 0.01f);
}

// Fits one rim and then another, because replacement is the risky part: a first rim left in place
// would make the child count 2.
TEST_F(CustomizationTest, ChangeWheelsFitsTheListedModelToEveryWheel) {
  // Each entry pairs a name with a function that builds the object in a scene. The list must be
  // filled before ChangeWheels can accept an index.
  VehicleSettings::Current().changeableWheels = {
      Prefab("Rim A", [](Scene& s) -> GameObject& { return s.CreateObject("Rim A"); }),
      Prefab("Rim B", [](Scene& s) -> GameObject& { return s.CreateObject("Rim B"); }),
  };
  ASSERT_TRUE(VC::ChangeWheels(*car, 0));
  world.Step();
  ASSERT_TRUE(VC::ChangeWheels(*car, 1));
  world.Step();
  EXPECT_EQ(car->stats.wheelsIndex, 1);
  for (const VehicleWheel& w : car->wheels) {
    // Must be an ASSERT, as the next line reads child 0 and needs it to exist.
    ASSERT_EQ(w.model->childCount(), 1) << "the earlier rim was taken off";
    EXPECT_EQ(w.model->GetChild(0).gameObject().name(), "Rim B");
  }
}

// Full throttle stays on through both halves, so the mode alone explains why the car stands for
// the first second and passes 3 in the second.
TEST_F(CustomizationTest, CustomizationModeHoldsTheCarAndEndsThePreviews) {
  VC::SetCustomizationMode(*car, true);
  VC::SetPreviewSmoke(*car, true);
  car->input().throttle = 1.0f;
  world.StepSeconds(1.0f);
  EXPECT_TRUE(car->customizationMode());
  EXPECT_LT(car->speed(), 0.5f);
  VC::SetCustomizationMode(*car, false);
  // Read straight after leaving the mode, with no step and no call to switch the preview off:
  // leaving the mode itself must end it.
  EXPECT_FALSE(car->previewSmoke());
  world.StepSeconds(1.0f);
  EXPECT_GT(car->speed(), 3.0f);
}

// The call takes no vehicle. It changes the shared settings, and the car's gearbox mode must
// follow at once, without a step.
TEST_F(CustomizationTest, SetTransmissionSwitchesAutomaticGearsForEveryVehicle) {
  VC::SetTransmission(false);
  EXPECT_FALSE(VehicleSettings::Current().automaticGear);
  EXPECT_EQ(car->gearboxMode(), GearboxMode::Manual);
}

// Adds nothing to the fixture; it groups the storage tests under their own name.
class StatsTest : public CustomizationTest {};

// Saves, changes the car, then loads. The changes in between matter: without them a load that did
// nothing would still pass.
TEST_F(StatsTest, SavedStatsLoadBackAfterChanges) {
  VC::SetFrontCambers(*car, 4.5f);
  VC::SetMaximumSpeed(*car, 180.0f);
  VC::SetDrivetrainMode(*car, 0);
  ASSERT_TRUE(VC::SaveStats(*car));
  // The key is "VehicleStats_" followed by the car's name. The tests below write to this key
  // directly.
  EXPECT_TRUE(world.store().HasKey("VehicleStats_Coupe"));
  const VehicleStats saved = car->stats;

  VC::SetFrontCambers(*car, 1.0f);
  VC::SetMaximumSpeed(*car, 90.0f);
  ASSERT_TRUE(VC::LoadStats(*car));
  EXPECT_EQ(car->stats, saved);
  EXPECT_EQ(car->stats.front.camber, 4.5f);
  EXPECT_EQ(car->stats.wheelDrive, WheelDrive::FWD);
}

// A failed load must leave the stats as they were. Camber is set to 2 first, so falling back to
// default stats would show up as a difference.
TEST_F(StatsTest, LoadingWithNothingSavedOrADamagedSaveKeepsTheCurrentStats) {
  VC::SetFrontCambers(*car, 2.0f);
  const VehicleStats current = car->stats;
  EXPECT_FALSE(VC::LoadStats(*car));
  EXPECT_EQ(car->stats, current);
  struct Case {
    const char* what;
    const char* text;
    const char* message;
  };
  // The three texts fail at different stages: one cannot be parsed, one parses but holds text
  // where a number belongs, and one has the right type but a value below the range.
  for (const Case& c : {Case{"not JSON", "{camber", "are damaged"},
                        Case{"wrong type", R"({"maxSpeed": "fast"})", "are damaged"},
                        Case{"out of range", R"({"maxSpeed": -5})", "out of range"}}) {
    SCOPED_TRACE(c.what);
    // The first two cases expect the same message, so an old log entry could satisfy the second
    // one.
    world.ClearLog();
    world.store().SetString("VehicleStats_Coupe", c.text);
    EXPECT_FALSE(VC::LoadStats(*car));
    EXPECT_EQ(car->stats, current);
    EXPECT_TRUE(world.LogContains(c.message));
    EXPECT_EQ(world.store().GetString("VehicleStats_Coupe"), c.text) << "the save is left for a look";
  }
}

// Loading merges into the current stats, also inside the nested front block: camber becomes 6
// while the spring force beside it stays.
TEST_F(StatsTest, APartialSaveChangesOnlyWhatItHolds) {
  world.store().SetString("VehicleStats_Coupe", R"({"maxSpeed": 120, "front": {"camber": 6}})");
  ASSERT_TRUE(VC::LoadStats(*car));
  EXPECT_EQ(car->stats.maxSpeed, 120.0f);
  EXPECT_EQ(car->stats.front.camber, 6.0f);
  // Nothing has tuned this car's springs, so its current value is still the default one.
  EXPECT_EQ(car->stats.front.springForce, VehicleStats{}.front.springForce);
}

// ResetStats copies from the vehicle picked in the demo list, so a reset gives 160 and 1.5 here
// rather than the built-in defaults.
TEST_F(StatsTest, ResetTakesTheSelectedReferenceVehiclesStats) {
  VehicleController* reference = nullptr;
  world.Build([&] {
    GameObject& showroom = GameObject::Create("Showroom");
    showroom.SetActive(false);  // reference templates stand switched off in the scene
    reference = &MakeCar("Reference", Vec3::zero, nullptr);
    reference->transform().SetParent(&showroom.transform());
    reference->stats.maxSpeed = 160.0f;
    reference->stats.front.camber = 1.5f;
    auto& demo = GameObject::Create("Demo").AddComponent<VehicleDemoList>();
    // The empty first entry shows that the selected index is really used; taking the first entry
    // would find no vehicle.
    demo.vehicles = {nullptr, reference};
    demo.selectedIndex = 1;
  });
  // Moves the car away from the reference values, so the reset has something to undo.
  VC::SetMaximumSpeed(*car, 300.0f);
  VC::SetFrontCambers(*car, 8.0f);
  ASSERT_TRUE(VC::ResetStats(*car));
  EXPECT_EQ(car->stats.maxSpeed, 160.0f);
  EXPECT_EQ(car->stats.front.camber, 1.5f);

  // The list holds two entries, so 5 lies past its end. The reset must report failure instead of
  // reading there.
  FindObjectOfType<VehicleDemoList>()->selectedIndex = 5;
  EXPECT_FALSE(VC::ResetStats(*car));
  EXPECT_TRUE(world.LogContains("no reference vehicle"));
}

}  // namespace
}  // namespace kerbside
