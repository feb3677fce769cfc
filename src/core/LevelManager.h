#pragma once
// The level scene's small holder of the spawn point, the plain destination trigger and the
// water triggers; it hands the water triggers the gameplay controller when it first runs.

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Transform.h"

namespace kerbside {

class FinalDestination;
class GameControllerScript;
class waterCollision;

class LevelManager : public Behaviour {
 public:
  void Start() override;

  Ref<Transform> instPoint;
  Ref<FinalDestination> finalDestination;
  std::vector<Ref<waterCollision>> waterCollisions;
  Ref<GameControllerScript> gameController;
};

}  // namespace kerbside
