// The settings panel's steering input and gearbox mode: the fresh profile, the gearbox
// button's cycle, a stored mode, and the three steering toggles.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"
#include "vehicle/ToggleControls.h"

namespace kerbside {
namespace {

// Opens a ToggleControls panel over whatever the store and the current VehicleSettings hold, works
// its toggles and gearbox button, and reads both back. Stored numbers and settings have to be in
// place before OpenPanel, since the panel reads them as it opens. The steering choice is kept
// under Controls_Type (0 touch buttons, 1 wheel, 2 tilt) and the gear mode under GearBoxEntry (0
// manual, 1 semi automatic, 2 automatic), with oldIndex holding the gear mode on the panel.
class ToggleControlsTest : public ::testing::Test {
 protected:
  // Builds the panel, as the pause dialog's settings screen opens it.
  void OpenPanel() {
    world.Build([&] {
      GameObject& root = world.Create("SettingsPanel");
      panel = &root.AddComponent<ToggleControls>();
      auto toggle = [&](const char* name, const char* op) {
        Toggle& t = world.Create(name, &root.transform()).AddComponent<Toggle>();
        // The operation is bound by name and runs when the toggle goes on and when it goes off, so
        // the panel's method has to tell the two apart.
        t.onValueChanged.AddPersistent(*panel, op);
        return &t;
      };
      steer = toggle("Steer", "SteeringControls");
      tilt = toggle("Tilt", "TiltControls");
      buttons = toggle("Buttons", "ButtonControls");
      panel->SteerToggle = steer;
      panel->TiltToggle = tilt;
      panel->ButtonToggle = buttons;
      panel->gearboxImage = &world.Create("GearboxIcon", &root.transform()).AddComponent<Image>();
      panel->gearText = &world.Create("GearboxName", &root.transform()).AddComponent<Text>();
      panel->manualSprite = "gear_manual";
      panel->semiSprite = "gear_semi";
      panel->AutoSprite = "gear_auto";
    });
  }
  std::string Toggles() const {
    return std::string(steer->isOn() ? "S" : "-") + (tilt->isOn() ? "T" : "-") + (buttons->isOn() ? "B" : "-");
  }
  VehicleSettings& settings() { return VehicleSettings::Current(); }

  TestWorld world;
  ToggleControls* panel = nullptr;
  Toggle* steer = nullptr;
  Toggle* tilt = nullptr;
  Toggle* buttons = nullptr;
};

// With nothing stored, the two halves of the panel differ: the steering wheel is applied and
// stored as 1, while semi automatic gears are applied but GearBoxEntry stays unwritten. Semi
// automatic means automaticGear on with autoReverse off.
TEST_F(ToggleControlsTest, AFreshProfileGetsTheSteeringWheelAndSemiAutomaticGears) {
  ASSERT_TRUE(settings().autoReverse);  // the package's defaults
  ASSERT_EQ(settings().steeringInput, SteeringInput::TouchButtons);
  OpenPanel();
  EXPECT_EQ(world.store().GetInt("Controls_Type", -1), 1);
  EXPECT_EQ(settings().steeringInput, SteeringInput::SteeringWheel);
  EXPECT_EQ(Toggles(), "S--");
  EXPECT_EQ(panel->oldIndex, 1);
  EXPECT_EQ(panel->gearText->text, "Semi auto Gear");
  EXPECT_EQ(panel->gearboxImage->sprite, "gear_semi");
  EXPECT_TRUE(settings().automaticGear);
  EXPECT_FALSE(settings().autoReverse);
  EXPECT_FALSE(world.store().HasKey("GearBoxEntry"));
}

TEST_F(ToggleControlsTest, TheGearboxButtonCyclesFromManualAndStoresEachStep) {
  world.store().SetInt("GearBoxEntry", 0);
  OpenPanel();
  ASSERT_EQ(panel->gearText->text, "Manual Gear");
  struct Step {
    int mode;
    const char* text;
    const char* sprite;
    bool automaticGear, autoReverse;
  };
  // Each entry is the result of one more press, so the order matters: 0 to 1, 1 to 2, then 2 wraps
  // back to 0. Automatic sets both flags and manual clears both.
  for (const Step& s : {Step{1, "Semi auto Gear", "gear_semi", true, false},
                        Step{2, "Automatic Gear", "gear_auto", true, true},
                        Step{0, "Manual Gear", "gear_manual", false, false}}) {
    SCOPED_TRACE(s.text);
    panel->GearChange();
    EXPECT_EQ(panel->oldIndex, s.mode);
    EXPECT_EQ(world.store().GetInt("GearBoxEntry", -1), s.mode);
    EXPECT_EQ(panel->gearText->text, s.text);
    EXPECT_EQ(panel->gearboxImage->sprite, s.sprite);
    EXPECT_EQ(settings().automaticGear, s.automaticGear);
    EXPECT_EQ(settings().autoReverse, s.autoReverse);
  }
}

TEST_F(ToggleControlsTest, AStoredModeOnlyChangesTheIconAndNameUntilTheModeIsChanged) {
  world.store().SetInt("GearBoxEntry", 0);
  // Manual would clear both flags, so setting them first shows whether opening the panel applies
  // the stored mode: the icon and name say manual while the flags stay as they were.
  settings().automaticGear = true;
  settings().autoReverse = true;
  OpenPanel();
  EXPECT_EQ(panel->oldIndex, 0);
  EXPECT_EQ(panel->gearText->text, "Manual Gear");
  EXPECT_EQ(panel->gearboxImage->sprite, "gear_manual");
  EXPECT_TRUE(settings().automaticGear);
  EXPECT_TRUE(settings().autoReverse);

  panel->ChangeGearboxMode(0);  // applied, not stored
  EXPECT_FALSE(settings().automaticGear);
  EXPECT_FALSE(settings().autoReverse);
  EXPECT_EQ(world.store().GetInt("GearBoxEntry", -1), 0);
}

// A stored 7 and the largest int both go to 0 instead of up by one, which for the largest int
// would overflow. Numbers below manual climb: -3 becomes -2, which is still no mode and is applied
// as automatic, and -1 becomes 0, which is manual.
TEST_F(ToggleControlsTest, ADamagedStoredModeShowsAsAutomaticAndTheButtonMovesItOnByOne) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int stored;
    int next;  // past automatic wraps to manual; below manual climbs by one
    const char* nextText;
    bool automaticGear, autoReverse;
  };
  for (Case c : {Case{7, 0, "Manual Gear", false, false}, Case{kMax, 0, "Manual Gear", false, false},
                 Case{-3, -2, "Automatic Gear", true, true}, Case{-1, 0, "Manual Gear", false, false},
                 Case{kMin, kMin + 1, "Automatic Gear", true, true}}) {
    SCOPED_TRACE(c.stored);
    world.store().SetInt("GearBoxEntry", c.stored);
    OpenPanel();
    EXPECT_EQ(panel->gearText->text, "Automatic Gear");
    EXPECT_TRUE(world.LogContains(fmt::format("GearBoxEntry holds {0}, which is no gearbox mode", c.stored)));
    panel->GearChange();
    EXPECT_EQ(panel->oldIndex, c.next);
    EXPECT_EQ(world.store().GetInt("GearBoxEntry", 99), c.next);
    EXPECT_EQ(panel->gearText->text, c.nextText);
    EXPECT_EQ(settings().automaticGear, c.automaticGear);
    EXPECT_EQ(settings().autoReverse, c.autoReverse);
  }
}

TEST_F(ToggleControlsTest, TogglesSwitchTheSteeringInputOnlyWhenTurnedOn) {
  OpenPanel();
  struct Case {
    std::function<void()> act;
    SteeringInput input;
    int stored;
    const char* line;
  };
  // The rows form one sequence, each starting from the toggles and input that the row before left.
  // Turning tilt off keeps Tilt, because an off call logs its line but picks nothing.
  const std::vector<Case> cases = {
      {[&] { tilt->SetIsOn(true); }, SteeringInput::Tilt, 2, "TILTControlsGOT CALLED"},
      {[&] { tilt->SetIsOn(false); }, SteeringInput::Tilt, 2, "TILTControlsGOT CALLED"},
      {[&] { buttons->SetIsOn(true); }, SteeringInput::TouchButtons, 0, "BUTTON ControlsGOT CALLED"},
      {[&] { steer->SetIsOn(false); }, SteeringInput::TouchButtons, 0, "SteeringControlsGOT CALLED"},
      {[&] { steer->SetIsOn(true); }, SteeringInput::SteeringWheel, 1, "SteeringControlsGOT CALLED"},
      {[&] { buttons->SetIsOn(false); }, SteeringInput::SteeringWheel, 1, "BUTTON ControlsGOT CALLED"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    // With the log cleared, exactly one line must follow. So turning one toggle on does not switch
    // the others, since each of those would log a call of its own.
    world.ClearLog();
    cases[i].act();
    EXPECT_EQ(settings().steeringInput, cases[i].input);
    EXPECT_EQ(world.store().GetInt("Controls_Type", -1), cases[i].stored);
    EXPECT_EQ(world.Log(), std::vector<std::string>{cases[i].line});
  }
}

// The toggles follow steeringInput and not the stored number: Controls_Type is set to 2 once, yet
// touch buttons show as "--B" and the wheel as "S--".
TEST_F(ToggleControlsTest, OpeningThePanelShowsTheSteeringInputInUse) {
  world.store().SetInt("Controls_Type", 2);  // not a fresh profile: nothing is chosen for the player
  struct Case {
    SteeringInput input;
    const char* toggles;
  };
  for (Case c : {Case{SteeringInput::Tilt, "-T-"}, Case{SteeringInput::TouchButtons, "--B"},
                 Case{SteeringInput::SteeringWheel, "S--"}}) {
    SCOPED_TRACE(c.toggles);
    settings().steeringInput = c.input;
    OpenPanel();
    EXPECT_EQ(Toggles(), c.toggles);
    EXPECT_EQ(settings().steeringInput, c.input);
    Destroy(panel->gameObject());
    world.Step();
  }
}

// A joystick has no toggle among the three, so none is lit, not even the wheel that the stored 1
// means. The gearbox half of the panel still fills in, as semi automatic because no GearBoxEntry
// is stored.
TEST_F(ToggleControlsTest, WithAJoystickNoToggleIsTouched) {
  world.store().SetInt("Controls_Type", 1);
  settings().steeringInput = SteeringInput::Joystick;
  OpenPanel();
  EXPECT_EQ(Toggles(), "---");
  EXPECT_EQ(settings().steeringInput, SteeringInput::Joystick);
  EXPECT_EQ(panel->gearText->text, "Semi auto Gear");
}

}  // namespace
}  // namespace kerbside
