#pragma once
// Registers several listener records when it first runs and never unregisters them (their
// records leave their channels when the component goes away).

#include <vector>

#include "core/GameEventListener.h"
#include "platform/engine/Behaviour.h"

namespace kerbside {

class TestingMultipleListeners : public Behaviour {
 public:
  void Start() override;
  std::vector<GameEventListener> allEvents;
};

}  // namespace kerbside
