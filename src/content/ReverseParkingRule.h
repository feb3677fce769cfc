#pragma once
// Gives the shared plain destination the reverse-parking rule of the level that opens: every
// career level shares one trigger, so the rule is set when the level opens, not while the
// scene is built (where the last level built would win for all).

#include "objectives/FinalDestination.h"
#include "platform/engine/Behaviour.h"

namespace kerbside {

class ReverseParkingRule : public Behaviour {
 public:
  void Apply() {
    if (FinalDestination* trigger = destination.get()) trigger->reverseParking = reverseParking;
  }
  static void Bind(Bindings& b) { b.Add("Apply", &ReverseParkingRule::Apply); }

  Ref<FinalDestination> destination;
  bool reverseParking = false;
};

}  // namespace kerbside
