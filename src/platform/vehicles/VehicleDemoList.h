#pragma once
// The reference vehicles of a garage or showroom scene and which one is selected: tuned
// stats are reset to the selected entry's.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class VehicleController;

class VehicleDemoList : public Behaviour {
 public:
  std::vector<Ref<VehicleController>> vehicles;
  int selectedIndex = 0;

  // The selected reference vehicle, or nullptr when the index is out of the list.
  VehicleController* Selected() const;
};

}  // namespace kerbside
