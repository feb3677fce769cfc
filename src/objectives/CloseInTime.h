#pragma once
// Switches its own object off `timeDelay` seconds (game time) after it first runs.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class CloseInTime : public Behaviour {
 public:
  void Start() override;
  // Switches its own object off. Scheduled under the name "CloseSelf".
  void CloseSelf();

  static void Bind(Bindings& b);

  float timeDelay = 0.0f;
};

}  // namespace kerbside
