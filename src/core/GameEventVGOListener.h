#pragma once
// An empty component kept for scenes that place it; it does nothing.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class GameEventVGOListener : public Behaviour {};

}  // namespace kerbside
