// Indicators, hazard lights, front lights and the brake and reverse lamps of a vehicle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerCar.h"
#include "VehicleLights.h"
#include "platform/vehicles/VehicleGearbox.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"

namespace kerbside {
namespace {

using IndState = LightController::IndState;

// Drives a LightController through its press methods and a stepped clock, then reads back lamps,
// images and sounds. VehicleLights::Build puts the controller and its lamps on a plain object
// inside TestWorld::Build, and the Step after it starts the blink timer, so the fixture's blink
// times count from there. The IndicatorPressTest tests build a world for each case, so no press or
// lamp state carries over.
class LightControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.store().SetInt("Sound", 1);
    world.Build([&] { v = VehicleLights::Build(world.Create("Car")); });
    world.Step();  // Start: the blink timer begins
  }
  LightController& lights() { return *v.lights; }
  // Which HUD images show: left, right, hazard.
  std::string Images() const {
    return std::string(v.leftImage->activeSelf() ? "L" : "-") + (v.rightImage->activeSelf() ? "R" : "-") +
           (v.doubleImage->activeSelf() ? "D" : "-");
  }

  TestWorld world;
  VehicleLights v;
};

TEST(IndicatorPressTest, EachPressTogglesItsOwnIndicatorAndReplacesAnyOther) {
  struct Case {
    const char* presses;  // L left, R right, D hazard
    IndState state;
    const char* images;
    bool tickSounds;
  };
  // Each string is a whole run of presses from a dark start. In "LLR" the first L turns left on,
  // the second turns it off and R then turns right on; in "DL" the L replaces the hazard state
  // instead of adding to it.
  const std::vector<Case> cases = {
      {"L", IndState::LeftInd, "L--", true},   {"LR", IndState::RightInd, "-R-", true},
      {"LL", IndState::None, "---", false},    {"D", IndState::DoubleInd, "--D", true},
      {"DL", IndState::LeftInd, "L--", true},  {"RDD", IndState::None, "---", false},
      {"LLR", IndState::RightInd, "-R-", true}, {"RR", IndState::None, "---", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    TestWorld caseWorld;
    caseWorld.store().SetInt("Sound", 1);
    VehicleLights car;
    caseWorld.Build([&] { car = VehicleLights::Build(caseWorld.Create("Car")); });
    caseWorld.Step();
    for (const char* p = c.presses; *p; ++p) {
      if (*p == 'L') car.lights->leftIndOn();
      if (*p == 'R') car.lights->rightIndOn();
      if (*p == 'D') car.lights->doubleIndicators();
    }
    caseWorld.Step();
    EXPECT_EQ(car.lights->indicatorState, c.state);
    EXPECT_EQ(std::string(car.leftImage->activeSelf() ? "L" : "-") + (car.rightImage->activeSelf() ? "R" : "-") +
                  (car.doubleImage->activeSelf() ? "D" : "-"),
              c.images);
    EXPECT_EQ(car.Sounds("indicatorSound").size(), c.tickSounds ? 1u : 0u);
  }
}

// The first blink step comes at 1.0 s and the next at 1.3, 1.6 and 1.9 s. Each step flips the
// lamps, so 1.05 and 1.25 s are lit, 1.4 s is dark, 1.7 s is lit and 2.0 s is dark again. No
// sample sits right on a step, which leaves room for the frame length.
TEST_F(LightControllerTest, TheBlinkStartsAfterOneSecondAndStepsEveryPointThree) {
  lights().leftIndOn();
  struct Sample {
    float at;  // seconds since the press
    bool lit;
  };
  float now = 0.0f;
  for (Sample s : {Sample{0.9f, false}, Sample{1.05f, true}, Sample{1.25f, true}, Sample{1.4f, false},
                   Sample{1.7f, true}, Sample{2.0f, false}}) {
    world.StepSeconds(s.at - now);
    now = s.at;
    SCOPED_TRACE(s.at);
    EXPECT_TRUE(VehicleLights::All(lights().leftInd, s.lit));
    // The press shows the image at once; from the first step on it blinks with the lamps.
    EXPECT_EQ(v.leftImage->activeSelf(), s.at < 1.0f || s.lit);
    EXPECT_TRUE(VehicleLights::All(lights().rightInd, false));
  }
}

// A press does not restart the blink clock. Right is pressed at 1.1 s, the running clock steps at
// 1.3 s, and the check at 1.4 s finds the right lamps lit; a fresh one-second wait would leave
// them dark there.
TEST_F(LightControllerTest, PressingLeftThenRightDarkensTheLeftLampsAtOnce) {
  lights().leftIndOn();
  world.StepSeconds(1.1f);
  ASSERT_TRUE(VehicleLights::All(lights().leftInd, true));
  lights().rightIndOn();
  // No step lies between the press and these checks, so the press itself has to darken the old
  // side; left to the blink clock, the left lamps would stay lit until 1.3 s.
  EXPECT_TRUE(VehicleLights::All(lights().leftInd, false));
  EXPECT_TRUE(VehicleLights::All(lights().rightInd, false)) << "the new blink starts dark";
  EXPECT_EQ(lights().indicatorState, IndState::RightInd);
  EXPECT_EQ(Images(), "-R-");
  world.StepSeconds(0.3f);
  EXPECT_TRUE(VehicleLights::All(lights().rightInd, true));
  EXPECT_TRUE(VehicleLights::All(lights().leftInd, false));
}

TEST_F(LightControllerTest, PressingLeftTwiceTurnsEverythingOffAndStopsTheTick) {
  lights().leftIndOn();
  world.StepSeconds(1.1f);
  ASSERT_EQ(v.Sounds("indicatorSound").size(), 1u);
  lights().leftIndOn();
  EXPECT_EQ(lights().indicatorState, IndState::None);
  EXPECT_EQ(Images(), "---");
  EXPECT_TRUE(VehicleLights::All(lights().leftInd, false));
  world.Step();
  EXPECT_TRUE(v.Sounds("indicatorSound").empty());
  // One second covers the blink steps at 1.3, 1.6 and 1.9 s. That is an odd number, so a blink
  // still running would end lit here and fail the check.
  world.StepSeconds(1.0f);
  EXPECT_TRUE(VehicleLights::All(lights().leftInd, false)) << "nothing blinks with the indicators off";
}

TEST_F(LightControllerTest, HazardLightsBlinkBothSidesWithTheirImage) {
  lights().doubleIndicators();
  world.StepSeconds(1.05f);
  EXPECT_TRUE(VehicleLights::All(lights().leftInd, true));
  EXPECT_TRUE(VehicleLights::All(lights().rightInd, true));
  EXPECT_TRUE(v.doubleImage->activeSelf());
  world.StepSeconds(0.3f);
  EXPECT_TRUE(VehicleLights::All(lights().leftInd, false));
  EXPECT_TRUE(VehicleLights::All(lights().rightInd, false));
  EXPECT_FALSE(v.doubleImage->activeSelf());
}

// The hazard blink takes its phase from the first left lamp, so without left lamps the right ones
// stay dark even though they exist. The image has nothing to follow either.
TEST(IndicatorPressTest, AnEmptyLampListBlinksNothing) {
  struct Case {
    const char* name;
    bool clearLeft, clearRight;
    char press;  // L left, D hazard
  };
  for (Case c : {Case{"left, no lamps at all", true, true, 'L'}, Case{"hazard, no left lamps", true, false, 'D'}}) {
    SCOPED_TRACE(c.name);
    TestWorld bare;
    VehicleLights car;
    bare.Build([&] { car = VehicleLights::Build(bare.Create("Bike")); });
    if (c.clearLeft) car.lights->leftInd.clear();
    if (c.clearRight) car.lights->rightInd.clear();
    bare.Step();
    if (c.press == 'L') car.lights->leftIndOn();
    if (c.press == 'D') car.lights->doubleIndicators();
    GameObject* image = c.press == 'L' ? car.leftImage : car.doubleImage;
    // The waits add up to 1.05, 1.35 and 1.65 s, one check after each of the first three blink
    // steps, so an image that flipped even once would be caught.
    for (float wait : {1.05f, 0.3f, 0.3f}) {
      bare.StepSeconds(wait);
      EXPECT_TRUE(image->activeSelf()) << "left as the press showed it";
      EXPECT_TRUE(VehicleLights::All(car.lights->rightInd, false));
    }
  }
}

// At the 1.0 s step the first left lamp is dark, so the step lights both sides. Flipping each lamp
// on its own would darken the right ones instead and keep the sides out of step.
TEST_F(LightControllerTest, TheHazardPhaseFollowsTheFirstLeftLamp) {
  lights().doubleIndicators();
  // Out of step on purpose: the left lamps dark, the right ones lit.
  VehicleLights::SetAll(lights().rightInd, true);
  world.StepSeconds(1.05f);
  EXPECT_TRUE(VehicleLights::All(lights().leftInd, true));
  EXPECT_TRUE(VehicleLights::All(lights().rightInd, true));
  EXPECT_TRUE(v.doubleImage->activeSelf());
}

TEST_F(LightControllerTest, FrontLightsToggleWithTheirImageAndSwitchSound) {
  lights().frontLightsToggle();
  EXPECT_TRUE(lights().isLightOn);
  EXPECT_TRUE(VehicleLights::All(lights().frontLights, true));
  EXPECT_TRUE(v.fullLightsImage->activeSelf());
  EXPECT_EQ(v.Sounds("lightsOnSound").size(), 1u);
  lights().frontLightsToggle();
  EXPECT_FALSE(lights().isLightOn);
  EXPECT_TRUE(VehicleLights::All(lights().frontLights, false));
  EXPECT_FALSE(v.fullLightsImage->activeSelf());
  EXPECT_EQ(v.Sounds("lightsOnSound").size(), 1u) << "the switch sound was still playing";
}

TEST(VehicleLampsTest, BrakeAndReverseLampsFollowTheCar) {
  TestWorld world;
  VehicleController* car = nullptr;
  VehicleLights v;
  world.Build([&] {
    car = &MakePlayerCar();
    v = VehicleLights::Build(car->gameObject());
  });
  VehicleRegistry::RegisterPlayerVehicle(*car, true, true);
  VehicleSettings::Current().autoReverse = false;
  world.StepSeconds(0.5f);
  EXPECT_EQ(v.lights->carController.get(), car);
  EXPECT_TRUE(VehicleLights::All(v.lights->BrakeLights, false));
  EXPECT_TRUE(VehicleLights::All(v.lights->ReverseLights, false));

  car->input().brake = 1.0f;
  world.StepSeconds(0.1f);
  EXPECT_TRUE(VehicleLights::All(v.lights->BrakeLights, true));
  EXPECT_TRUE(VehicleLights::All(v.lights->ReverseLights, false));

  // The brake input is still 1.0 here, so both conditions hold at once and the reverse lamp has to
  // take priority.
  car->ShiftTo(VehicleGearbox::kReverse);
  world.StepSeconds(0.4f);  // past the shift
  EXPECT_TRUE(VehicleLights::All(v.lights->BrakeLights, false)) << "reversing wins over the brake";
  EXPECT_TRUE(VehicleLights::All(v.lights->ReverseLights, true));

  car->input().brake = 0.0f;
  car->ShiftTo(1);
  world.StepSeconds(0.5f);
  EXPECT_TRUE(VehicleLights::All(v.lights->BrakeLights, false));
  EXPECT_TRUE(VehicleLights::All(v.lights->ReverseLights, false));
}

// Build leaves the lamps dark, so one is lit by hand first: a controller that wrote a dark brake
// state without a car would switch it off, and that shows.
TEST(VehicleLampsTest, WithoutAVehicleControllerTheLampsAreLeftAlone) {
  TestWorld world;
  VehicleLights v;
  world.Build([&] { v = VehicleLights::Build(world.Create("Trailer")); });
  v.lights->BrakeLights[0]->SetActive(true);
  world.StepSeconds(0.2f);
  EXPECT_TRUE(v.lights->BrakeLights[0]->activeSelf());
}

}  // namespace
}  // namespace kerbside
