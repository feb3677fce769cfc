/*
 * Looks the player vehicle up afresh on each update, so the text follows a change of vehicle;
 * without a label it does nothing.
 */
#include "platform/vehicles/DashboardGearReadout.h"

#include "platform/ui/Text.h"
#include "platform/vehicles/VehicleController.h"
#include "platform/vehicles/VehicleRegistry.h"

namespace kerbside {

void DashboardGearReadout::Update() {
  Text* text = label.get();
  if (!text) return;
  VehicleController* vehicle = VehicleRegistry::ActivePlayerVehicle();
  text->text = vehicle ? vehicle->GearLabel() : "N";
}

}  // namespace kerbside
