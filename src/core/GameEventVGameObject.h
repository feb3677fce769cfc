#pragma once
// An event channel that carries one scene object, set by the raiser just before raising
// (the spawned player vehicle, for example).

#include "core/GameEvent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace kerbside {

class GameEventVGameObject : public GameEvent {
 public:
  using GameEvent::GameEvent;
  Ref<GameObject> toAssign;
};

}  // namespace kerbside
