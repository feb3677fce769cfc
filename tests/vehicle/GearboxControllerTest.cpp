// The HUD's gear stick: mirroring the dashboard readout, neutral between gears, and hiding
// the manual gear controls while the gearbox shifts by itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayerCar.h"
#include "platform/anim/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/vehicles/DashboardGearReadout.h"
#include "platform/vehicles/VehicleGearbox.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"
#include "vehicle/GearboxController.h"

namespace kerbside {
namespace {

// Feeds gear text into the HUD label and checks what the gear stick's animator and the manual
// controls' canvas group do with it. The label is the controller's input: two tests leave it alone
// or write it by hand, while the last lets a dashboard readout fill it from a real car. The
// controller remembers the last gear text in oldNum and the last automatic setting in lastCheck,
// and the tests read both after stepping the world.
class GearboxControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Build([&] {
      GameObject& hud = world.Create("Hud");
      stick = &world.Create("GearStick", &hud.transform()).AddComponent<Animator>();
      label = &world.Create("GearLabel", &hud.transform()).AddComponent<Text>();
      group = &world.Create("ManualGears", &hud.transform()).AddComponent<CanvasGroup>();
      gearbox = &hud.AddComponent<GearboxController>();
      gearbox->animatorController = stick;
      gearbox->gearLabel = label;
      gearbox->canvasGroup = group;
    });
  }
  // How often the stick graphic has been set.
  int StickSets() const {
    int sets = 0;
    // rfind with position 0 matches only at the start of the entry, so each GearNumber entry adds
    // 1 and others add 0. Counting entries reveals a repeated set that the value alone would hide.
    for (const std::string& entry : stick->history()) sets += entry.rfind("SetInteger GearNumber", 0) == 0;
    return sets;
  }

  TestWorld world;
  Animator* stick = nullptr;
  Text* label = nullptr;
  CanvasGroup* group = nullptr;
  GearboxController* gearbox = nullptr;
};

TEST_F(GearboxControllerTest, TheStickFollowsTheReadoutAndHoldsItsGearThroughNeutral) {
  struct Case {
    const char* shown;
    int stick;      // GearNumber afterwards
    int sets;       // times the stick has been set so far
    const char* oldNum;
  };
  // The rows run in order on one controller and each builds on the state left by the row before.
  // Only 1, 3, 4, R and 6 set the stick, which gives the final count of 5. Neutral leaves oldNum
  // alone, while unknown text such as 7 is stored there without moving the stick.
  const std::vector<Case> cases = {
      {"1", 1, 1, "1"},
      {"3", 3, 2, "3"},
      {"N", 3, 2, "3"},   // between gears: the stick stays at 3
      {"3", 3, 2, "3"},   // back to 3: oldNum is still "3", nothing is set again
      {"N", 3, 2, "3"},
      {"4", 4, 3, "4"},
      {"R", 0, 4, "R"},
      {"7", 0, 4, "7"},   // no such gear: the stick keeps its place
      {"", 0, 4, ""},
      {"Gear", 0, 4, "Gear"},
      {"6", 6, 5, "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("readout '") + c.shown + "'");
    label->text = c.shown;
    // Three frames with the same text: a controller that set the stick every frame would push the
    // count too high.
    world.Step(3);
    EXPECT_EQ(stick->GetInteger("GearNumber"), c.stick);
    EXPECT_EQ(StickSets(), c.sets);
    EXPECT_EQ(gearbox->oldNum, c.oldNum);
  }
}

TEST_F(GearboxControllerTest, AutomaticGearsHideTheManualControlsWithinOneFrame) {
  ASSERT_TRUE(VehicleSettings::Current().automaticGear);  // the package's default
  world.Step();
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->interactable);
  // lastCheck holds the setting that was last applied, so it follows automaticGear through both
  // values.
  EXPECT_TRUE(gearbox->lastCheck);

  VehicleSettings::Current().automaticGear = false;
  world.Step();
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
  EXPECT_TRUE(group->interactable);
  EXPECT_FALSE(gearbox->lastCheck);

  VehicleSettings::Current().automaticGear = true;
  world.Step();
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  EXPECT_FALSE(group->interactable);
}

TEST_F(GearboxControllerTest, TheStickMirrorsThePlayerCarThroughTheDashboardReadout) {
  VehicleController* car = nullptr;
  DashboardGearReadout* readout = nullptr;
  // A second Build adds the car and the readout to the world from SetUp; the readout writes to the
  // same label the controller reads.
  world.Build([&] {
    car = &MakePlayerCar();
    readout = &world.Create("Dashboard").AddComponent<DashboardGearReadout>();
    readout->label = label;
  });
  world.Step();
  EXPECT_EQ(label->text, "N") << "no player vehicle yet";

  // With automatic gears off, the gears below come from the ShiftTo calls.
  VehicleSettings::Current().automaticGear = false;
  VehicleRegistry::RegisterPlayerVehicle(*car, true, true);
  car->ShiftTo(2);
  // Half a second covers the shift itself and the frames in which the label and then the stick
  // catch up.
  world.StepSeconds(0.5f);
  EXPECT_EQ(label->text, "2");
  EXPECT_EQ(stick->GetInteger("GearNumber"), 2);

  car->ShiftTo(VehicleGearbox::kNeutral);
  world.StepSeconds(0.5f);
  EXPECT_EQ(label->text, "N");
  // The label already shows N, but the stick keeps the 2 from the previous shift.
  EXPECT_EQ(stick->GetInteger("GearNumber"), 2);

  car->ShiftTo(VehicleGearbox::kReverse);
  world.StepSeconds(0.5f);
  EXPECT_EQ(label->text, "R");
  // Reverse is gear number 0 on the stick, so this also shows the stick moving again after
  // neutral.
  EXPECT_EQ(stick->GetInteger("GearNumber"), 0);
}

}  // namespace
}  // namespace kerbside
