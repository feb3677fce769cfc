#pragma once
// The dashboard's gear selector and readout for the player vehicle: select a direction,
// then apply it; the readout shows the player vehicle's gear.

#include <string>

#include "platform/engine/Behaviour.h"

namespace kerbside {

class DashboardGearControl : public Behaviour {
 public:
  // 0 first forward gear, 1 neutral, 2 reverse.
  int selectedDirection = 0;

  // Selects a direction; another number is refused with an error.
  void SelectDirection(int direction);
  // Shifts the player vehicle into the selected direction (nothing without one).
  void Apply();
  // The player vehicle's gear ("N", "R", "1" to "6"); "N" without a player vehicle.
  std::string GearLabel() const;

  static void Bind(Bindings& b);
};

}  // namespace kerbside
