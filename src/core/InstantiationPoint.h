#pragma once
// An empty marker for spawn-point objects; no code looks it up.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class InstantiationPoint : public Behaviour {};

}  // namespace kerbside
