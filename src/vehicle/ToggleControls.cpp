/*
 * Carries the player's choices from the panel to the global VehicleSettings and the settings
 * store, and back to the widgets. For steering, OnEnable sets the toggles from VehicleSettings,
 * and the toggle handlers write a choice to both places. For the gearbox, GearChange stores and
 * applies the next mode, then GearboxGUI reads the store again to update oldIndex, the icon and
 * the name.
 */
#include "vehicle/ToggleControls.h"

#include <fmt/format.h>

#include "platform/engine/Debug.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/vehicles/VehicleSettings.h"

namespace kerbside {

namespace {

constexpr const char* kControlsKey = "Controls_Type";
constexpr const char* kGearboxKey = "GearBoxEntry";

// The stored "Controls_Type" of each steering input.
constexpr int kStoredSteeringWheel = 1;
constexpr int kStoredTilt = 2;
constexpr int kStoredButtons = 0;

constexpr int kManual = 0;
constexpr int kSemiAutomatic = 1;
constexpr int kAutomatic = 2;

void Set(const Ref<Toggle>& toggle, bool on) {
  if (Toggle* t = toggle.get()) t->SetIsOn(on);
}

}  // namespace

void ToggleControls::Awake() {
  // Any stored value ends the method here, so the steering wheel default is written just once and
  // never replaces a choice the player made.
  if (Prefs::HasKey(kControlsKey)) return;
  Prefs::SetInt(kControlsKey, kStoredSteeringWheel);
  VehicleSettings::Current().steeringInput = SteeringInput::SteeringWheel;
}

void ToggleControls::OnEnable() {
  // Each toggle reports its change to the operations below, as the player's click would.
  switch (VehicleSettings::Current().steeringInput) {
    case SteeringInput::TouchButtons:
      Set(ButtonToggle, true);
      Set(SteerToggle, false);
      Set(TiltToggle, false);
      break;
    case SteeringInput::Tilt:
      Set(SteerToggle, false);
      Set(TiltToggle, true);
      Set(ButtonToggle, false);
      break;
    case SteeringInput::SteeringWheel:
      Set(SteerToggle, true);
      Set(TiltToggle, false);
      Set(ButtonToggle, false);
      break;
    // No toggle stands for the joystick, so all three stay as they are.
    case SteeringInput::Joystick:
      break;
  }
  GearboxGUI();
}

void ToggleControls::SteeringControls(bool on) {
  // A toggle that goes off reports here too, with false. Writing only on true means the order in
  // which OnEnable flips the toggles cannot change the result.
  if (on) {
    VehicleSettings::Current().steeringInput = SteeringInput::SteeringWheel;
    Prefs::SetInt(kControlsKey, kStoredSteeringWheel);
  }
  Debug::Log("SteeringControlsGOT CALLED");
}

void ToggleControls::TiltControls(bool on) {
  if (on) {
    VehicleSettings::Current().steeringInput = SteeringInput::Tilt;
    Prefs::SetInt(kControlsKey, kStoredTilt);
  }
  Debug::Log("TILTControlsGOT CALLED");
}

void ToggleControls::ButtonControls(bool on) {
  if (on) {
    VehicleSettings::Current().steeringInput = SteeringInput::TouchButtons;
    Prefs::SetInt(kControlsKey, kStoredButtons);
  }
  Debug::Log("BUTTON ControlsGOT CALLED");
}

void ToggleControls::ApplyGearboxMode(int mode) {
  VehicleSettings& settings = VehicleSettings::Current();
  // Manual (0) clears both switches, semi-automatic (1) sets only automaticGear, and automatic (2)
  // sets both. Any other number, such as 5 or -1, acts as automatic.
  settings.automaticGear = mode != kManual;
  settings.autoReverse = mode != kManual && mode != kSemiAutomatic;
}

void ToggleControls::ShowMode(int mode) {
  // Each branch below fills both pointers, so null never reaches the widgets. The last branch also
  // takes out-of-range modes, matching ApplyGearboxMode.
  const char* sprite = nullptr;
  const char* name = nullptr;
  if (mode == kManual) {
    sprite = manualSprite.c_str();
    name = "Manual Gear";
  } else if (mode == kSemiAutomatic) {
    sprite = semiSprite.c_str();
    name = "Semi auto Gear";
  } else {
    sprite = AutoSprite.c_str();
    name = "Automatic Gear";
  }
  if (Image* image = gearboxImage.get()) image->sprite = sprite;
  if (Text* text = gearText.get()) text->text = name;
}

void ToggleControls::GearboxGUI() {
  if (!Prefs::HasKey(kGearboxKey)) {
    // The default is applied but not stored, so this branch runs on each refresh until GearChange
    // writes the key.
    ApplyGearboxMode(kSemiAutomatic);
    oldIndex = kSemiAutomatic;
    ShowMode(kSemiAutomatic);
    return;
  }
  // A stored mode is only shown from here on; the vehicle settings are left as they are.
  oldIndex = Prefs::GetInt(kGearboxKey);
  if (oldIndex < kManual || oldIndex > kAutomatic) {
    Debug::LogWarning(
        fmt::format("GearBoxEntry holds {0}, which is no gearbox mode; it counts as automatic", oldIndex));
  }
  ShowMode(oldIndex);
}

void ToggleControls::GearChange() {
  // One step on, wrapping from automatic back to manual. A damaged stored mode moves on the
  // same way: above automatic it wraps to manual, below manual it climbs by one.
  oldIndex = oldIndex >= kAutomatic ? kManual : oldIndex + 1;
  // The write must come before GearboxGUI, which reloads oldIndex from the store and would
  // otherwise bring the previous mode back.
  Prefs::SetInt(kGearboxKey, oldIndex);
  ApplyGearboxMode(oldIndex);
  GearboxGUI();
}

void ToggleControls::ChangeGearboxMode(int mode) {
  ApplyGearboxMode(mode);
  GearboxGUI();
}

void ToggleControls::Bind(Bindings& b) {
  b.Add("SteeringControls", &ToggleControls::SteeringControls);
  b.Add("TiltControls", &ToggleControls::TiltControls);
  b.Add("ButtonControls", &ToggleControls::ButtonControls);
  b.Add("GearChange", &ToggleControls::GearChange);
  b.Add("ChangeGearboxMode", &ToggleControls::ChangeGearboxMode);
  b.Add("ApplyGearboxMode", &ToggleControls::ApplyGearboxMode);
  b.Add("GearboxGUI", &ToggleControls::GearboxGUI);
}

nlohmann::json ToggleControls::Inspect() const {
  auto j = Behaviour::Inspect();
  j["oldIndex"] = oldIndex;
  return j;
}

}  // namespace kerbside
