#pragma once
// A listener that answers its channel only while the level on its own object is the one
// being played.

#include "core/GameEventListenerMB.h"
#include "platform/engine/EventHook.h"

namespace kerbside {

class LevelEventResponse : public GameEventListenerMB {
 public:
  void OnEventRaised() override;
  EventHook toInvokeOnEventRaisedForThisLevel;
};

}  // namespace kerbside
