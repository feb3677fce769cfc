#pragma once
// The driving package's global settings, shared by every vehicle for the life of the game:
// the controller type, the steering input, the gearbox switches, the vehicle layer's name
// and the exchangeable wheels. They live in the running engine (a fresh engine starts from
// the defaults):
//
//     VehicleSettings::Current().automaticGear = true;

#include <string>
#include <vector>

#include "platform/engine/Prefab.h"

namespace kerbside {

// Where the driver's input comes from.
enum class VehicleControllerType { Keyboard = 0, Mobile = 1, Gamepad = 2, Custom = 3 };
// How a mobile driver steers.
enum class SteeringInput { TouchButtons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

struct VehicleSettings {
  VehicleControllerType controllerType = VehicleControllerType::Keyboard;
  SteeringInput steeringInput = SteeringInput::TouchButtons;
  // Gears shift by themselves (semi-automatic: forward gears only).
  bool automaticGear = true;
  // Holding the brake at a standstill engages reverse (automatic); needs automaticGear.
  bool autoReverse = true;
  // Vehicles are put on this layer when it is registered (Layers::SetName).
  std::string vehicleLayerName = "Vehicle";
  // Wheel models the tuning panel can fit, by position.
  std::vector<Prefab> changeableWheels;

  // The settings of the running engine.
  static VehicleSettings& Current();

  // Sets the steering input from its number 0-3; another number is refused with an error.
  bool SetSteeringInput(int value);
  // The vehicle layer's index, or -1 while the game has not registered it.
  int VehicleLayer() const;
};

}  // namespace kerbside
