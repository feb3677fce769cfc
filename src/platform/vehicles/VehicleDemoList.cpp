/*
 * Turns the selected index into a vehicle pointer; a negative index, one past the end or an empty
 * list gives nullptr.
 */
#include "platform/vehicles/VehicleDemoList.h"

#include "platform/vehicles/VehicleController.h"

namespace kerbside {

VehicleController* VehicleDemoList::Selected() const {
  if (selectedIndex < 0 || selectedIndex >= static_cast<int>(vehicles.size())) return nullptr;
  return vehicles[selectedIndex].get();
}

}  // namespace kerbside
