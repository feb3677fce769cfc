#pragma once
// Raises an event channel from a button or hook (a HUD control that other listeners watch).

#include <memory>

#include "core/GameEvent.h"
#include "platform/engine/Behaviour.h"

namespace kerbside {

class EventRaiser : public Behaviour {
 public:
  void Raise() {
    if (channel) channel->Raise();
  }
  static void Bind(Bindings& b) { b.Add("Raise", &EventRaiser::Raise); }

  std::shared_ptr<GameEvent> channel;
};

}  // namespace kerbside
