#pragma once
// Moves a shared scene object to a level's own marker when the level opens (the plain
// destination of a career level, which every career level places for itself).

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class PlaceAtMarker : public Behaviour {
 public:
  void Apply() {
    if (target && marker) target->SetPositionAndRotation(marker->position(), marker->rotation());
  }
  static void Bind(Bindings& b) { b.Add("Apply", &PlaceAtMarker::Apply); }

  Ref<Transform> target;
  Ref<Transform> marker;
};

}  // namespace kerbside
