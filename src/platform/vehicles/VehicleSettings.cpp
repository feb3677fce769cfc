/*
 * Reaches the settings held by the running engine's VehicleSystem and converts a plain number or a
 * layer name into the value the engine uses.
 */
#include "platform/vehicles/VehicleSettings.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Layers.h"
#include "platform/vehicles/VehicleSystem.h"

namespace kerbside {

VehicleSettings& VehicleSettings::Current() { return VehicleSystem::Get().settings; }

bool VehicleSettings::SetSteeringInput(int value) {
  if (value < 0 || value > 3) {
    Debug::LogError("Steering input must be 0 (buttons), 1 (tilt), 2 (steering wheel) or 3 (joystick), got " +
                    std::to_string(value));
    return false;
  }
  // The cast itself would accept another number, so the range check has to come first.
  steeringInput = static_cast<SteeringInput>(value);
  return true;
}

// Looked up on each call, so a layer registered or a name changed later is picked up.
int VehicleSettings::VehicleLayer() const { return Layers::NameToLayer(vehicleLayerName); }

}  // namespace kerbside
