/*
 * Runs the base response first, then fires the hook within the same call, or leaves it to a timer
 * on this component when a delay is asked for.
 */
#include "core/GameEventListenerHookEvent.h"

namespace kerbside {

void GameEventListenerHookEvent::OnEventRaised() {
  GameEventListenerMB::OnEventRaised();
  if (delay) {
    Invoke("DelayedAction", delayTime, [this] { DelayedAction(); });
  } else {
    toInvokeOnRaise.Invoke();
  }
}

void GameEventListenerHookEvent::DelayedAction() { toInvokeOnRaise.Invoke(); }

void GameEventListenerHookEvent::Bind(Bindings& b) {
  b.Add("OnEventRaised", &GameEventListenerHookEvent::OnEventRaised);
  b.Add("DelayedAction", &GameEventListenerHookEvent::DelayedAction);
}

}  // namespace kerbside
