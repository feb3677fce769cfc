#pragma once
// The settings panel's driving choices: how the player steers (on-screen wheel, tilt or
// buttons) and the gearbox mode (manual, semi-automatic, automatic), applied to the vehicle
// package's global settings and kept in the settings store.
//
// Store keys: "Controls_Type" (1 steering wheel, 2 tilt, 0 buttons; only its presence is
// read back) and "GearBoxEntry" (the gearbox mode 0, 1 or 2).

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Image;
class Text;
class Toggle;

class ToggleControls : public Behaviour {
 public:
  // The three steering inputs; their value-changed events call the operations below.
  Ref<Toggle> SteerToggle;
  Ref<Toggle> TiltToggle;
  Ref<Toggle> ButtonToggle;
  // Icon and name of the gearbox mode.
  Ref<Image> gearboxImage;
  Ref<Text> gearText;
  std::string manualSprite;
  std::string semiSprite;
  std::string AutoSprite;
  // The gearbox mode shown: 0 manual, 1 semi-automatic, 2 automatic.
  int oldIndex = 0;

  void SteeringControls(bool on);
  void TiltControls(bool on);
  void ButtonControls(bool on);
  // Bound to the gearbox button: the next mode, stored and applied.
  void GearChange();
  // Applies a mode without storing it.
  void ChangeGearboxMode(int mode);
  // Sets the package's automatic-gear and auto-reverse switches for a mode.
  void ApplyGearboxMode(int mode);
  // Shows the stored mode; without one, applies and shows semi-automatic.
  void GearboxGUI();

  void Awake() override;
  void OnEnable() override;
  static void Bind(Bindings& b);
  nlohmann::json Inspect() const override;

 private:
  void ShowMode(int mode);
};

}  // namespace kerbside
