#pragma once
// Starts the analytics when the boot scene first runs and marks it started for the screens
// that send events.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class InitGA : public Behaviour {
 public:
  void Start() override;
};

}  // namespace kerbside
