/*
 * Keeps choosing a gear apart from engaging it: SelectDirection only stores a checked number, and
 * Apply later sends the matching shift to whichever vehicle is the active player vehicle at that
 * moment. No vehicle is cached, so a change of player vehicle needs no update here.
 */
#include "platform/vehicles/DashboardGearControl.h"

#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

void DashboardGearControl::SelectDirection(int direction) {
  // A refused number leaves the earlier selection in place, and a later Apply still uses that.
  if (direction < 0 || direction > 2) {
    Debug::LogError("DashboardGearControl: the direction must be 0 (first gear), 1 (neutral) or 2 (reverse), got " +
                    std::to_string(direction));
    return;
  }
  selectedDirection = direction;
}

void DashboardGearControl::Apply() {
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  if (!vehicle) return;
  switch (selectedDirection) {
    case 0: vehicle->ShiftTo(1); break;
    case 1: vehicle->ShiftTo(VehicleGearbox::kNeutral); break;
    default: vehicle->ShiftTo(VehicleGearbox::kReverse); break;
  }
}

std::string DashboardGearControl::GearLabel() const {
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  return vehicle ? vehicle->GearLabel() : "N";
}

void DashboardGearControl::Bind(Bindings& b) {
  b.Add("SelectDirection", &DashboardGearControl::SelectDirection);
  b.Add("Apply", &DashboardGearControl::Apply);
}

}  // namespace kerbside
