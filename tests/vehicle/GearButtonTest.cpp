// The HUD's forward/reverse toggle: auto-reverse off, the click cycle on a real car, and
// the delayed forward reset when its channel is raised.

#include <gtest/gtest.h>

#include <memory>

#include "PlayerCar.h"
#include "core/GameEvent.h"
#include "platform/ui/Scrollbar.h"
#include "platform/vehicles/DashboardGearControl.h"
#include "platform/vehicles/VehicleSettings.h"
#include "support/TestWorld.h"
#include "vehicle/GearButton.h"

namespace kerbside {
namespace {

// Clicks the gear toggle and follows the result through the scrollbar, the dashboard control's
// selected direction and the gear label of a real car. SetUp wires the toggle to its slider,
// control and event channel, then registers the car as the player vehicle. The toggle keeps its
// own isForward flag, which a click changes but a raise of the channel does not, so flag and gear
// can differ.
class GearButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Checked before Build, since creating the toggle switches the setting off; otherwise a later
    // false would prove nothing.
    ASSERT_TRUE(VehicleSettings::Current().autoReverse);  // the package's default
    world.Build([&] {
      car = &MakePlayerCar();
      GameObject& hud = world.Create("GearSlider");
      slider = &hud.AddComponent<Scrollbar>();
      control = &world.Create("Dashboard").AddComponent<DashboardGearControl>();
      gear = &hud.AddComponent<GearButton>();
      gear->scrollbar = slider;
      gear->button = control;
      gear->listener.Event = channel;
    });
    VehicleRegistry::RegisterPlayerVehicle(*car, true, true);
    world.StepSeconds(0.3f);
  }

  TestWorld world;
  std::shared_ptr<GameEvent> channel = std::make_shared<GameEvent>("onVehicleSpawned");
  VehicleController* car = nullptr;
  Scrollbar* slider = nullptr;
  DashboardGearControl* control = nullptr;
  GearButton* gear = nullptr;
};

TEST_F(GearButtonTest, EnablingTheToggleSwitchesAutoReverseOffAndListens) {
  EXPECT_FALSE(VehicleSettings::Current().autoReverse);
  EXPECT_EQ(channel->listenerCount(), 1u);
  // Disabling the component takes its listener off the channel, so the count drops from 1 to 0.
  gear->SetEnabled(false);
  EXPECT_EQ(channel->listenerCount(), 0u);
}

TEST_F(GearButtonTest, ClicksAlternateBetweenReverseAndFirstGear) {
  struct Step {
    bool isForward;
    float slider;
    int direction;
    const char* gear;
  };
  // The first click selects reverse, so the toggle starts out forward. The third row repeats the
  // first to show that the cycle closes.
  for (const Step& s : {Step{false, 1.0f, 2, "R"}, Step{true, 0.0f, 0, "1"}, Step{false, 1.0f, 2, "R"}}) {
    gear->ClickButton();
    world.StepSeconds(0.5f);  // the shift takes its delay
    EXPECT_EQ(gear->isForward, s.isForward);
    EXPECT_FLOAT_EQ(slider->value(), s.slider);
    EXPECT_EQ(control->selectedDirection, s.direction);
    EXPECT_EQ(car->GearLabel(), s.gear);
  }
}

TEST_F(GearButtonTest, ARaiseShowsForwardAfterAShortDelayWithoutChangingIsForward) {
  gear->debug = true;
  gear->ClickButton();
  world.StepSeconds(0.5f);
  ASSERT_EQ(car->GearLabel(), "R");

  channel->Raise();
  EXPECT_TRUE(world.LogContains("Event_onVehicleSpawned_Raised_on_GearSlider")) << "the listener's base response";
  world.StepSeconds(0.03f);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f) << "not before 0.05 s";
  // The two waits straddle the 0.05 s delay: at 0.03 s the slider is still at 1, at 0.07 s it has
  // dropped to 0.
  world.StepSeconds(0.04f);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(control->selectedDirection, 0);
  EXPECT_FALSE(gear->isForward);
  // The slider and direction change at once after the delay, but the car needs this extra time to
  // finish its shift.
  world.StepSeconds(0.5f);
  EXPECT_EQ(car->GearLabel(), "1");

  // isForward still says reverse, so the next click "goes forward" and changes nothing.
  gear->ClickButton();
  EXPECT_TRUE(gear->isForward);
  EXPECT_FLOAT_EQ(slider->value(), 0.0f);
}

}  // namespace
}  // namespace kerbside
