#pragma once
// An event channel that carries one int, set by the raiser just before raising.

#include "core/GameEvent.h"

namespace kerbside {

class GameEventVInt : public GameEvent {
 public:
  using GameEvent::GameEvent;
  int toAssign = 0;
};

}  // namespace kerbside
