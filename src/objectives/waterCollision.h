#pragma once
// A water volume: the player's vehicle driving into it fails the level.

#include "platform/engine/Behaviour.h"

namespace kerbside {

class GameControllerScript;

class waterCollision : public Behaviour {
 public:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  Ref<GameControllerScript> gameManagerScript;
};

}  // namespace kerbside
