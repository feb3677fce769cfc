#pragma once
// Invokes an event hook every frame: for checks a scene binds that must follow the game
// continuously (the guidance arrow hiding while the vehicle reverses).

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class EveryFrame : public Behaviour {
 public:
  void Update() override { onFrame.Invoke(); }

  EventHook onFrame;
};

}  // namespace kerbside
