#pragma once
// The manual gear buttons of the HUD: shift the player vehicle up or down a gear.

#include "platform/engine/Behaviour.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

class PlayerGearShifter : public Behaviour {
 public:
  void ShiftUp() {
    if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle()) car->ShiftUp();
  }
  void ShiftDown() {
    if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle()) car->ShiftDown();
  }
  static void Bind(Bindings& b) {
    b.Add("ShiftUp", &PlayerGearShifter::ShiftUp);
    b.Add("ShiftDown", &PlayerGearShifter::ShiftDown);
  }
};

}  // namespace kerbside
