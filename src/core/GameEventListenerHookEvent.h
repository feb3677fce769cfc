#pragma once
// A listener that turns a raise into an event hook, at once or after a delay on game time.
// Each raise schedules its own delayed call; nothing cancels a pending one.

#include "core/GameEventListenerMB.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class GameEventListenerHookEvent : public GameEventListenerMB {
 public:
  void OnEventRaised() override;
  void DelayedAction();
  static void Bind(Bindings& b);

  EventHook toInvokeOnRaise;
  bool delay = false;
  float delayTime = 0.0f;
};

}  // namespace kerbside
