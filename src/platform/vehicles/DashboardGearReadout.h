#pragma once
// The dashboard's gear readout: shows the player vehicle's gear ("N", "R", "1" to "6") in a
// text widget every frame, "N" while there is no player vehicle.

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class Text;

class DashboardGearReadout : public Behaviour {
 public:
  Ref<Text> label;

  void Update() override;
};

}  // namespace kerbside
