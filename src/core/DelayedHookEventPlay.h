#pragma once
// Plays one of two event hooks after a delay on game time; meant to be bound to other hooks.

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class DelayedHookEventPlay : public Behaviour {
 public:
  void PlayEventDelay(float delayTime);
  void PlayNow();
  void PlayEventDelay2(float delayTime);
  void PlayNow2();
  static void Bind(Bindings& b);

  EventHook toPlay;
  EventHook toPlay2;
};

}  // namespace kerbside
