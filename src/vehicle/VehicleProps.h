#pragma once
// One row of the showroom catalogue: the vehicle's display name, its base price and the
// scene object that shows it on the turntable.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

struct VehicleProps {
  std::string NameOfVeh;
  int PriceOfVeh = 0;
  Ref<GameObject> VehicleObject;
};

}  // namespace kerbside
