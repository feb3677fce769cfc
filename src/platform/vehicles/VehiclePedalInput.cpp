/*
 * Passes presses of an on-screen button to the input of whichever vehicle is the player's at that
 * moment. Pressing, releasing and disabling all go through Press, which records the state even
 * when there is no player vehicle.
 */
#include "platform/vehicles/VehiclePedalInput.h"

#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

void VehiclePedalInput::OnPointerDown() { Press(true); }

void VehiclePedalInput::OnPointerUp() { Press(false); }

void VehiclePedalInput::OnDisable() {
  // Releases only a held button, so disabling an idle one does not zero a control that something
  // else is pressing.
  if (pressed_) Press(false);
}

void VehiclePedalInput::Press(bool down) {
  pressed_ = down;
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  if (!vehicle) return;
  VehicleInput& in = vehicle->input();
  const float value = down ? 1.0f : 0.0f;
  switch (control) {
    case Control::Throttle: in.throttle = value; break;
    case Control::Brake: in.brake = value; break;
    case Control::Handbrake: in.handbrake = value; break;
    case Control::Boost: in.boost = value; break;
    // Letting go of one steering button keeps the other's steer.
    case Control::SteerLeft:
      // Press left, then right: steer is 1. Releasing left finds it not below 0 and leaves it;
      // releasing right then sets 0.
      if (down || in.steer < 0.0f) in.steer = -value;
      break;
    case Control::SteerRight:
      if (down || in.steer > 0.0f) in.steer = value;
      break;
  }
}

}  // namespace kerbside
