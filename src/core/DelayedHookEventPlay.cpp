/*
 * Holds two independent hooks, each with a method that schedules it and one that fires it at once.
 */
#include "core/DelayedHookEventPlay.h"

namespace kerbside {

void DelayedHookEventPlay::PlayEventDelay(float delayTime) { Invoke("PlayNow", delayTime, [this] { PlayNow(); }); }
void DelayedHookEventPlay::PlayNow() { toPlay.Invoke(); }
void DelayedHookEventPlay::PlayEventDelay2(float delayTime) { Invoke("PlayNow2", delayTime, [this] { PlayNow2(); }); }
void DelayedHookEventPlay::PlayNow2() { toPlay2.Invoke(); }

// Binding all four by name lets other hooks start either delay or skip it.
void DelayedHookEventPlay::Bind(Bindings& b) {
  b.Add("PlayEventDelay", &DelayedHookEventPlay::PlayEventDelay);
  b.Add("PlayNow", &DelayedHookEventPlay::PlayNow);
  b.Add("PlayEventDelay2", &DelayedHookEventPlay::PlayEventDelay2);
  b.Add("PlayNow2", &DelayedHookEventPlay::PlayNow2);
}

}  // namespace kerbside
