/*
 * Turns clicks and channel events into a gear choice, with both paths ending in Show, which moves
 * the slider and then drives the dashboard control. Enabling the button also changes the vehicle
 * settings in use, which other controls read.
 */
#include "vehicle/GearButton.h"

#include "platform/ui/Scrollbar.h"
#include "platform/vehicles/DashboardGearControl.h"
#include "platform/vehicles/VehicleSettings.h"

namespace kerbside {

namespace {
// These numbers are separate from the slider's positions: reverse is direction 2 but slider value
// 1.
constexpr int kFirstGear = 0;  // directions of the dashboard gear control
constexpr int kReverse = 2;
constexpr float kForwardResetDelay = 0.05f;
}  // namespace

void GearButton::OnEnable() {
  // BrakeButton reads the same setting and applies its own braking only while autoReverse is off.
  VehicleSettings::Current().autoReverse = false;
  GameEventListenerMB::OnEnable();
}

void GearButton::ClickButton() {
  if (isForward) {
    // The flag changes before the display call, so it already names the new direction while the
    // slider and gear control are updated.
    isForward = false;
    ShowReverse();
  } else {
    isForward = true;
    ShowForward();
  }
}

void GearButton::ShowForward() { Show(0.0f, kFirstGear); }

void GearButton::ShowReverse() { Show(1.0f, kReverse); }

// Either reference may be empty, and the other is still updated.
void GearButton::Show(float sliderValue, int direction) {
  if (Scrollbar* slider = scrollbar.get()) slider->SetValue(sliderValue);
  if (DashboardGearControl* control = button.get()) {
    control->SelectDirection(direction);
    control->Apply();
  }
}

void GearButton::OnEventRaised() {
  GameEventListenerMB::OnEventRaised();
  // Only the shown gear is reset; isForward keeps its value.
  Invoke("ShowForward", kForwardResetDelay, [this] { ShowForward(); });
}

void GearButton::Bind(Bindings& b) {
  b.Add("ClickButton", &GearButton::ClickButton);
  b.Add("ShowForward", &GearButton::ShowForward);
  b.Add("ShowReverse", &GearButton::ShowReverse);
  b.Add("OnEventRaised", &GearButton::OnEventRaised);
}

nlohmann::json GearButton::Inspect() const {
  auto j = GameEventListenerMB::Inspect();
  j["isForward"] = isForward;
  return j;
}

}  // namespace kerbside
